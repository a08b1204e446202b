import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A label or version as a small tinted chip; removable chips carry an "x". A name wider than
// the room its row gives is cut with an ellipsis, the "x" kept in reach.
Rectangle {
    id: chip

    required property string text
    property string tint: "purple"
    property bool removable: false
    // The widest the chip may be: its row's width.
    property real maximumWidth: Infinity

    signal remove()

    implicitWidth: Math.min(content.implicitWidth + 16, chip.maximumWidth)
    implicitHeight: content.implicitHeight + 8
    radius: 4
    color: Qt.alpha(SystemColors.named(chip.tint), 0.15)

    RowLayout {
        id: content
        anchors.centerIn: parent
        width: Math.min(content.implicitWidth, chip.width - 16)
        spacing: 4

        Label {
            objectName: "chipName"
            Layout.fillWidth: true
            text: BoardFormat.shownName(chip.text)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 11
            color: SystemColors.named(chip.tint)
        }
        AbstractButton {
            objectName: "removeChip"
            visible: chip.removable
            implicitWidth: 10
            implicitHeight: 10
            contentItem: SymbolIcon {
                name: "xmark"
                color: SystemColors.named(chip.tint)
            }
            onClicked: chip.remove()
        }
    }
}
