pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// The status picker: the issue's transitions by their target status, the current status
// checked. It reports the clicked transition and leaves closing to its presenter.
ColumnLayout {
    id: picker

    property var transitions: []
    property bool isLoading: false
    // The issue's present status (JSON); only its id is read.
    property var currentStatus: null

    signal select(var transition)

    spacing: 0

    PickerTitle {
        Layout.fillWidth: true
        text: qsTr("Status")
    }

    BusyIndicator {
        objectName: "loadingTransitions"
        visible: picker.isLoading
        running: visible
        Layout.alignment: Qt.AlignCenter
        Layout.fillHeight: true
    }

    Label {
        objectName: "noTransitions"
        visible: !picker.isLoading && picker.transitions.length === 0
        Layout.alignment: Qt.AlignCenter
        Layout.fillHeight: true
        padding: 12
        text: qsTr("No available transitions")
        color: SystemColors.secondary
    }

    ListView {
        objectName: "transitionList"
        visible: !picker.isLoading && picker.transitions.length > 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: visible ? picker.transitions : []
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: PickerRow {
            id: row
            required property var modelData
            width: ListView.view.width
            objectName: "transition_" + row.modelData.id
            text: BoardFormat.shownName(row.modelData.to?.name ?? "")
            isCurrent: !!picker.currentStatus && row.modelData.to?.id === picker.currentStatus.id
            onClicked: picker.select(row.modelData)

            Rectangle {
                width: 8
                height: 8
                radius: 4
                color: SystemColors.named(DetailFormat.statusCategoryColorName(row.modelData.to ?? {}))
            }
        }
    }
}
