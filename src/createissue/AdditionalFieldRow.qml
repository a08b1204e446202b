pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.CreateIssue

// The control of one further field of the create metadata, and its message. It shows the values
// its row of the view model's field list holds, and hands every edit to the view model, which
// keeps it under the field's id in the shape the create call sends.
ColumnLayout {
    id: row

    required property CreateIssueViewModel viewModel
    // The sheet, which keeps which picker is open.
    required property var host

    // The roles of the field's row.
    required property string fieldId
    required property string name
    required property string control
    required property bool multiline
    required property var options
    required property string textValue
    required property string numberText
    required property string dateText
    required property string calendarDay
    required property var selectedOption
    required property var selectedOptions
    required property var labels
    required property var user
    required property string message

    spacing: 4

    FieldFormView {
        visible: row.control !== "multiSelect" && row.control !== "user" && row.control !== "parent"
        Layout.fillWidth: true
        fieldType: {
            switch (row.control) {
            case "singleSelect": return "select"
            case "labelsLike": return "labels"
            default: return row.control
            }
        }
        multiline: row.multiline
        options: row.options
        textValue: row.textValue
        numberText: row.numberText
        selectedOption: row.selectedOption
        labels: row.labels
        dateText: row.dateText
        calendarDay: row.calendarDay
        dayExample: row.viewModel.dayExample
        onTextEdited: text => row.viewModel.setTextValueOf(row.fieldId, text)
        onNumberTextEdited: text => row.viewModel.setNumberTextOf(row.fieldId, text)
        onOptionChosen: option => row.viewModel.setSelectedOptionOf(row.fieldId, option)
        onLabelsEdited: labels => row.viewModel.setStringListOf(row.fieldId, labels)
        onDateTextEdited: text => row.viewModel.setDateTextOf(row.fieldId, text)
        onDayPicked: day => row.viewModel.pickDayOf(row.fieldId, day)
    }

    MultiSelectPicker {
        visible: row.control === "multiSelect"
        Layout.fillWidth: true
        title: BoardFormat.shownName(row.name)
        options: row.options
        selection: row.selectedOptions
        onSelectionEdited: selection => row.viewModel.setSelectedOptionsOf(row.fieldId, selection)
    }

    UserChoiceButton {
        id: userButton
        objectName: "userButton"
        visible: row.control === "user"
        user: row.user
        onClicked: {
            row.host.openUserFieldId = row.fieldId
            userPicker.createObject(userButton, {y: userButton.height})
            row.viewModel.startLoadAssignableUsers()
        }
    }

    ParentChoiceButton {
        visible: row.control === "parent"
        viewModel: row.viewModel
        host: row.host
    }

    Label {
        objectName: "fieldValidationMessage"
        visible: text.length > 0
        Layout.fillWidth: true
        text: row.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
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
            currentAssignee: row.user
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
