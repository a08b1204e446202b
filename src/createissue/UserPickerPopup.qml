pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A user choice: a search field, "Unassigned" and the users (all of them while the search is
// empty, the search results otherwise), the current one ticked. It fetches nothing itself.
Popup {
    id: popover

    property var users: []
    property bool isLoading: false
    property string searchQuery: ""
    property var searchResults: []
    property var currentAssignee: null

    signal select(var user)
    signal unassign()
    signal search(string text)

    readonly property var shownUsers: popover.searchQuery.length === 0 ? popover.users : popover.searchResults

    // Pushed inside the window when the button sits near its edge.
    margins: 8
    // Its search field takes the keys from the moment it opens.
    focus: true
    width: 300
    height: 320
    padding: 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TextField {
            objectName: "userSearch"
            validator: OneLineValidator {}
            focus: true
            Layout.fillWidth: true
            Layout.margins: 8
            placeholderText: qsTr("Search users...")
            text: popover.searchQuery
            onTextEdited: popover.search(text)
        }

        ItemDelegate {
            objectName: "unassignedRow"
            Layout.fillWidth: true
            text: qsTr("Unassigned")
            onClicked: popover.unassign()
        }

        MenuSeparator { Layout.fillWidth: true }

        BusyIndicator {
            visible: popover.isLoading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        ListView {
            objectName: "userList"
            visible: !popover.isLoading
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: popover.shownUsers
            delegate: ItemDelegate {
                id: row
                required property var modelData
                width: ListView.view.width
                onClicked: popover.select(row.modelData)
                contentItem: RowLayout {
                    spacing: 8
                    AvatarView { user: row.modelData; size: 20 }
                    Label {
                        Layout.fillWidth: true
                        text: BoardFormat.shownName(row.modelData.displayName ?? "")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                    }
                    SymbolIcon {
                        visible: !!popover.currentAssignee && popover.currentAssignee.accountId === row.modelData.accountId
                        implicitWidth: 14
                        implicitHeight: 14
                        name: "checkmark"
                        color: SystemColors.accent
                    }
                }
            }
        }
    }
}
