import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// One file waiting for upload: its preview or symbol, its name and size, and, while the pointer
// is over it, the button that takes it out of the list. A file whose upload failed shows why.
ColumnLayout {
    id: tile

    required property string attachmentId
    required property string filename
    required property string previewSource
    required property var size
    required property string error

    signal remove()

    readonly property bool hovered: hover.hovered

    spacing: 4

    Item {
        Layout.preferredWidth: 64
        Layout.preferredHeight: 64
        Layout.alignment: Qt.AlignHCenter

        Rectangle {
            anchors.fill: parent
            radius: 6
            clip: true
            color: Qt.alpha(SystemColors.secondary, 0.1)
            border.width: tile.error !== "" ? 1 : 0
            border.color: SystemColors.named("red")

            Image {
                id: preview
                anchors.fill: parent
                visible: status === Image.Ready
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: 128
                sourceSize.height: 128
                source: tile.previewSource
            }

            SymbolIcon {
                objectName: "pendingFileSymbol"
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: preview.status !== Image.Ready
                name: AttachmentFormat.pendingFileSymbol(tile.filename)
                color: SystemColors.secondary
            }
        }

        RoundButton {
            objectName: "removePendingFile"
            visible: tile.hovered
            x: parent.width - width + 4
            y: -4
            width: 20
            height: 20
            padding: 0
            flat: true
            background: Rectangle {
                radius: 10
                color: SystemColors.named("red")
            }
            contentItem: SymbolIcon {
                name: "xmark"
                color: "white"
            }
            Accessible.name: qsTr("Remove")
            onClicked: tile.remove()
        }
    }

    Label {
        objectName: "pendingFileName"
        Layout.maximumWidth: 64
        Layout.alignment: Qt.AlignHCenter
        text: BoardFormat.shownName(tile.filename)
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        maximumLineCount: 1
        font.pixelSize: 10
    }

    Label {
        objectName: "pendingAttachmentSize"
        Layout.alignment: Qt.AlignHCenter
        text: BoardFormat.fileSizeText(tile.size)
        textFormat: Text.PlainText
        font.pixelSize: 10
        color: SystemColors.secondary
    }

    HoverHandler {
        id: hover
    }

    PlainToolTip {
        visible: tile.hovered && tile.error !== ""
        text: tile.error
    }
}
