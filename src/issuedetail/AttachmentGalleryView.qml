pragma ComponentBehavior: Bound
import QtQuick
import Quillmere.IssueDetail

// The issue's attachments as a grid of three columns of tiles, in the order given.
GridView {
    id: gallery

    // The attachments in their JSON form.
    required property var attachments
    property QtObject apiClient: null

    implicitWidth: 3 * cellWidth
    implicitHeight: contentHeight
    interactive: false
    cellWidth: 108 + 8
    cellHeight: 128
    model: gallery.attachments

    delegate: AttachmentThumbnailView {
        required property var modelData
        width: 108
        attachment: modelData
        apiClient: gallery.apiClient
    }
}
