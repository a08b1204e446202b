pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// The issue's labels as chips; the editor removes chips and adds typed labels.
EditableFieldView {
    id: row

    required property IssueDetailViewModel viewModel
    required property var labels

    // Why the typed label was not added; cleared as the user types on.
    property string inputError

    signal cancelEditing()

    function addLabel() {
        const {labels, input, refusal} = DetailFormat.addLabel(row.viewModel.draftLabels,
                                                               row.viewModel.draftLabelInput)
        row.inputError = refusal
        row.viewModel.draftLabels = labels
        row.viewModel.draftLabelInput = input
    }

    objectName: "labelsRow"
    isEditing: row.viewModel.editingField === IssueDetailViewModel.Labels
    isSaving: row.viewModel.isSaving
    onBeginEdit: row.viewModel.beginEditing(IssueDetailViewModel.Labels)
    onSave: row.viewModel.startSaveLabels()
    onCancel: row.cancelEditing()
    onIsEditingChanged: row.inputError = ""

    label: DetailFieldLabel {
        text: qsTr("Labels")
    }

    readContent: Item {
        Layout.fillWidth: true
        implicitHeight: row.labels.length === 0 ? none.implicitHeight : chips.implicitHeight

        EmptyValueText {
            id: none
            visible: row.labels.length === 0
        }
        FlowLayout {
            id: chips
            width: parent.width
            visible: row.labels.length > 0
            spacing: 4
            Repeater {
                model: row.labels
                delegate: LabelChip {
                    required property string modelData
                    text: modelData
                    maximumWidth: chips.width
                }
            }
        }
    }

    editContent: ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        FlowLayout {
            id: draftChips
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: row.viewModel.draftLabels
                delegate: LabelChip {
                    required property string modelData
                    objectName: "draftLabel_" + modelData
                    text: modelData
                    maximumWidth: draftChips.width
                    removable: true
                    onRemove: row.viewModel.draftLabels = DetailFormat.removeLabel(row.viewModel.draftLabels, modelData)
                }
            }
        }
        TextField {
            objectName: "labelInput"
            validator: OneLineValidator {}
            Layout.fillWidth: true
            placeholderText: qsTr("Add label...")
            focus: true
            text: row.viewModel.draftLabelInput
            onTextEdited: {
                row.viewModel.draftLabelInput = text
                row.inputError = ""
            }
            onAccepted: row.addLabel()
        }
        Label {
            objectName: "labelInputError"
            visible: row.inputError !== ""
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: row.inputError
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: SystemColors.named("red")
        }
    }
}
