import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// The assignee: a button with the avatar and name that opens the assignee picker. Choosing a
// user or "Unassigned" saves at once.
ColumnLayout {
    id: field

    required property IssueDetailViewModel viewModel
    required property var assignee

    property bool showAssigneePopover: false

    spacing: 4

    DetailFieldLabel {
        text: qsTr("Assignee")
    }

    AbstractButton {
        id: assigneeButton
        objectName: "assigneeButton"
        Layout.fillWidth: true
        onClicked: {
            field.viewModel.beginEditing(IssueDetailViewModel.Assignee)
            field.showAssigneePopover = true
        }

        contentItem: RowLayout {
            spacing: 8

            AvatarView {
                user: field.assignee
                size: 24
            }
            Label {
                objectName: "assigneeName"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: field.assignee ? BoardFormat.shownName(field.assignee.displayName ?? "") : qsTr("Unassigned")
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: field.assignee ? SystemColors.palette.windowText : SystemColors.secondary
            }
            SymbolIcon {
                implicitWidth: 10
                implicitHeight: 10
                name: "chevron.down"
                color: SystemColors.tertiary
            }
        }

        DetailPopover {
            objectName: "assigneePopover"
            width: 220
            height: 200
            visible: field.showAssigneePopover
            onClosed: field.showAssigneePopover = false

            AssigneePickerPopover {
                objectName: "assigneePicker"
                anchors.fill: parent
                users: field.viewModel.assignableUsers
                isLoading: field.viewModel.isLoadingAssignableUsers
                searchQuery: field.viewModel.userSearchQuery
                searchResults: field.viewModel.userSearchResults
                currentAssignee: field.assignee
                onSelect: user => {
                    field.showAssigneePopover = false
                    field.viewModel.startSaveField("assignee", {accountId: String(user.accountId)})
                }
                onUnassign: {
                    field.showAssigneePopover = false
                    field.viewModel.startSaveField("assignee", null)
                }
                onSearch: text => {
                    field.viewModel.userSearchQuery = text
                    field.viewModel.startSearchUsers(text)
                }
            }
        }
    }
}
