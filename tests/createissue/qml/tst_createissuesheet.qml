import QtQuick
import QtQuick.Controls
import QtTest
import Quillmere.CreateIssue

// The sheet over view models of the sample project on the fake Jira Cloud.
TestCase {
    id: testCase
    name: "CreateIssueSheet"
    when: windowShown
    visible: true
    width: 700
    height: 900

    Component {
        id: sheetComponent
        CreateIssueSheet {
            width: 700
            height: 900
        }
    }

    Component {
        id: windowComponent
        CreateIssueSheetWindow {}
    }

    function field(id, name, type, extra) {
        return Object.assign({fieldId: id, key: id, name: name, required: false, schema: {type: type}}, extra || {})
    }

    function openSheet(fields) {
        const model = createIssueSite.viewModel(fields || [])
        const sheet = createTemporaryObject(sheetComponent, testCase, {viewModel: model})
        tryVerify(() => model.hasCreateMeta && !model.isLoadingMeta, 10000)
        return sheet
    }

    function row(sheet, name) {
        return findChild(sheet, name)
    }

    function shown(sheet, name) {
        const item = row(sheet, name)
        return item !== null && item.visible
    }

    function test_rowsFollowTheMetadata() {
        const bare = openSheet([
            field("summary", "Summary", "string", {required: true}),
            field("issuetype", "Issue Type", "issuetype"),
            field("project", "Project", "project"),
            field("priority", "Priority", "priority", {required: true}),
            field("customfield_1", "Team", "string", {required: true}),
            field("customfield_2", "Links", "any")
        ])
        for (const name of ["descriptionRow", "priorityRow", "assigneeRow", "labelsRow", "componentsRow",
                            "fixVersionsRow", "dueDateRow"])
            verify(!shown(bare, name), name)
        verify(shown(bare, "issueTypeRow"))
        verify(shown(bare, "summaryRow"))
        verify(shown(bare, "attachmentsRow"))
        verify(shown(bare, "fieldRow_customfield_1"))
        verify(findChild(row(bare, "fieldRow_customfield_1"), "requiredMarker").visible)
        compare(row(bare, "fieldRow_customfield_2"), null)

        const full = openSheet()
        for (const name of ["descriptionRow", "priorityRow", "assigneeRow", "labelsRow", "componentsRow",
                            "fixVersionsRow", "dueDateRow"])
            verify(shown(full, name), name)
        verify(shown(full, "attachmentsRow"))
        verify(!findChild(row(full, "attachmentsRow"), "requiredMarker").visible)
        verify(!findChild(row(full, "priorityRow"), "requiredMarker").visible)
        verify(findChild(row(full, "summaryRow"), "requiredMarker").visible)
        // Released and archived versions are not offered.
        verify(row(full, "fixVersionsRow").options.every(version => !version.released && !version.archived))
    }

    function test_createIsEnabledForASummaryAndAType() {
        const sheet = openSheet()
        const create = findChild(sheet, "createButton")
        const summary = findChild(sheet, "summaryField")
        verify(!create.enabled)
        summary.forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Space)
        verify(!create.enabled)
        keyClick(Qt.Key_A)
        verify(create.enabled)
        sheet.viewModel.selectedIssueType = null
        verify(!sheet.viewModel.selectedIssueType)
        verify(!create.enabled)
    }

    function test_aFailedCreationKeepsTheFormAndSaysWhy() {
        const sheet = openSheet([
            field("summary", "Summary", "string", {required: true}),
            field("customfield_1", "Team", "string", {required: true})
        ])
        let dismissed = false
        sheet.dismiss.connect(() => dismissed = true)
        sheet.viewModel.summary = "Offline mode"
        const sent = createIssueSite.createdFields().length
        mouseClick(findChild(sheet, "createButton"))
        tryVerify(() => findChild(sheet, "errorText").visible)
        compare(findChild(sheet, "errorText").text, "Team is required")
        compare(findChild(row(sheet, "fieldRow_customfield_1"), "fieldValidationMessage").text, "Team is required")
        verify(!dismissed)
        compare(sheet.viewModel.summary, "Offline mode")
        verify(findChild(sheet, "cancelButton").enabled)
        compare(createIssueSite.createdFields().length, sent)
    }

    function test_aCreatedIssueClosesTheSheet() {
        const sheet = openSheet()
        let dismissed = false
        sheet.dismiss.connect(() => dismissed = true)
        // A story: the epic's screen asks for an epic name as well.
        sheet.viewModel.selectedIssueType = sheet.viewModel.issueTypes.find(type => type.name === "Story")
        tryVerify(() => sheet.viewModel.hasCreateMeta && !sheet.viewModel.isLoadingMeta
                  && sheet.viewModel.createMetaFieldIds.indexOf("parent") >= 0, 10000)
        sheet.viewModel.summary = "From the sheet"
        mouseClick(findChild(sheet, "createButton"))
        tryVerify(() => dismissed, 10000)
        verify(sheet.viewModel.createdIssueKey.length > 0)
        verify(!findChild(sheet, "createButton").enabled)
    }

    function test_labelsWithSpacesAreRefused() {
        const sheet = openSheet()
        const labels = row(sheet, "labelsRow")
        const input = findChild(labels, "labelInput")
        const add = findChild(labels, "addLabel")
        input.forceActiveFocus()
        input.text = "two words"
        verify(!add.enabled)
        verify(findChild(labels, "labelError").visible)
        keyClick(Qt.Key_Return)
        compare(sheet.viewModel.labels, [])
        input.text = " release "
        keyClick(Qt.Key_Return)
        compare(sheet.viewModel.labels, ["release"])
        compare(input.text, "")
    }

    // The users are fetched on the first opening only; picking one closes the picker.
    function test_theAssigneePicker() {
        const sheet = openSheet()
        const model = sheet.viewModel
        const button = findChild(sheet, "assigneeButton")
        mouseClick(button)
        verify(sheet.showAssigneePopover)
        tryVerify(() => model.assignableUsers.length > 0 && !model.isLoadingAssignableUsers, 10000)
        let list = findChild(button, "userList")
        tryVerify(() => list.count === model.assignableUsers.length && list.itemAtIndex(1) !== null)
        const chosen = model.assignableUsers[1]
        mouseClick(list.itemAtIndex(1))
        compare(model.selectedAssignee.accountId, chosen.accountId)
        tryVerify(() => !sheet.showAssigneePopover && findChild(button, "userList") === null)

        mouseClick(button)
        verify(!model.isLoadingAssignableUsers)
        list = findChild(button, "userList")
        verify(list)
        compare(list.count, model.assignableUsers.length)
        tryVerify(() => list.itemAtIndex(1) !== null)
        // The assignee again: the picker closes, the choice stays.
        mouseClick(list.itemAtIndex(1))
        tryVerify(() => !sheet.showAssigneePopover)
        compare(model.selectedAssignee.accountId, chosen.accountId)
    }

    // The window system holds the window to its minimum; it can grow in both directions.
    function test_theSheetWindowHasItsMinimumSize() {
        const model = createIssueSite.viewModel()
        const window = createTemporaryObject(windowComponent, testCase, {viewModel: model})
        compare(window.minimumWidth, 600)
        compare(window.minimumHeight, 700)
        compare(window.width, 600)
        compare(window.height, 700)
        window.width = 900
        window.height = 1000
        tryCompare(window, "height", 1000)
        compare(window.maximumWidth >= 900, true)
        let finished = false
        window.finished.connect(() => finished = true)
        window.close()
        tryVerify(() => finished)
    }
}
