import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// One group of a settings tab: an optional header above a framed group of rows and an optional
// footer below it in the caption size.
ColumnLayout {
    id: section

    property string header
    property string footer
    default property alias rows: group.data

    Layout.fillWidth: true
    spacing: 4

    Label {
        visible: section.header !== ""
        text: section.header
        textFormat: Text.PlainText
        font.bold: true
        Layout.leftMargin: 4
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: group.implicitHeight + 16
        radius: 6
        color: SystemColors.palette.base
        border.color: Qt.alpha(SystemColors.named("gray"), 0.25)

        ColumnLayout {
            id: group
            anchors.fill: parent
            anchors.margins: 8
            spacing: 6
        }
    }

    Label {
        visible: section.footer !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 4
        text: section.footer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: SystemColors.secondary
    }
}
