pragma Singleton
import QtQuick
import Quillmere.IssueDetail

// Where images and videos of attachments are viewed: one viewer of each kind at a time; opening
// another of a kind closes the one before. Other files go to the system when they have a web address.
QtObject {
    id: lightboxes

    property Window imageLightbox: null
    property Window videoLightbox: null

    function open(attachment: var, apiClient: QtObject) {
        switch (AttachmentFormat.kind(attachment.mimeType ?? null)) {
        case "image":
            lightboxes.showImage(attachment, apiClient)
            break
        case "video":
            lightboxes.showVideo(attachment, apiClient)
            break
        default:
            AttachmentFormat.openExternally(attachment.content ?? "")
        }
    }

    function showImage(attachment: var, apiClient: QtObject) {
        if (lightboxes.imageLightbox)
            lightboxes.imageLightbox.close()
        // Made when asked for: the viewer's file imports this module, singleton included.
        lightboxes.imageLightbox = lightboxes.present(Qt.createComponent("ImageLightbox.qml"), attachment, apiClient)
    }

    function showVideo(attachment: var, apiClient: QtObject) {
        if (lightboxes.videoLightbox)
            lightboxes.videoLightbox.close()
        lightboxes.videoLightbox = lightboxes.present(Qt.createComponent("VideoLightbox.qml"), attachment, apiClient)
    }

    function present(component: Component, attachment: var, apiClient: QtObject): Window {
        const lightbox = component.createObject(null, {attachment: attachment, apiClient: apiClient})
        lightbox.closing.connect(() => {
            if (lightboxes.imageLightbox === lightbox)
                lightboxes.imageLightbox = null
            if (lightboxes.videoLightbox === lightbox)
                lightboxes.videoLightbox = null
            lightbox.destroy()
        })
        lightbox.show()
        lightbox.requestActivate()
        return lightbox
    }
}
