import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App
import Quillmere.BoardUI
import Quillmere.IssueDetail

// Who works on the issue and its planning fields. The assignee and the four editable rows
// follow the card settings: a field hidden on the cards is hidden here too.
ColumnLayout {
    id: block

    required property IssueDetailViewModel viewModel
    required property var issue
    property AppSettings settings: null
    // The estimate where the site keeps it, or null.
    property var storyPoints: null

    signal cancelEditing()

    readonly property var fields: block.issue?.fields ?? {}
    readonly property bool showsAssignee: block.settings?.cardShowAssignee ?? true

    spacing: 12

    // The two people share the row; a long name is elided rather than widening the panel. Each
    // grows from nothing to its whole name, so a short name beside a long one is shown whole.
    RowLayout {
        Layout.fillWidth: true
        spacing: 24
        visible: block.showsAssignee || !!block.fields.reporter

        AssigneeField {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.maximumWidth: implicitWidth
            visible: block.showsAssignee
            viewModel: block.viewModel
            assignee: block.fields.assignee ?? null
        }

        ColumnLayout {
            objectName: "reporterField"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.maximumWidth: implicitWidth
            visible: !!block.fields.reporter
            spacing: 4

            DetailFieldLabel {
                text: qsTr("Reporter")
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                AvatarView {
                    user: block.fields.reporter ?? null
                    size: 24
                }
                Label {
                    objectName: "reporterName"
                    Layout.fillWidth: true
                    text: BoardFormat.shownName(block.fields.reporter?.displayName ?? "")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                }
            }
        }
    }

    LabelsFieldRow {
        Layout.fillWidth: true
        visible: block.settings?.cardShowLabels ?? true
        viewModel: block.viewModel
        labels: block.fields.labels ?? []
        onCancelEditing: block.cancelEditing()
    }

    FixVersionsFieldRow {
        Layout.fillWidth: true
        visible: block.settings?.cardShowFixVersion ?? true
        viewModel: block.viewModel
        fixVersions: block.fields.fixVersions ?? []
        onCancelEditing: block.cancelEditing()
    }

    ReadOnlyFieldRow {
        objectName: "sprintRow"
        visible: !!block.fields.sprint
        label: qsTr("Sprint")
        value: BoardFormat.shownName(block.fields.sprint?.name ?? "")
    }

    StoryPointsFieldRow {
        Layout.fillWidth: true
        visible: block.settings?.cardShowStoryPoints ?? true
        viewModel: block.viewModel
        storyPoints: block.storyPoints
        onCancelEditing: block.cancelEditing()
    }

    DueDateFieldRow {
        Layout.fillWidth: true
        visible: block.settings?.cardShowDueDate ?? true
        viewModel: block.viewModel
        dueDate: block.fields.duedate ?? ""
        onCancelEditing: block.cancelEditing()
    }

    RowLayout {
        spacing: 24
        visible: !!block.fields.created || !!block.fields.updated

        ReadOnlyFieldRow {
            objectName: "createdRow"
            visible: !!block.fields.created
            label: qsTr("Created")
            value: DetailFormat.formatTimestamp(block.fields.created ?? "")
        }
        ReadOnlyFieldRow {
            objectName: "updatedRow"
            visible: !!block.fields.updated
            label: qsTr("Updated")
            value: DetailFormat.formatTimestamp(block.fields.updated ?? "")
        }
    }
}
