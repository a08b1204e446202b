import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// One field of the card configuration: its name and schema, and whether cards show it.
SettingsToggleRow {
    id: row

    // {"id", "name", "summary"}
    required property var field

    signal shownChanged(string fieldId, bool shown)

    objectName: "field:" + row.field.id
    onToggled: checked => row.shownChanged(row.field.id, checked)

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        Label {
            Layout.fillWidth: true
            text: BoardFormat.shownName(row.field.name)
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
        Label {
            visible: row.field.summary !== ""
            Layout.fillWidth: true
            text: row.field.summary
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 11
            color: SystemColors.secondary
        }
    }
}
