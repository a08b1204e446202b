import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A label or version as a small tinted chip; removable chips carry an "x".
Rectangle {
    id: chip

    required property string text
    property string tint: "purple"
    property bool removable: false

    signal remove()

    implicitWidth: content.implicitWidth + 16
    implicitHeight: content.implicitHeight + 8
    radius: 4
    color: Qt.alpha(SystemColors.named(chip.tint), 0.15)

    RowLayout {
        id: content
        anchors.centerIn: parent
        spacing: 4

        Label {
            text: BoardFormat.shownName(chip.text)
            textFormat: Text.PlainText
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
