import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A key combination in a badge, then what it does.
RowLayout {
    id: row

    required property string shortcut
    required property string action

    Rectangle {
        implicitWidth: keys.implicitWidth + 12
        implicitHeight: keys.implicitHeight + 4
        radius: 4
        color: SystemColors.palette.button

        Label {
            id: keys
            anchors.centerIn: parent
            text: row.shortcut
            textFormat: Text.PlainText
            font.family: "monospace"
        }
    }
    Label {
        text: row.action
        textFormat: Text.PlainText
        color: SystemColors.secondary
    }
}
