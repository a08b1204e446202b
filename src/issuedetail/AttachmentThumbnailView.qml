pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// One tile of the attachment gallery: the server's thumbnail for an image, a file-type symbol
// for anything else, the name and the size. A click opens an image or a video in its viewer
// and hands any other file's web address to the system.
Item {
    id: tile

    // The attachment in its JSON form.
    required property var attachment
    // The REST client (a JiraAPIClient), for the video viewer.
    property QtObject apiClient: null

    readonly property string mimeType: tile.attachment.mimeType ?? ""
    readonly property bool isImage: tile.mimeType.startsWith("image/")
    readonly property var placeholder: AttachmentFormat.placeholder(tile.attachment.mimeType ?? null)
    readonly property bool hovered: hover.hovered
    // Only an attachment the server made a thumbnail for has one to fetch.
    readonly property string thumbnailSource: tile.isImage && (tile.attachment.thumbnail ?? "") !== ""
                                              ? "image://attachment/thumbnail/" + tile.attachment.id : ""

    function open() {
        AttachmentLightboxes.open(tile.attachment, tile.apiClient)
    }

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        spacing: 4

        Rectangle {
            objectName: "attachmentPreview"
            Layout.preferredWidth: 100
            Layout.preferredHeight: 80
            Layout.alignment: Qt.AlignHCenter
            radius: 6
            clip: true
            color: SystemColors.palette.base
            border.width: 1
            border.color: tile.hovered ? SystemColors.accent : Qt.alpha("gray", 0.2)

            Image {
                id: thumbnail
                objectName: "attachmentThumbnail"
                anchors.fill: parent
                anchors.margins: 1
                visible: tile.isImage && status === Image.Ready
                asynchronous: true
                cache: false
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: 200
                sourceSize.height: 160
                source: tile.thumbnailSource
            }

            BusyIndicator {
                anchors.centerIn: parent
                visible: tile.isImage && thumbnail.status === Image.Loading
                running: visible
            }

            SymbolIcon {
                objectName: "attachmentPhotoSymbol"
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: tile.isImage && (thumbnail.status === Image.Error || tile.thumbnailSource === "")
                name: "photo"
                color: SystemColors.tertiary
            }

            ColumnLayout {
                anchors.centerIn: parent
                spacing: 4
                visible: !tile.isImage

                SymbolIcon {
                    objectName: "attachmentFileSymbol"
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 24
                    implicitHeight: 24
                    name: tile.placeholder.symbol
                    color: SystemColors.named(tile.placeholder.color)
                }
                Label {
                    objectName: "attachmentExtension"
                    Layout.alignment: Qt.AlignHCenter
                    text: AttachmentFormat.extensionLabel(BoardFormat.shownName(tile.attachment.filename ?? ""))
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: SystemColors.secondary
                }
            }
        }

        Label {
            objectName: "attachmentName"
            Layout.preferredWidth: 100
            horizontalAlignment: Text.AlignHCenter
            text: BoardFormat.shownName(tile.attachment.filename ?? "")
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font.pixelSize: 10
        }

        Label {
            objectName: "attachmentSize"
            Layout.alignment: Qt.AlignHCenter
            text: BoardFormat.fileSizeText(tile.attachment.size ?? null)
            textFormat: Text.PlainText
            font.pixelSize: 10
            color: SystemColors.secondary
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: tile.open()
    }

    PlainToolTip {
        visible: tile.hovered
        delay: 600
        text: BoardFormat.shownName(tile.attachment.filename ?? "")
    }
}
