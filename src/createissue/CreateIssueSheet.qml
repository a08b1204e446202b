pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.CreateIssue
import Quillmere.IssueDetail
import Quillmere.RichText

// The form that creates one issue in the board's project: the issue type, the summary, the
// standard fields the type's create metadata offers, its further fields, then the last error.
// All form data lives in the view model; the sheet keeps only which picker is open.
Page {
    id: sheet

    required property CreateIssueViewModel viewModel

    // Cancel, or a complete creation.
    signal dismiss()

    property bool showAssigneePopover: false
    property string openUserFieldId: ""
    property bool showParentPicker: false
    property string parentFilter: ""
    // From a failed Create until the user scrolls: the form lays out the messages the failure
    // put into it after the failure, moving the failure's own message further down.
    property bool revealingError: false

    readonly property var fieldIds: sheet.viewModel.createMetaFieldIds
    readonly property bool isLoadingFields: !sheet.viewModel.hasCreateMeta
                                            && (sheet.viewModel.isLoadingIssueTypes || sheet.viewModel.isLoadingMeta)
    readonly property var issueTypes: sheet.viewModel.issueTypes
    readonly property var validationErrors: sheet.viewModel.validationErrors
    readonly property var priorityOptions: sheet.viewModel.priorityOptions
    readonly property var requiredFieldIds: sheet.viewModel.requiredFieldIds
    readonly property var allFixVersions: sheet.viewModel.fixVersionOptions
    // Released and archived versions are not offered.
    readonly property var fixVersionOptions: sheet.allFixVersions.filter(version => !version.released && !version.archived)
    // Once Jira made the issue, the form is never sent again.
    readonly property bool canCreate: !sheet.viewModel.isSubmitting && sheet.viewModel.summary.trim().length > 0
                                      && !!sheet.viewModel.selectedIssueType
                                      && sheet.viewModel.createdIssueKey.length === 0

    function searchUsers(text: string) {
        sheet.viewModel.userSearchQuery = text
        sheet.viewModel.startSearchUsers(text)
    }
    implicitWidth: 600
    implicitHeight: 700
    title: qsTr("Create Issue")

    Component.onCompleted: sheet.viewModel.startLoadIssueTypes()

    // Tab while the fields loaded sent the keys to the description; fields that come without one
    // send the next keys on to the field after the summary, once the form shows its rows. What was
    // typed stays the sheet's description for a type that has one.
    onIsLoadingFieldsChanged: {
        if (!sheet.isLoadingFields)
            leaveAbsentDescription.start()
    }
    Timer {
        id: leaveAbsentDescription
        interval: 0
        onTriggered: {
            if (descriptionEditor.editorFocused && !descriptionRow.visible)
                summaryField.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        }
    }

    Connections {
        target: sheet.viewModel
        function onIssueCreationFinished(created: bool) {
            if (created) {
                sheet.dismiss()
                return
            }
            sheet.revealingError = true
            sheet.revealError()
        }
    }

    Connections {
        target: scroll.contentItem as Flickable
        function onMovementStarted() {
            sheet.revealingError = false
        }
    }

    // Why Create failed stands below the last row, often out of view: it is scrolled into view.
    function revealError() {
        const flickable = scroll.contentItem as Flickable
        const top = form.y + errorText.y
        const bottom = top + errorText.height
        if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.max(0, Math.min(top, bottom - flickable.height))
        else if (top < flickable.contentY)
            flickable.contentY = top
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "cancelButton"
                text: sheet.viewModel.createdIssueKey.length > 0 ? qsTr("Close") : qsTr("Cancel")
                enabled: !sheet.viewModel.isSubmitting
                onClicked: sheet.dismiss()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: sheet.title
                font.bold: true
            }
            ToolButton {
                objectName: "createButton"
                text: qsTr("Create")
                enabled: sheet.canCreate
                // The description's page is read first: keys it has not told yet are part of it.
                onClicked: {
                    if (descriptionEditor.sendLastEdit("create"))
                        sheet.viewModel.holdCreate()
                    else
                        sheet.viewModel.startCreateIssue()
                }
            }
        }
    }

    ColumnLayout {
        objectName: "loadingFields"
        anchors.centerIn: parent
        visible: sheet.isLoadingFields
        spacing: 12
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: parent.visible
        }
        Label {
            text: qsTr("Loading fields…")
            color: SystemColors.secondary
        }
    }

    // The form holds the focus also while it waits for the fields: the summary takes what is
    // typed from the moment the sheet opens.
    ScrollView {
        id: scroll
        anchors.fill: parent
        focus: true
        visible: !sheet.isLoadingFields
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded
        // Its unseen sideways bar would take the clicks on the lower part of what lies at the
        // bottom edge.
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            id: form
            objectName: "form"
            width: scroll.availableWidth - 40
            x: 20
            y: 20
            spacing: 16

            ColumnLayout {
                objectName: "issueTypeRow"
                Layout.fillWidth: true
                spacing: 6
                FieldLabel { name: qsTr("Issue Type") }
                BusyIndicator {
                    visible: sheet.viewModel.isLoadingIssueTypes
                    running: visible
                    implicitWidth: 24
                    implicitHeight: 24
                }
                OptionComboBox {
                    objectName: "issueTypePicker"
                    visible: !sheet.viewModel.isLoadingIssueTypes
                    noneText: qsTr("Select...")
                    values: sheet.issueTypes
                    iconKind: "issueType"
                    currentIndex: sheet.viewModel.selectedIssueType
                                  ? sheet.issueTypes.findIndex(type => type.id === sheet.viewModel.selectedIssueType.id) + 1
                                  : 0
                    onActivated: index => sheet.viewModel.selectedIssueType =
                                 index === 0 ? null : sheet.issueTypes[index - 1]
                }
            }

            ColumnLayout {
                objectName: "summaryRow"
                Layout.fillWidth: true
                spacing: 6
                FieldLabel { name: qsTr("Summary"); isRequired: true }
                TextField {
                    id: summaryField
                    objectName: "summaryField"
                    validator: OneLineValidator {}
                    focus: true
                    Layout.fillWidth: true
                    placeholderText: qsTr("Summary")
                    text: sheet.viewModel.summary
                    onTextEdited: sheet.viewModel.summary = text
                    // While the fields load the form is hidden and Tab would find nothing after
                    // the summary: the description, which comes next, holds what is typed meanwhile.
                    Keys.onTabPressed: event => {
                        if (sheet.isLoadingFields)
                            descriptionEditor.focusEditor()
                        else
                            event.accepted = false
                    }
                }
                Label {
                    objectName: "summaryValidationMessage"
                    visible: text.length > 0
                    text: sheet.validationErrors["summary"] ?? ""
                    textFormat: Text.PlainText
                    color: SystemColors.named("red")
                    font.pointSize: Application.font.pointSize - 1
                }
            }

            FieldGroupBox {
                id: descriptionRow
                objectName: "descriptionRow"
                visible: sheet.fieldIds.indexOf("description") >= 0
                Layout.fillWidth: true
                fieldName: qsTr("Description")
                Rectangle {
                    width: parent.width
                    implicitHeight: 150
                    radius: 6
                    color: SystemColors.palette.base
                    clip: true
                    // Drawn over the page's edge: the box shows where the keys go.
                    Rectangle {
                        objectName: "descriptionFocusFrame"
                        z: 1
                        anchors.fill: parent
                        radius: parent.radius
                        color: "transparent"
                        border.width: descriptionEditor.editorFocused ? 2 : 1
                        border.color: descriptionEditor.editorFocused ? SystemColors.palette.highlight
                                                                      : SystemColors.palette.mid
                    }

                    TipTapEditorView {
                        id: descriptionEditor
                        objectName: "descriptionEditor"
                        anchors.fill: parent
                        placeholder: qsTr("Enter description...")
                        adfContent: sheet.viewModel.description
                        onContentChanged: sheet.viewModel.description = descriptionEditor.adfContent
                        onLastEditRead: (tag, document) => {
                            if (document !== undefined)
                                sheet.viewModel.description = document
                            sheet.viewModel.startCreateIssue()
                        }
                        onSendKeptUnsent: (tag, document) => {
                            if (document !== undefined)
                                sheet.viewModel.description = document
                            sheet.viewModel.keepCreateUnsent()
                        }
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: sheet.viewModel.isLoadingMeta
                        running: visible
                    }
                }
            }

            ColumnLayout {
                objectName: "priorityRow"
                visible: sheet.priorityOptions.length > 0
                Layout.fillWidth: true
                spacing: 6
                FieldLabel { name: qsTr("Priority"); isRequired: sheet.requiredFieldIds.indexOf("priority") >= 0 }
                OptionComboBox {
                    objectName: "priorityPicker"
                    noneText: qsTr("None")
                    values: sheet.priorityOptions
                    iconKind: "priority"
                    currentIndex: sheet.viewModel.selectedPriority
                                  ? sheet.priorityOptions.findIndex(option => option.id === sheet.viewModel.selectedPriority.id) + 1
                                  : 0
                    onActivated: index => sheet.viewModel.selectedPriority =
                                 index === 0 ? null : sheet.priorityOptions[index - 1]
                }
            }

            FieldGroupBox {
                objectName: "assigneeRow"
                visible: sheet.fieldIds.indexOf("assignee") >= 0
                Layout.fillWidth: true
                fieldName: qsTr("Assignee")
                UserChoiceButton {
                    id: assigneeButton
                    objectName: "assigneeButton"
                    width: parent.width
                    user: sheet.viewModel.selectedAssignee
                    onClicked: {
                        sheet.showAssigneePopover = true
                        assigneePicker.createObject(assigneeButton, {y: assigneeButton.height})
                        sheet.viewModel.startLoadAssignableUsers()
                    }
                }
            }

            FieldGroupBox {
                objectName: "labelsRow"
                visible: sheet.fieldIds.indexOf("labels") >= 0
                Layout.fillWidth: true
                fieldName: qsTr("Labels")
                FieldFormView {
                    width: parent.width
                    fieldType: "labels"
                    labels: sheet.viewModel.labels
                    onLabelsEdited: labels => sheet.viewModel.labels = labels
                }
            }

            MultiSelectPicker {
                objectName: "componentsRow"
                visible: sheet.viewModel.componentOptions.length > 0
                Layout.fillWidth: true
                title: qsTr("Components")
                options: sheet.viewModel.componentOptions
                selection: sheet.viewModel.selectedComponents
                onSelectionEdited: selection => sheet.viewModel.selectedComponents = selection
            }

            MultiSelectPicker {
                objectName: "fixVersionsRow"
                visible: sheet.fixVersionOptions.length > 0
                Layout.fillWidth: true
                title: qsTr("Fix Versions")
                options: sheet.fixVersionOptions
                selection: sheet.viewModel.selectedFixVersions
                onSelectionEdited: selection => sheet.viewModel.selectedFixVersions = selection
            }

            FieldGroupBox {
                objectName: "dueDateRow"
                visible: sheet.fieldIds.indexOf("duedate") >= 0
                Layout.fillWidth: true
                fieldName: qsTr("Due Date")
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    FieldFormView {
                        Layout.fillWidth: true
                        fieldType: "date"
                        dateText: sheet.viewModel.dueDate
                        calendarDay: sheet.viewModel.dueDay
                        dayExample: sheet.viewModel.dayExample
                        onDateTextEdited: text => sheet.viewModel.setDueDateText(text)
                        onDayPicked: day => sheet.viewModel.pickDueDate(day)
                    }
                    Label {
                        objectName: "fieldValidationMessage"
                        visible: text.length > 0
                        Layout.fillWidth: true
                        text: sheet.validationErrors["duedate"] ?? sheet.viewModel.dueDateProblem
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: SystemColors.named("red")
                        font.pointSize: Application.font.pointSize - 1
                    }
                }
            }

            Repeater {
                model: sheet.viewModel.additionalFieldModel
                delegate: FieldGroupBox {
                    id: fieldBox

                    required property string fieldId
                    required property string name
                    required isRequired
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

                    objectName: "fieldRow_" + fieldBox.fieldId
                    Layout.fillWidth: true
                    fieldName: fieldBox.name
                    AdditionalFieldRow {
                        width: parent.width
                        viewModel: sheet.viewModel
                        host: sheet
                        fieldId: fieldBox.fieldId
                        name: fieldBox.name
                        control: fieldBox.control
                        multiline: fieldBox.multiline
                        options: fieldBox.options
                        textValue: fieldBox.textValue
                        numberText: fieldBox.numberText
                        dateText: fieldBox.dateText
                        calendarDay: fieldBox.calendarDay
                        selectedOption: fieldBox.selectedOption
                        selectedOptions: fieldBox.selectedOptions
                        labels: fieldBox.labels
                        user: fieldBox.user
                        message: fieldBox.message
                    }
                }
            }

            FieldGroupBox {
                objectName: "attachmentsRow"
                Layout.fillWidth: true
                fieldName: qsTr("Attachments")
                AttachmentPickerView {
                    width: parent.width
                    attachments: sheet.viewModel.pendingAttachments
                }
            }

            // Jira's reasons may run to hundreds of lines: they scroll in a bounded room, and
            // the form stays in sight above them.
            BoundedMessage {
                id: errorText
                objectName: "errorText"
                onYChanged: {
                    if (sheet.revealingError)
                        sheet.revealError()
                }
                onHeightChanged: {
                    if (sheet.revealingError)
                        sheet.revealError()
                }
                visible: text.length > 0
                Layout.fillWidth: true
                text: sheet.viewModel.error
                color: SystemColors.named("red")
            }

            Item { implicitHeight: 20 }
        }
    }

    // Made when the assignee button is pressed, gone when it closes.
    Component {
        id: assigneePicker
        UserPickerPopup {
            visible: true
            users: sheet.viewModel.assignableUsers
            isLoading: sheet.viewModel.isLoadingAssignableUsers
            searchQuery: sheet.viewModel.userSearchQuery
            searchResults: sheet.viewModel.userSearchResults
            currentAssignee: sheet.viewModel.selectedAssignee
            onClosed: {
                sheet.showAssigneePopover = false
                destroy()
            }
            onSearch: text => sheet.searchUsers(text)
            onSelect: user => {
                sheet.viewModel.selectedAssignee = user
                close()
            }
            onUnassign: {
                sheet.viewModel.selectedAssignee = null
                close()
            }
        }
    }

    // Covers the form while the issue is being created.
    Rectangle {
        objectName: "submittingOverlay"
        anchors.fill: parent
        visible: sheet.viewModel.isSubmitting
        color: Qt.rgba(0, 0, 0, 0.3)

        MouseArea {
            anchors.fill: parent
        }

        Pane {
            anchors.centerIn: parent
            background: Rectangle {
                radius: 8
                color: SystemColors.palette.window
            }
            RowLayout {
                BusyIndicator { running: true }
                Label { text: qsTr("Creating issue...") }
            }
        }
    }
}
