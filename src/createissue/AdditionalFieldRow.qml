pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.CreateIssue

// The control of one further field of the create metadata, and its validation message. Values
// live in the view model, under the field's id, in the shape the create call sends.
ColumnLayout {
    id: row

    required property CreateIssueViewModel viewModel
    // CreateFieldInfo: {"id", "name", "required", "control"}.
    required property var field
    // The sheet, which keeps which picker is open.
    required property var host

    readonly property string fieldId: row.field.id
    // Re-read whenever the stored values change.
    readonly property var values: row.viewModel.additionalFieldValues
    readonly property var validationErrors: row.viewModel.validationErrors

    spacing: 4

    FieldFormView {
        visible: ["text", "number", "date", "singleSelect", "labelsLike"].indexOf(row.field.control) >= 0
        Layout.fillWidth: true
        fieldType: {
            switch (row.field.control) {
            case "singleSelect": return "select"
            case "labelsLike": return "labels"
            default: return row.field.control
            }
        }
        options: (row.viewModel.createMetaFieldIds, row.viewModel.allowedValueList(row.fieldId))
        textValue: (row.values, row.viewModel.textValueOf(row.fieldId))
        numberValue: (row.values, row.viewModel.numberValueOf(row.fieldId))
        selectedOption: (row.values, row.viewModel.selectedOptionOf(row.fieldId))
        labels: (row.values, row.viewModel.stringListOf(row.fieldId))
        dateValue: (row.values, row.viewModel.dateValueOf(row.fieldId))
        onTextEdited: text => row.viewModel.setTextValueOf(row.fieldId, text)
        onNumberEdited: number => row.viewModel.setNumberValueOf(row.fieldId, number)
        onOptionChosen: option => row.viewModel.setSelectedOptionOf(row.fieldId, option)
        onLabelsEdited: labels => row.viewModel.setStringListOf(row.fieldId, labels)
        onDateEdited: date => row.viewModel.setDateValueOf(row.fieldId, date)
    }

    MultiSelectPicker {
        visible: row.field.control === "multiSelect"
        Layout.fillWidth: true
        title: row.field.name
        options: (row.viewModel.createMetaFieldIds, row.viewModel.allowedValueList(row.fieldId))
        selection: (row.values, row.viewModel.selectedOptionsOf(row.fieldId))
        onSelectionEdited: selection => row.viewModel.setSelectedOptionsOf(row.fieldId, selection)
    }

    UserChoiceButton {
        id: userButton
        visible: row.field.control === "user"
        user: (row.viewModel.userFieldSelections, row.viewModel.userFieldSelectionOf(row.fieldId))
        onClicked: {
            row.host.openUserFieldId = row.fieldId
            userPicker.createObject(userButton, {y: userButton.height})
            row.viewModel.startLoadAssignableUsers()
        }
    }

    ParentChoiceButton {
        visible: row.field.control === "parent"
        viewModel: row.viewModel
        host: row.host
    }

    Label {
        objectName: "fieldValidationMessage"
        visible: text.length > 0
        text: row.validationErrors[row.fieldId] ?? ""
        textFormat: Text.PlainText
        color: SystemColors.named("red")
        font.pointSize: Application.font.pointSize - 1
    }

    // Made when the user field's button is pressed, gone when it closes.
    Component {
        id: userPicker
        UserPickerPopup {
            visible: true
            users: row.viewModel.assignableUsers
            isLoading: row.viewModel.isLoadingAssignableUsers
            searchQuery: row.viewModel.userSearchQuery
            searchResults: row.viewModel.userSearchResults
            currentAssignee: userButton.user
            onClosed: {
                row.host.openUserFieldId = ""
                destroy()
            }
            onSearch: text => row.host.searchUsers(text)
            onSelect: user => {
                row.viewModel.setUserFieldSelectionOf(row.fieldId, user)
                close()
            }
            onUnassign: {
                row.viewModel.setUserFieldSelectionOf(row.fieldId, null)
                close()
            }
        }
    }
}
