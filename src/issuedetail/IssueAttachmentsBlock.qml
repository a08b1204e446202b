import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.IssueDetail

// The issue's attachments: the heading with their count, the gallery, the picker for new files
// and, while files are waiting, the button that uploads them.
ColumnLayout {
    id: block

    required property IssueDetailViewModel viewModel
    // The REST client (a JiraAPIClient), for the video viewer.
    property QtObject apiClient: null

    readonly property var attachments: block.viewModel.attachments
    readonly property int pendingCount: block.viewModel.pendingAttachments.count

    spacing: 8

    Label {
        objectName: "attachmentsHeading"
        textFormat: Text.PlainText
        text: qsTr("Attachments (%1)").arg(block.attachments.length)
        font.bold: true
    }

    AttachmentGalleryView {
        objectName: "attachmentGallery"
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        visible: block.attachments.length > 0
        attachments: block.attachments
        apiClient: block.apiClient
    }

    AttachmentPickerView {
        Layout.fillWidth: true
        attachments: block.viewModel.pendingAttachments
    }

    RowLayout {
        visible: block.pendingCount > 0

        Button {
            objectName: "uploadAttachments"
            text: qsTr("Upload %1 file(s)").arg(block.pendingCount)
            highlighted: true
            enabled: !block.viewModel.isUploadingAttachments
            onClicked: block.viewModel.startUploadAttachments()
        }
        BusyIndicator {
            visible: block.viewModel.isUploadingAttachments
            running: visible
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
    }
}
