pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// The assignee picker: a search field, "Unassigned" and the users, the current choice checked.
// It lists `users` while the search text is empty and `searchResults` otherwise; it fetches
// nothing itself and leaves closing to its presenter.
Item {
    id: picker

    property var users: []
    property bool isLoading: false
    // The presenter's search text: shown when the picker opens, written back by the presenter
    // from `search`.
    property string searchQuery
    property var searchResults: []
    property var currentAssignee: null

    signal select(var user)
    signal unassign()
    signal search(string text)

    readonly property var shownUsers: searchField.text === "" ? picker.users : picker.searchResults

    implicitWidth: 220
    implicitHeight: 200

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TextField {
            id: searchField
            objectName: "searchField"
            validator: OneLineValidator {}
            // Takes the keys from the moment the picker opens.
            focus: true
            Layout.fillWidth: true
            Layout.margins: 8
            placeholderText: qsTr("Search users...")
            text: picker.searchQuery
            // Only the user's edits count: the text the field opens with is no change.
            onTextEdited: picker.search(searchField.text)
        }

        MenuSeparator {
            Layout.fillWidth: true
            padding: 0
        }

        PickerRow {
            objectName: "unassignedRow"
            Layout.fillWidth: true
            verticalPadding: 8
            text: qsTr("Unassigned")
            isCurrent: !picker.currentAssignee
            onClicked: picker.unassign()

            SymbolIcon {
                width: 20
                height: 20
                name: "person.slash"
                color: SystemColors.secondary
            }
        }

        MenuSeparator {
            Layout.fillWidth: true
            padding: 0
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "loadingUsers"
                anchors.centerIn: parent
                visible: picker.isLoading
                running: visible
            }

            ListView {
                objectName: "userList"
                anchors.fill: parent
                visible: !picker.isLoading
                clip: true
                model: visible ? picker.shownUsers : []
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                delegate: PickerRow {
                    id: row
                    required property var modelData
                    width: ListView.view.width
                    objectName: "user_" + row.modelData.accountId
                    text: BoardFormat.shownName(row.modelData.displayName ?? "")
                    isCurrent: !!picker.currentAssignee && picker.currentAssignee.accountId === row.modelData.accountId
                    onClicked: picker.select(row.modelData)

                    AvatarView {
                        user: row.modelData
                        size: 20
                    }
                }
            }
        }
    }
}
