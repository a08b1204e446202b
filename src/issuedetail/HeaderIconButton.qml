import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI

// A round header control: a small symbol on the control background.
AbstractButton {
    id: button

    property string symbol

    implicitWidth: 24
    implicitHeight: 24
    hoverEnabled: true
    opacity: button.enabled ? 1 : 0.5

    background: Rectangle {
        radius: width / 2
        color: button.down ? SystemColors.palette.mid : SystemColors.palette.button
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            width: 12
            height: 12
            name: button.symbol
            color: SystemColors.secondary
        }
    }
}
