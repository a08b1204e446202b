import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// An image attachment in full, scaled down to fit but never up, fetched by id through the
// authorised provider.
LightboxWindow {
    id: lightbox

    readonly property bool hasContent: (lightbox.attachment.content ?? "") !== ""
    readonly property bool failed: !lightbox.hasContent || image.status === Image.Error

    Image {
        id: image
        objectName: "lightboxImage"
        anchors.centerIn: parent
        // At most the picture's own size: a small picture is not blown up into a blur.
        width: Math.min(parent.width - 48, image.implicitWidth)
        height: Math.min(parent.height - 48, image.implicitHeight)
        asynchronous: true
        cache: false
        fillMode: Image.PreserveAspectFit
        source: lightbox.hasContent ? "image://attachment/content/" + lightbox.attachment.id : ""
    }

    BusyIndicator {
        anchors.centerIn: parent
        scale: 1.5
        running: image.status === Image.Loading
        visible: running
    }

    ColumnLayout {
        objectName: "lightboxFailure"
        anchors.centerIn: parent
        spacing: 8
        visible: lightbox.failed

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 36
            implicitHeight: 36
            name: "exclamationmark.triangle"
            color: "white"
        }
        Label {
            text: qsTr("Failed to load image")
            color: "white"
        }
    }
}
