import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A labelled switch of a settings form. The label is plain text: it may come from the service.
RowLayout {
    id: row

    property string text
    property bool checked
    default property alias label: labelArea.data

    signal toggled(bool checked)

    Layout.fillWidth: true
    spacing: 8

    RowLayout {
        id: labelArea
        Layout.fillWidth: true
        spacing: 8

        Label {
            visible: row.text !== ""
            Layout.fillWidth: true
            text: row.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
    }

    Switch {
        id: toggle
        objectName: "toggle"
        checked: row.checked
        // The switch shows the setting: a click asks for the change, and the binding comes back.
        onToggled: {
            row.toggled(toggle.checked)
            toggle.checked = Qt.binding(() => row.checked)
        }
    }
}
