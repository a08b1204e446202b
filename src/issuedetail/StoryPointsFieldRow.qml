pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// The issue's estimate; the editor takes a number, or nothing to clear it.
EditableFieldView {
    id: row

    required property IssueDetailViewModel viewModel
    // The estimate, or null when the issue has none.
    required property var storyPoints

    signal cancelEditing()

    objectName: "storyPointsRow"
    isEditing: row.viewModel.editingField === IssueDetailViewModel.StoryPoints
    isSaving: row.viewModel.isSaving
    onBeginEdit: row.viewModel.beginEditing(IssueDetailViewModel.StoryPoints)
    onSave: row.viewModel.startSaveStoryPoints()
    onCancel: row.cancelEditing()

    label: DetailFieldLabel {
        text: qsTr("Story Points")
    }

    readContent: ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        Item {
            Layout.fillWidth: true
            implicitHeight: value.implicitHeight

            EmptyValueText {
                visible: typeof row.storyPoints !== "number"
            }
            Label {
                id: value
                objectName: "storyPointsValue"
                visible: typeof row.storyPoints === "number"
                textFormat: Text.PlainText
                text: visible ? DetailFormat.storyPointsText(row.storyPoints) : ""
                font.pixelSize: 12
            }
        }
        // Without a field for them on the site, or on a board that estimates by time, story
        // points are shown but not edited.
        Label {
            objectName: "storyPointsUnavailable"
            Layout.fillWidth: true
            visible: row.viewModel.storyPointsUnavailableReason !== ""
            text: row.viewModel.storyPointsUnavailableReason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: SystemColors.secondary
        }
    }

    editContent: ColumnLayout {
        Layout.fillWidth: true
        spacing: 4

        DetailFieldLabel {
            text: qsTr("Story Points")
        }
        TextField {
            objectName: "storyPointsField"
            validator: OneLineValidator {}
            Layout.preferredWidth: 80
            placeholderText: qsTr("Points")
            focus: true
            text: row.viewModel.draftStoryPoints
            onTextEdited: row.viewModel.draftStoryPoints = text
            onAccepted: row.viewModel.startSaveStoryPoints()
        }
    }
}
