import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI

// "Save" in the prominent style; while its save runs it shows a small spinner in place of its
// title and is disabled.
Button {
    id: button

    property bool isSaving: false

    objectName: "saveButton"
    highlighted: true
    enabled: !button.isSaving
    text: qsTr("Save")

    contentItem: Item {
        implicitWidth: Math.max(title.implicitWidth, 16)
        implicitHeight: Math.max(title.implicitHeight, 16)

        Label {
            id: title
            anchors.centerIn: parent
            visible: !button.isSaving
            text: button.text
            color: SystemColors.palette.highlightedText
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
}
