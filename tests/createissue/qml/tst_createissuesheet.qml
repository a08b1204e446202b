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
        // The fields' rows are laid out in the frame after: a click before lands where they are not.
        waitForRendering(sheet)
        return sheet
    }

    // The first visible item under `item`, depth first, that `accept` takes; null when none.
    function visibleDescendant(item, accept) {
        const children = item.children ?? []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.visible && accept(child))
                return child
            const found = visibleDescendant(child, accept)
            if (found)
                return found
        }
        return null
    }

    // "Add files..." opens the real file dialog (Qt's own, offscreen) in the home folder, and the
    // file chosen there waits in the sheet's list.
    function test_addFilesThroughTheFileDialog() {
        const path = createIssueSite.fileInNewHome("brief.txt", "Chosen in the dialog")
        verify(path.length > 0)
        const sheet = openSheet()
        const button = findChild(sheet, "addFiles")
        verify(button !== null)
        waitForRendering(sheet)
        // The picker sits at the bottom of the form: the user scrolls down to it, a notch at a
        // time, each moving the form.
        const buttonY = () => button.mapToItem(null, 0, 0).y
        for (let turns = 0; turns < 40 && buttonY() > testCase.height - 60; ++turns) {
            const before = buttonY()
            mouseWheel(sheet, sheet.width / 2, sheet.height / 2, 0, -120)
            tryVerify(() => buttonY() < before, 1000, "the form scrolls with the wheel")
        }
        verify(buttonY() <= testCase.height - 60)
        mouseClick(button)
        const dialog = findChild(sheet, "attachmentFileDialog")
        verify(dialog !== null)
        compare(String(dialog.currentFolder), "file://" + path.substring(0, path.lastIndexOf("/")))
        const overlay = sheet.Overlay.overlay
        let entry = null
        tryVerify(() => {
            entry = visibleDescendant(overlay, item => String(item.file ?? "") === "file://" + path)
            return entry !== null
        }, 5000, "the file is listed in the dialog")
        mouseClick(entry)
        mouseClick(visibleDescendant(overlay, item => item.text === "Open" && item.pressed !== undefined))
        tryCompare(sheet.viewModel.pendingAttachments, "count", 1)
        compare(findChild(sheet, "fileDialogError").visible, false)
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

    // Jira's reason for a refused Create may quote a name carrying the controls that turn letters
    // around ("Review \u202Egnp.exe" reads "Review exe.png"): the sheet says it as written.
    function test_aRefusalSaysJirasReasonAsWritten() {
        const sheet = openSheet([field("summary", "Summary", "string", {required: true})])
        createIssueSite.refuseCreations("Issues in Review \u202Egnp.exe are made elsewhere")
        typeInto(findChild(sheet, "summaryField"), "Offline")
        mouseClick(findChild(sheet, "createButton"))
        const errorText = findChild(sheet, "errorText")
        tryVerify(() => errorText.visible, 10000)
        compare(errorText.text, "Failed to create issue: HTTP 400: Issues in Review gnp.exe are made elsewhere")
        compare(sheet.viewModel.summary, "Offline")
        verify(findChild(sheet, "createButton").enabled)
    }

    function typeInto(item, text) {
        item.forceActiveFocus()
        for (const c of text)
            keyClick(c)
    }

    // Picks the 24th of the month the calendar opens on.
    function pickFromCalendar(row) {
        mouseClick(findChild(row, "openCalendar"))
        const popup = findChild(row, "calendarPopup")
        verify(popup)
        tryCompare(popup, "opened", true)
        const grid = findChild(popup.contentItem, "monthGrid")
        const cells = grid.contentItem.children
        let cell = null
        for (let i = 0; i < cells.length && !cell; ++i) {
            if (cells[i].day === 24 && cells[i].month === grid.month)
                cell = cells[i]
        }
        verify(cell)
        mouseClick(cell)
    }

    function test_messagesFollowTheFields_data() {
        return [
            {tag: "summary typed", row: "summaryRow", message: "summaryValidationMessage", summary: "",
             says: "Summary is required", left: "Team is required",
             edit: sheet => typeInto(findChild(sheet, "summaryField"), "Offline")},
            {tag: "due date picked after a typed one", row: "dueDateRow", message: "fieldValidationMessage",
             typedDate: "31.02.2026", says: "\u201c31.02.2026\u201d is not a date", left: "Team is required",
             edit: sheet => pickFromCalendar(findChild(sheet, "dueDateRow"))},
            {tag: "required field filled", row: "fieldRow_customfield_1", message: "fieldValidationMessage",
             says: "Team is required", left: "",
             edit: sheet => typeInto(findChild(findChild(sheet, "fieldRow_customfield_1"), "textControl"), "Web")}
        ]
    }

    // A message of a refused Create goes as soon as its field is put right, under the field and
    // in the form's message below, which keeps only what is still wrong.
    function test_messagesFollowTheFields(data) {
        const sheet = openSheet([
            field("summary", "Summary", "string", {required: true}),
            field("duedate", "Due Date", "date"),
            field("customfield_1", "Team", "string", {required: true})
        ])
        const model = sheet.viewModel
        if (data.typedDate) {
            const dueDate = findChild(sheet, "dueDateRow")
            mouseClick(findChild(dueDate, "setDate"))
            const input = findChild(dueDate, "dateControl")
            tryVerify(() => input.visible)
            input.selectAll()
            typeInto(input, data.typedDate)
        }
        if (data.summary === undefined)
            typeInto(findChild(sheet, "summaryField"), "Offline")
        // A blank summary never gets past the button; the view model refuses it all the same.
        if (findChild(sheet, "createButton").enabled)
            mouseClick(findChild(sheet, "createButton"))
        else
            model.startCreateIssue()
        const message = findChild(findChild(sheet, data.row), data.message)
        const errorText = findChild(sheet, "errorText")
        tryVerify(() => message.visible && errorText.visible)
        verify(message.text.indexOf(data.says) >= 0, message.text)
        verify(errorText.text.indexOf(data.says) >= 0, errorText.text)

        data.edit(sheet)
        tryVerify(() => !message.visible, 5000, message.text)
        compare(errorText.text, data.left)
        compare(errorText.visible, data.left !== "")
    }

    // The reason a Create was refused stands below the last row; it is brought into view.
    function test_aRefusedCreationIsShownWhereItStands() {
        const model = createIssueSite.viewModel()
        const sheet = createTemporaryObject(sheetComponent, testCase, {viewModel: model, height: 500})
        tryVerify(() => model.hasCreateMeta && !model.isLoadingMeta, 10000)
        verify(model.requiredFieldIds.length > 1, "the default type asks for more than a summary")
        typeInto(findChild(sheet, "summaryField"), "Offline")
        mouseClick(findChild(sheet, "createButton"))
        const errorText = findChild(sheet, "errorText")
        tryVerify(() => errorText.visible && errorText.height > 0)
        waitForRendering(sheet)
        const top = errorText.mapToItem(sheet.contentItem, 0, 0).y
        verify(top >= 0 && top + errorText.height <= sheet.contentItem.height,
               "the message stands at " + top + " in a view " + sheet.contentItem.height + " high")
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

    // The priority menu opens on the chosen priority: its row is the one drawn highlighted, not
    // the row that opens under the pointer that pressed the menu's button.
    function test_thePriorityMenuOpensOnTheChosenPriority() {
        const sheet = openSheet()
        const picker = findChild(sheet, "priorityPicker")
        tryCompare(picker, "displayText", "Medium")
        // The pointer comes to the button, presses it, and rests there.
        mouseMove(picker)
        mouseClick(picker)
        tryCompare(picker.popup, "opened", true)
        const list = picker.popup.contentItem
        const chosen = picker.currentIndex
        tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(chosen) !== null)
        waitForRendering(sheet)
        compare(picker.highlightedIndex, chosen)
        const drawn = grabImage(sheet)
        const shade = index => {
            const row = list.itemAtIndex(index)
            const at = row.mapToItem(sheet, row.width - 4, row.height / 2)
            return String(drawn.pixel(Math.round(at.x), Math.round(at.y)))
        }
        const plain = shade(chosen === 1 ? 2 : 1)
        compare(shade(0), plain)
        verify(shade(chosen) !== plain, "the chosen row is drawn as the others are")

        // Up from the chosen priority moves the highlight from there.
        keyClick(Qt.Key_Up)
        compare(picker.highlightedIndex, chosen - 1)
        keyClick(Qt.Key_Escape)
        tryCompare(picker.popup, "visible", false)
        compare(picker.displayText, "Medium")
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

    function test_theLongestFieldNamesStayInTheSheet_data() {
        // Jira takes field names of up to 255 characters.
        const words = "Geschätzte Bearbeitungszeit für Rückfragen des Kunden im zweiten Quartal "
        return [
            {tag: "words", name: words.repeat(4).substring(0, 255)},
            {tag: "one word", name: "Freigabeverantwortlicher".repeat(11).substring(0, 255)}
        ]
    }

    // The longest field names, in the sheet's window at its narrowest: a required text field's
    // name wraps inside the sheet with its red "*" drawn beside it, and a multi-select's title
    // wraps inside its header with the count of what is chosen drawn beside it.
    function test_theLongestFieldNamesStayInTheSheet(data) {
        const model = createIssueSite.viewModel([
            field("summary", "Summary", "string", {required: true}),
            field("customfield_1", data.name, "string", {required: true}),
            Object.assign(field("customfield_2", data.name, "array", {required: true}),
                          {schema: {type: "array", items: "option"}, allowedValues: [{id: "o1", value: "Web"}]})
        ])
        const window = createTemporaryObject(windowComponent, testCase, {viewModel: model})
        tryVerify(() => model.hasCreateMeta && !model.isLoadingMeta, 10000)
        const scene = window.contentItem
        const sheetWidth = scene.width
        const textRow = findChild(scene, "fieldRow_customfield_1")
        const pickerRow = findChild(scene, "fieldRow_customfield_2")
        tryVerify(() => textRow !== null && pickerRow !== null && textRow.height > 0 && pickerRow.height > 0)
        let flickable = findChild(scene, "form")
        while (flickable.contentY === undefined)
            flickable = flickable.parent
        const scrollTo = item => {
            flickable.contentY = Math.max(0, item.mapToItem(flickable.contentItem, 0, 0).y - 40)
            waitForRendering(scene)
        }
        const header = findChild(pickerRow, "multiSelectHeader")
        scrollTo(header)
        mouseClick(header)
        const options = findChild(pickerRow, "multiSelectOptions")
        tryVerify(() => options.itemAtIndex(0) !== null)
        scrollTo(options.itemAtIndex(0))
        mouseClick(options.itemAtIndex(0))
        const count = findChild(pickerRow, "selectedCount")
        tryCompare(count, "text", "1 selected")

        const rect = item => {
            const at = item.mapToItem(scene, 0, 0)
            return {left: at.x, top: at.y, right: at.x + item.width, bottom: at.y + item.height}
        }
        const drawnWhole = (text, within) => {
            const box = rect(text)
            verify(text.visible && !text.truncated, text.text)
            verify(text.contentWidth <= text.width + 0.5, "drawn " + text.contentWidth + " wide in " + text.width)
            verify(box.left >= 0 && box.right <= within, "drawn from " + box.left + " to " + box.right
                   + " in " + within)
        }
        // Whether the window, scrolled to the item, draws a pixel that `isInk` takes inside it.
        const inked = (item, isInk) => {
            scrollTo(item)
            const drawn = grabImage(scene)
            const box = rect(item)
            for (let y = Math.max(0, Math.floor(box.top)); y < Math.min(scene.height, box.bottom); ++y) {
                for (let x = Math.max(0, Math.floor(box.left)); x < Math.min(scene.width, box.right); ++x) {
                    if (isInk(drawn.pixel(x, y)))
                        return true
                }
            }
            return false
        }
        const red = pixel => pixel.r > 0.8 && pixel.g < 0.5 && pixel.b < 0.5
        // The count is drawn in the secondary text tone, darker than the light window.
        const text = pixel => pixel.r + pixel.g + pixel.b < 2

        for (const row of [textRow, pickerRow]) {
            const name = findChild(row, "fieldName")
            const marker = findChild(row, "requiredMarker")
            compare(name.text, data.name)
            drawnWhole(name, sheetWidth)
            verify(name.lineCount > 1, "the name is on one line " + name.contentWidth + " wide")
            drawnWhole(marker, sheetWidth)
            verify(rect(marker).left >= rect(name).left + name.contentWidth, "the \"*\" is drawn over the name")
            verify(inked(marker, red), "no red \"*\" is drawn")
        }
        const title = findChild(pickerRow, "multiSelectTitle")
        compare(title.text, data.name)
        drawnWhole(title, rect(header).right)
        drawnWhole(count, rect(header).right)
        verify(rect(count).left >= rect(title).left + title.contentWidth, "the count is drawn over the title")
        verify(inked(count, text), "no count is drawn")
        window.close()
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
