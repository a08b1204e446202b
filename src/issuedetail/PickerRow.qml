import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// One row of the detail panel's pickers: a leading icon, avatar or dot, the name, and a check
// mark on the current choice. The whole padded row is clickable.
Item {
    id: row

    property string text
    property bool isCurrent: false
    property int verticalPadding: 6
    default property alias leading: leadingSlot.data

    signal clicked()

    implicitWidth: content.implicitWidth + 24
    implicitHeight: content.implicitHeight + 2 * row.verticalPadding

    Rectangle {
        anchors.fill: parent
        color: area.pressed ? Qt.alpha(SystemColors.accent, 0.25)
                            : area.containsMouse ? Qt.alpha(SystemColors.accent, 0.12) : "transparent"
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: row.verticalPadding
        anchors.bottomMargin: row.verticalPadding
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

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.clicked()
    }
}
