pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// The issue-type picker: the offered types with their icons, the current one checked. It
// reports the clicked type and leaves closing to its presenter.
ColumnLayout {
    id: picker

    property var issueTypes: []
    property bool isLoading: false
    property var currentIssueType: null

    signal select(var issueType)

    readonly property bool isEmpty: !picker.isLoading && picker.issueTypes.length === 0

    spacing: 0

    // With nothing to list, title and notice form one block in the middle of the frame.
    Item {
        visible: picker.isEmpty
        Layout.fillHeight: true
    }

    PickerTitle {
        Layout.fillWidth: true
        text: qsTr("Issue Type")
    }

    BusyIndicator {
        objectName: "loadingIssueTypes"
        visible: picker.isLoading
        running: visible
        Layout.alignment: Qt.AlignCenter
        Layout.fillHeight: true
    }

    Label {
        objectName: "noIssueTypes"
        visible: picker.isEmpty
        Layout.alignment: Qt.AlignHCenter
        padding: 8
        text: qsTr("No issue types available")
        font.pixelSize: 11
        color: SystemColors.secondary
    }

    Item {
        visible: picker.isEmpty
        Layout.fillHeight: true
    }

    ListView {
        objectName: "issueTypeList"
        visible: !picker.isLoading && picker.issueTypes.length > 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: visible ? picker.issueTypes : []
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: PickerRow {
            id: row
            required property var modelData
            width: ListView.view.width
            objectName: "issueType_" + row.modelData.id
            text: BoardFormat.shownName(row.modelData.name ?? "")
            isCurrent: !!picker.currentIssueType && picker.currentIssueType.id === row.modelData.id
            onClicked: picker.select(row.modelData)

            IssueTypeIconView {
                issueType: row.modelData
                size: 16
            }
        }
    }
}
