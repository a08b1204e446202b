pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI
import Quillmere.RichText

// One media node: an image tile with its thumbnail, a video tile, or a file row, for the
// attachment the media context finds for it. Without a context or an attachment it is empty.
Item {
    id: view

    required property string mediaId
    property var mediaWidth: null
    property var mediaHeight: null
    property ADFMediaContext context: null

    readonly property var attachment: view.context ? view.context.attachmentsByMediaId[view.mediaId] ?? null : null
    readonly property string mimeType: view.attachment && view.attachment.mimeType ? view.attachment.mimeType : ""
    readonly property string fileName: view.attachment ? BoardFormat.shownName(view.attachment.filename ?? "") : ""
    readonly property string kind: !view.attachment ? ""
        : view.mimeType.startsWith("image/") ? "image"
        : view.mimeType.startsWith("video/") ? "video" : "file"

    implicitWidth: view.childrenRect.width
    implicitHeight: view.childrenRect.height

    function activate() {
        view.context.activate(view.attachment)
    }

    function openFile() {
        const content = view.attachment.content
        if (content)
            ADFRendering.openLink(content)
    }

    // The tile of the attachment's kind. A repeater rather than a loader creates it, as only
    // that hands the tile components their view.
    Repeater {
        model: 1
        delegate: view.kind === "image" ? imageTile : view.kind === "video" ? videoTile
            : view.kind === "file" ? fileRow : null
    }

    Component {
        id: imageTile

        Item {
            id: imageItem

            readonly property size placeholder: view.context.imageTileSize(view.mediaWidth, view.mediaHeight)
            readonly property string source: view.context.thumbnailSource(view.attachment)
            readonly property bool failed: source.length === 0 || picture.status === Image.Error
            readonly property bool shown: picture.status === Image.Ready

            implicitWidth: failed ? failedRow.implicitWidth : shown ? picture.paintedWidth : placeholder.width
            implicitHeight: failed ? failedRow.implicitHeight : shown ? picture.paintedHeight : placeholder.height

            Image {
                id: picture

                visible: imageItem.shown
                width: imageItem.placeholder.width
                height: imageItem.placeholder.height * 1.5
                fillMode: Image.PreserveAspectFit
                horizontalAlignment: Image.AlignLeft
                verticalAlignment: Image.AlignTop
                asynchronous: true
                source: imageItem.source
            }
            Rectangle {
                visible: !imageItem.failed && !imageItem.shown
                width: imageItem.placeholder.width
                height: imageItem.placeholder.height
                radius: 6
                color: Qt.alpha(SystemColors.named("gray"), 0.1)

                BusyIndicator {
                    anchors.centerIn: parent
                    running: parent.visible
                }
            }
            Rectangle {
                visible: !imageItem.failed
                width: imageItem.implicitWidth
                height: imageItem.implicitHeight
                radius: 6
                color: "transparent"
                border.width: 1
                border.color: Qt.alpha(SystemColors.named("gray"), 0.2)
            }
            MouseArea {
                id: imageArea

                visible: !imageItem.failed
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                hoverEnabled: true
                onClicked: view.activate()

                PlainToolTip {
                    visible: imageArea.containsMouse
                    text: view.fileName
                }
            }
            FileRow {
                id: failedRow

                visible: imageItem.failed
                fileName: view.fileName
                onClicked: view.openFile()
            }
        }
    }

    Component {
        id: videoTile

        Rectangle {
            implicitWidth: Math.min(360, videoRow.implicitWidth + 12)
            implicitHeight: videoRow.implicitHeight + 12
            radius: 6
            color: Qt.alpha(SystemColors.named("gray"), 0.1)

            Row {
                id: videoRow

                x: 6
                y: 6
                spacing: 8

                Rectangle {
                    width: 80
                    height: 50
                    radius: 6
                    color: Qt.rgba(0, 0, 0, 0.8)

                    SymbolIcon {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        name: "play.fill"
                        color: "white"
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    Label {
                        width: Math.min(implicitWidth, 240)
                        text: view.fileName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pointSize: ADFRendering.subheadlinePointSize
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: BoardFormat.fileSizeText(view.attachment.size ?? null)
                        font.pointSize: ADFRendering.captionPointSize
                        color: SystemColors.secondary
                    }
                }
            }
            MouseArea {
                id: videoArea

                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                hoverEnabled: true
                onClicked: view.activate()

                PlainToolTip {
                    visible: videoArea.containsMouse
                    text: qsTr("Play ") + view.fileName
                }
            }
        }
    }

    Component {
        id: fileRow

        FileRow {
            fileName: view.fileName
            onClicked: view.openFile()
        }
    }
}
