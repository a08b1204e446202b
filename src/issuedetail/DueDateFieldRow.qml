pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// The issue's due date; the editor picks a day or clears it.
EditableFieldView {
    id: row

    required property IssueDetailViewModel viewModel
    // "yyyy-MM-dd" as the service sent it, or empty.
    required property string dueDate

    signal cancelEditing()

    objectName: "dueDateRow"
    isEditing: row.viewModel.editingField === IssueDetailViewModel.DueDate
    isSaving: row.viewModel.isSaving
    onBeginEdit: row.viewModel.beginEditing(IssueDetailViewModel.DueDate)
    onSave: row.viewModel.startSaveDueDate()
    onCancel: row.cancelEditing()

    label: DetailFieldLabel {
        text: qsTr("Due Date")
    }

    readContent: Item {
        Layout.fillWidth: true
        implicitHeight: value.implicitHeight

        EmptyValueText {
            visible: row.dueDate === ""
        }
        Label {
            id: value
            objectName: "dueDateValue"
            visible: row.dueDate !== ""
            text: DetailFormat.formatDueDate(row.dueDate)
            textFormat: Text.PlainText
            font.pixelSize: 12
        }
    }

    editContent: ColumnLayout {
        Layout.fillWidth: true
        spacing: 4

        DetailFieldLabel {
            text: qsTr("Due Date")
        }
        RowLayout {
            // The day's button takes the keys, or "Set Date" while there is no day.
            DatePickerField {
                visible: row.viewModel.draftHasDueDate
                focus: row.viewModel.draftHasDueDate
                date: row.viewModel.draftDueDate
                onPicked: date => row.viewModel.draftDueDate = date
            }
            AbstractButton {
                objectName: "clearDate"
                visible: row.viewModel.draftHasDueDate
                implicitWidth: 16
                implicitHeight: 16
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Clear date")
                contentItem: SymbolIcon {
                    name: "xmark.circle.fill"
                    color: SystemColors.secondary
                }
                onClicked: row.viewModel.draftHasDueDate = false
            }
            Button {
                objectName: "setDate"
                visible: !row.viewModel.draftHasDueDate
                focus: !row.viewModel.draftHasDueDate
                text: qsTr("Set Date")
                onClicked: {
                    row.viewModel.draftHasDueDate = true
                    row.viewModel.draftDueDate = new Date()
                }
            }
        }
    }
}
