pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// The assignee filter: a button that sums up the selection and the popover below it where the
// user ticks assignable users and "Unassigned". The selection lives in the board's filter.
Button {
    id: filter

    required property var viewModel
    property var assignableUsers: []
    property bool isLoadingUsers: false
    // Why the last load of the users failed; empty while it has not.
    property string usersError
    property bool showUserFilter: false

    signal loadUsersIfNeeded()
    signal retry()

    readonly property var accountIds: filter.viewModel?.filterUserAccountIds ?? []
    readonly property bool includeUnassigned: filter.viewModel?.filterIncludeUnassigned ?? false
    readonly property var selectedUsers: filter.assignableUsers.filter(user => filter.accountIds.indexOf(user.accountId) >= 0)
    readonly property bool selectionActive: filter.accountIds.length > 0 || filter.includeUnassigned

    function toggleUser(accountId: string) {
        const ids = filter.accountIds.filter(id => id !== accountId)
        if (ids.length === filter.accountIds.length)
            ids.push(accountId)
        filter.viewModel.filterUserAccountIds = ids
    }

    onClicked: filter.showUserFilter = !filter.showUserFilter

    contentItem: RowLayout {
        spacing: 4

        SymbolIcon {
            visible: !filter.selectionActive
            implicitWidth: 16
            implicitHeight: 16
            name: "person.2"
            color: SystemColors.palette.buttonText
        }
        Text {
            visible: !filter.selectionActive
            text: qsTr("Assignee")
            color: SystemColors.palette.buttonText
        }
        SymbolIcon {
            objectName: "unassignedMark"
            visible: filter.includeUnassigned
            implicitWidth: 16
            implicitHeight: 16
            name: "person.slash"
            color: SystemColors.palette.buttonText
        }
        Row {
            spacing: -6
            Repeater {
                model: filter.selectedUsers.slice(0, 3)
                delegate: Rectangle {
                    required property var modelData
                    width: 24
                    height: 24
                    radius: 12
                    color: SystemColors.palette.window
                    AvatarView {
                        anchors.centerIn: parent
                        user: parent.modelData
                        size: 20
                    }
                }
            }
        }
        Text {
            objectName: "extraCount"
            visible: filter.selectedUsers.length > 3
            textFormat: Text.PlainText
            text: "+" + (filter.selectedUsers.length - 3)
            font.pixelSize: 10
            color: SystemColors.palette.buttonText
        }
        SymbolIcon {
            implicitWidth: 10
            implicitHeight: 10
            name: "chevron.down"
            color: SystemColors.palette.buttonText
        }
    }

    Popup {
        id: popover
        objectName: "userFilterPopover"
        y: filter.height + 4
        width: 220
        height: 200
        padding: 0
        visible: filter.showUserFilter
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onOpened: filter.loadUsersIfNeeded()
        onClosed: filter.showUserFilter = false

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                objectName: "loadingUsers"
                visible: filter.isLoadingUsers
                Layout.alignment: Qt.AlignCenter
                Layout.fillHeight: true
                BusyIndicator {
                    running: parent.visible
                    scale: 0.7
                }
                Text {
                    text: qsTr("Loading users...")
                    font.pixelSize: 10
                    color: SystemColors.secondary
                }
            }

            LoadFailureRow {
                objectName: "usersFailure"
                visible: !filter.isLoadingUsers && filter.usersError !== ""
                Layout.fillWidth: true
                Layout.margins: 12
                Layout.alignment: Qt.AlignCenter
                headline: qsTr("Could not load users")
                message: filter.usersError
                onRetry: filter.retry()
            }

            Text {
                objectName: "noUsers"
                visible: !filter.isLoadingUsers && filter.usersError === "" && filter.assignableUsers.length === 0
                Layout.alignment: Qt.AlignCenter
                Layout.fillHeight: true
                text: qsTr("No assignable users")
                font.pixelSize: 10
                color: SystemColors.secondary
            }

            ScrollView {
                id: userList
                objectName: "userList"
                visible: !filter.isLoadingUsers && filter.assignableUsers.length > 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                // Its unseen sideways bar would take the clicks on the last row's lower part.
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                ColumnLayout {
                    width: userList.availableWidth
                    spacing: 0

                    UserFilterRow {
                        objectName: "unassignedRow"
                        Layout.fillWidth: true
                        isSelected: filter.includeUnassigned
                        onToggle: filter.viewModel.filterIncludeUnassigned = !filter.includeUnassigned
                    }
                    MenuSeparator {
                        Layout.fillWidth: true
                        padding: 0
                    }
                    Repeater {
                        model: userList.visible ? filter.assignableUsers : []
                        delegate: UserFilterRow {
                            required property var modelData
                            objectName: "userRow:" + modelData.accountId
                            Layout.fillWidth: true
                            user: modelData
                            isSelected: filter.accountIds.indexOf(modelData.accountId) >= 0
                            onToggle: filter.toggleUser(modelData.accountId)
                        }
                    }
                }
            }

            // Offered whenever something is selected, so a stale selection can always be cleared.
            MenuSeparator {
                visible: filter.selectionActive
                Layout.fillWidth: true
                padding: 0
            }
            Button {
                objectName: "clearSelection"
                visible: filter.selectionActive
                Layout.alignment: Qt.AlignLeft
                Layout.margins: 8
                flat: true
                font.pixelSize: 10
                text: qsTr("Clear Selection")
                onClicked: {
                    filter.viewModel.filterUserAccountIds = []
                    filter.viewModel.filterIncludeUnassigned = false
                }
            }
        }
    }
}
