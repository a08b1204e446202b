import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A field row that reads or edits: the label over the value, a double click on the value asks
// to edit; while editing, the editor with Save and Cancel. The owner switches the mode.
ColumnLayout {
    id: row

    required property bool isEditing
    property bool isSaving: false
    property Component label
    property Component readContent
    property Component editContent

    signal beginEdit()
    signal save()
    signal cancel()

    spacing: row.isEditing ? 8 : 4

    Loader {
        Layout.fillWidth: true
        sourceComponent: row.label
    }

    Loader {
        objectName: "readContent"
        visible: !row.isEditing
        active: !row.isEditing
        Layout.fillWidth: true
        sourceComponent: row.readContent

        // The whole value rectangle takes the double click; a single click does nothing.
        MouseArea {
            anchors.fill: parent
            z: 1
            onDoubleClicked: row.beginEdit()
        }
    }

    Loader {
        objectName: "editContent"
        visible: row.isEditing
        active: row.isEditing
        Layout.fillWidth: true
        sourceComponent: row.editContent
    }

    RowLayout {
        visible: row.isEditing
        spacing: 8

        SaveButton {
            isSaving: row.isSaving
            onClicked: row.save()
        }
        Button {
            objectName: "cancelButton"
            enabled: !row.isSaving
            text: qsTr("Cancel")
            onClicked: row.cancel()
        }
    }
}
