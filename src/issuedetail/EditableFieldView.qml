import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A field row that reads or edits: the label over the value, a double click on the value asks
// to edit; while editing, the editor with Save and Cancel. The owner switches the mode.
ColumnLayout {
    id: row

    required property bool isEditing
    property bool isSaving: false
    // The label, the value as read and the editor, each given as one item; they are laid out in
    // a column, so `Layout.fillWidth` gives them the row's width.
    property alias label: labelSlot.data
    property alias readContent: readSlot.data
    property alias editContent: editSlot.data

    signal beginEdit()
    signal save()
    signal cancel()

    spacing: row.isEditing ? 8 : 4

    ColumnLayout {
        id: labelSlot
        Layout.fillWidth: true
    }

    Item {
        objectName: "readContent"
        visible: !row.isEditing
        Layout.fillWidth: true
        implicitHeight: readSlot.implicitHeight

        ColumnLayout {
            id: readSlot
            width: parent.width
        }
        // The whole value rectangle takes the double click; a single click does nothing.
        MouseArea {
            anchors.fill: parent
            onDoubleClicked: row.beginEdit()
        }
    }

    // The editor takes the keys as it opens: its item that asks for the focus (`focus: true`)
    // gets it, also when that item comes later, as versions do once loaded.
    FocusScope {
        objectName: "editContent"
        visible: row.isEditing
        Layout.fillWidth: true
        implicitWidth: editSlot.implicitWidth
        implicitHeight: editSlot.implicitHeight
        onVisibleChanged: {
            if (visible)
                forceActiveFocus()
        }

        ColumnLayout {
            id: editSlot
            anchors.fill: parent
        }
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
