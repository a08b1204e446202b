import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// One row of the detail panel's pickers: a leading icon, avatar or dot, the name, and a check
// mark on the current choice. The whole padded row is clickable.
AbstractButton {
    id: row

    property bool isCurrent: false
    default property alias leading: leadingSlot.data

    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    hoverEnabled: true

    background: Rectangle {
        color: row.down ? Qt.alpha(SystemColors.accent, 0.25)
                        : row.hovered ? Qt.alpha(SystemColors.accent, 0.12) : "transparent"
    }

    contentItem: RowLayout {
        spacing: 8

        Item {
            id: leadingSlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
        Label {
            objectName: "rowName"
            Layout.fillWidth: true
            text: row.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        SymbolIcon {
            objectName: "checkmark"
            visible: row.isCurrent
            implicitWidth: 14
            implicitHeight: 14
            name: "checkmark"
            color: SystemColors.accent
        }
    }
}
