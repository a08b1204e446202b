pragma Singleton
import QtQuick
import Quillmere.IssueDetail

// Where images of attachments are viewed: one viewer at a time; opening another closes the one
// before. Other files go to the system when they have a web address.
QtObject {
    id: lightboxes

    property Window imageLightbox: null

    readonly property Component imageComponent: Component {
        ImageLightbox {}
    }

    function open(attachment: var, apiClient: QtObject) {
        switch (AttachmentFormat.kind(attachment.mimeType ?? null)) {
        case "image":
            lightboxes.showImage(attachment, apiClient)
            break
        default:
            AttachmentFormat.openExternally(attachment.content ?? "")
        }
    }

    function showImage(attachment: var, apiClient: QtObject) {
        if (lightboxes.imageLightbox)
            lightboxes.imageLightbox.close()
        lightboxes.imageLightbox = lightboxes.present(lightboxes.imageComponent, attachment, apiClient)
    }

    function present(component: Component, attachment: var, apiClient: QtObject): Window {
        const lightbox = component.createObject(null, {attachment: attachment, apiClient: apiClient})
        lightbox.closing.connect(() => {
            if (lightboxes.imageLightbox === lightbox)
                lightboxes.imageLightbox = null
            lightbox.destroy()
        })
        lightbox.show()
        lightbox.requestActivate()
        return lightbox
    }
}
