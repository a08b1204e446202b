pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// The priority picker: the site's priorities with their icons, the current one checked. It
// reports the clicked priority and leaves closing to its presenter.
ColumnLayout {
    id: picker

    property var priorities: []
    property bool isLoading: false
    property var currentPriority: null

    signal select(var priority)

    spacing: 0

    PickerTitle {
        Layout.fillWidth: true
        text: qsTr("Priority")
    }

    BusyIndicator {
        objectName: "loadingPriorities"
        visible: picker.isLoading
        running: visible
        Layout.alignment: Qt.AlignCenter
        Layout.fillHeight: true
    }

    // An empty list leaves an empty area under the title.
    ListView {
        objectName: "priorityList"
        visible: !picker.isLoading
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: visible ? picker.priorities : []
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: PickerRow {
            id: row
            required property var modelData
            width: ListView.view.width
            objectName: "priority_" + row.modelData.id
            text: BoardFormat.shownName(row.modelData.name ?? "")
            isCurrent: !!picker.currentPriority && picker.currentPriority.id === row.modelData.id
            onClicked: picker.select(row.modelData)

            PriorityIconView {
                priority: row.modelData
                size: 16
            }
        }
    }
}
