import QtQuick
import QtQuick.Controls

// "Save" (or another action's title) in the prominent style; while its operation runs it shows a
// small spinner in place of its title and is disabled.
Button {
    id: button

    property bool isSaving: false

    objectName: "saveButton"
    highlighted: true
    enabled: !button.isSaving
    text: qsTr("Save")

    // The title keeps its room while the spinner stands in for it.
    Binding {
        target: button.contentItem
        property: "opacity"
        value: button.isSaving ? 0 : 1
    }

    BusyIndicator {
        objectName: "saveSpinner"
        anchors.centerIn: parent
        visible: button.isSaving
        running: visible
        width: 16
        height: 16
    }
}
