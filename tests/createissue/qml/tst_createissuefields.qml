import QtQuick
import QtQuick.Controls
import QtTest
import Quillmere.CreateIssue

// Each kind of further-field control in the shipped build: the user changes the value, the
// control shows it, and the create request carries it.
TestCase {
    id: testCase
    name: "CreateIssueFields"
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

    function field(id, name, schema, extra) {
        return Object.assign({fieldId: id, key: id, name: name, required: false, schema: schema}, extra || {})
    }

    readonly property var screen: [
        field("summary", "Summary", {type: "string", system: "summary"}, {required: true}),
        field("reporter", "Reporter", {type: "user", system: "reporter"}),
        field("customfield_10041", "Platforms", {type: "array", items: "option"}, {
            allowedValues: [{id: "p1", value: "Web"}, {id: "p2", value: "Tablet"}, {id: "p3", value: "Phone"}]
        }),
        field("customfield_10043", "Code reviewer", {type: "user"}),
        field("duedate", "Due Date", {type: "date", system: "duedate"}),
        field("customfield_10015", "Start date", {type: "date"}),
        field("customfield_10042", "Deployment window", {type: "datetime"}),
        field("customfield_10050", "Tags", {type: "array", items: "string"}),
        field("customfield_10040", "Squad", {type: "option"}, {
            allowedValues: [{id: "s1", value: "Checkout"}, {id: "s2", value: "Search"}]
        }),
        field("customfield_10016", "Story points", {type: "number"}),
        field("environment", "Environment", {type: "string", system: "environment"})
    ]

    function cleanup() {
        createIssueSite.useLocale("")
    }

    function openSheet() {
        const model = createIssueSite.viewModel(testCase.screen)
        const sheet = createTemporaryObject(sheetComponent, testCase, {viewModel: model})
        tryVerify(() => model.hasCreateMeta && !model.isLoadingMeta, 10000)
        return sheet
    }

    function fieldRow(sheet, id) {
        const row = findChild(sheet, "fieldRow_" + id)
        verify(row, id)
        return row
    }

    function typeText(text) {
        for (const c of text)
            keyClick(c)
    }

    // Presses Create and gives the fields of the request it sent.
    function sent(sheet) {
        const before = createIssueSite.createdFields().length
        sheet.viewModel.summary = "Every field"
        mouseClick(findChild(sheet, "createButton"))
        tryVerify(() => createIssueSite.createdFields().length > before, 10000)
        const all = createIssueSite.createdFields()
        return all[all.length - 1]
    }

    function test_multiSelect() {
        const sheet = openSheet()
        const row = fieldRow(sheet, "customfield_10041")
        mouseClick(findChild(row, "multiSelectHeader"))
        const list = findChild(row, "multiSelectOptions")
        tryVerify(() => list.count === 3 && list.itemAtIndex(1) !== null)
        mouseClick(list.itemAtIndex(0))
        mouseClick(list.itemAtIndex(1))
        const count = findChild(row, "selectedCount")
        tryCompare(count, "text", "2 selected")
        verify(count.visible)
        verify(list.itemAtIndex(0).checked && list.itemAtIndex(1).checked && !list.itemAtIndex(2).checked)
        compare(sent(sheet).customfield_10041, [{id: "p1"}, {id: "p2"}])
    }

    function test_userFields() {
        const sheet = openSheet()
        const model = sheet.viewModel
        // The signed-in user is the reporter unless another is chosen.
        tryVerify(() => !!model.currentUser)
        const reporter = findChild(fieldRow(sheet, "reporter"), "userName")
        tryCompare(reporter, "text", model.currentUser.displayName)

        const button = findChild(fieldRow(sheet, "customfield_10043"), "userButton")
        compare(findChild(button, "userName").text, "Unassigned")
        mouseClick(button)
        tryVerify(() => model.assignableUsers.length > 1 && !model.isLoadingAssignableUsers, 10000)
        const list = findChild(button, "userList")
        tryVerify(() => list.itemAtIndex(1) !== null)
        const chosen = model.assignableUsers[1]
        mouseClick(list.itemAtIndex(1))
        tryCompare(findChild(button, "userName"), "text", chosen.displayName)

        const fields = sent(sheet)
        compare(fields.customfield_10043, {accountId: chosen.accountId})
        compare(fields.reporter, {accountId: model.currentUser.accountId})
    }

    function test_dates_data() {
        return [
            {tag: "date", id: "customfield_10015", sentForm: /^\d{4}-\d\d-\d\d$/},
            {tag: "date-time", id: "customfield_10042", sentForm: /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d{4}$/}
        ]
    }

    // "Set Date" shows today's date in the user's time zone, written as the user is asked to
    // write dates; the date can be cleared.
    function test_dates(data) {
        createIssueSite.useLocale("de_DE")
        const sheet = openSheet()
        const row = fieldRow(sheet, data.id)
        const setDate = findChild(row, "setDate")
        const shown = findChild(row, "dateControl")
        verify(setDate.visible && !shown.visible)
        mouseClick(setDate)
        const today = Qt.formatDate(new Date(), "yyyy-MM-dd")
        tryVerify(() => shown.visible && !setDate.visible)
        compare(shown.text, Qt.formatDate(new Date(), "dd.MM.yyyy"))
        mouseClick(findChild(row, "clearDate"))
        tryVerify(() => setDate.visible && !shown.visible)
        verify(!(data.id in sheet.viewModel.additionalFieldValues))

        mouseClick(setDate)
        tryVerify(() => shown.visible)
        const value = sent(sheet)[data.id]
        verify(data.sentForm.test(value), value)
        verify(value.startsWith(today), value)
    }

    function test_typedDates_data() {
        return [
            {tag: "due date", row: "dueDateRow", id: "duedate", typed: "2026-12-24", sent: "2026-12-24"},
            {tag: "further date", row: "fieldRow_customfield_10015", id: "customfield_10015",
             typed: "2026-12-19", sent: "2026-12-19"},
            {tag: "first day of a year", row: "dueDateRow", id: "duedate", typed: "2027-01-01",
             sent: "2027-01-01"},
            {tag: "date-time keeps the day", row: "fieldRow_customfield_10042", id: "customfield_10042",
             typed: "2026-12-19", sent: "2026-12-19T"},
            {tag: "no such day", row: "dueDateRow", id: "duedate", typed: "2026-02-30"},
            {tag: "no such month", row: "fieldRow_customfield_10015", id: "customfield_10015",
             typed: "2026-13-45"},
            {tag: "a year only", row: "dueDateRow", id: "duedate", typed: "2026"},
            {tag: "German short form", locale: "de_DE", row: "dueDateRow", id: "duedate", typed: "24.12.2026",
             sent: "2026-12-24"},
            {tag: "German two-digit year", locale: "de_DE", row: "fieldRow_customfield_10015",
             id: "customfield_10015", typed: "01.03.27", sent: "2027-03-01"},
            {tag: "German one-digit day and month", locale: "de_DE", row: "dueDateRow", id: "duedate",
             typed: "1.1.2027", sent: "2027-01-01"},
            {tag: "German one-digit day, two-digit year", locale: "de_DE", row: "fieldRow_customfield_10015",
             id: "customfield_10015", typed: "9.12.26", sent: "2026-12-09"},
            {tag: "German one-digit month, date-time", locale: "de_DE", row: "fieldRow_customfield_10042",
             id: "customfield_10042", typed: "19.1.2027", sent: "2027-01-19T"},
            {tag: "German one-digit month, no such day", locale: "de_DE", row: "dueDateRow", id: "duedate",
             typed: "30.2.2027", example: "dd.MM.yyyy"},
            {tag: "German user writing ISO", locale: "de_DE", row: "dueDateRow", id: "duedate", typed: "2026-12-24",
             sent: "2026-12-24"},
            {tag: "German no such day", locale: "de_DE", row: "dueDateRow", id: "duedate", typed: "31.02.2026",
             example: "dd.MM.yyyy"},
            {tag: "English short form", locale: "en_US", row: "dueDateRow", id: "duedate", typed: "12/24/2026",
             sent: "2026-12-24"},
            {tag: "English user writing German", locale: "en_US", row: "dueDateRow", id: "duedate",
             typed: "24.12.2026", example: "M/d/yyyy"}
        ]
    }

    // A typed date is the calendar day typed, wherever the user is, in ISO form or the user's
    // own; the field keeps what was typed, and text that is no day is refused with the field's
    // message, which shows a date in the user's form, and sends nothing.
    function test_typedDates(data) {
        if (data.locale)
            createIssueSite.useLocale(data.locale)
        const sheet = openSheet()
        const row = findChild(sheet, data.row)
        verify(row, data.row)
        mouseClick(findChild(row, "setDate"))
        const input = findChild(row, "dateControl")
        tryVerify(() => input.visible)
        input.forceActiveFocus()
        input.selectAll()
        typeText(data.typed)
        compare(input.text, data.typed)
        const message = findChild(row, "fieldValidationMessage")
        if (data.sent !== undefined) {
            verify(!message.visible, message.text)
            const value = sent(sheet)[data.id]
            if (data.sent.endsWith("T"))
                verify(value.startsWith(data.sent), value)
            else
                compare(value, data.sent)
            compare(input.text, data.typed)
            return
        }
        verify(message.visible)
        verify(message.text.indexOf("\u201c" + data.typed + "\u201d is not a date") >= 0, message.text)
        if (data.example) {
            verify(message.text.endsWith("like " + Qt.formatDate(new Date(), data.example)), message.text)
            compare(input.placeholderText, Qt.formatDate(new Date(), data.example))
        }
        const before = createIssueSite.createdFields().length
        sheet.viewModel.summary = "Every field"
        mouseClick(findChild(sheet, "createButton"))
        tryVerify(() => findChild(sheet, "errorText").visible)
        compare(createIssueSite.createdFields().length, before)
        compare(input.text, data.typed)
    }

    function test_calendarPicksADay_data() {
        return [
            {tag: "German due date", locale: "de_DE", row: "dueDateRow", id: "duedate", typed: "14.11.2026",
             shown: "24.12.2026"},
            {tag: "German further date typed in ISO form", locale: "de_DE", row: "fieldRow_customfield_10015",
             id: "customfield_10015", typed: "2026-11-14", shown: "24.12.2026"},
            {tag: "English due date", locale: "en_US", row: "dueDateRow", id: "duedate", typed: "11/14/2026",
             shown: "12/24/2026"},
            {tag: "English date-time", locale: "en_US", row: "fieldRow_customfield_10042", id: "customfield_10042",
             typed: "11/14/2026", shown: "12/24/2026", sent: "2026-12-24T"}
        ]
    }

    // The detail panel's calendar opens on the day typed and picks the day; the field shows it as
    // the user is asked to write dates, and it is the day sent.
    function test_calendarPicksADay(data) {
        createIssueSite.useLocale(data.locale)
        const sheet = openSheet()
        const row = findChild(sheet, data.row)
        mouseClick(findChild(row, "setDate"))
        const input = findChild(row, "dateControl")
        tryVerify(() => input.visible)
        input.forceActiveFocus()
        input.selectAll()
        typeText(data.typed)
        // The row is laid out again for the text typed: the click goes where the button is drawn.
        waitForRendering(row)
        mouseClick(findChild(row, "openCalendar"))
        const popup = findChild(row, "calendarPopup")
        verify(popup)
        tryCompare(popup, "opened", true)
        const grid = findChild(popup.contentItem, "monthGrid")
        compare(grid.month, 10)
        compare(grid.year, 2026)
        mouseClick(findChild(popup.contentItem, "nextMonth"))
        compare(grid.month, 11)
        const cells = grid.contentItem.children
        let cell = null
        for (let i = 0; i < cells.length && !cell; ++i) {
            if (cells[i].day === 24 && cells[i].month === 11)
                cell = cells[i]
        }
        verify(cell)
        mouseClick(cell)
        tryCompare(input, "text", data.shown)
        tryVerify(() => !findChild(row, "calendarPopup"))
        verify(!findChild(row, "fieldValidationMessage").visible)

        // The day shown reads as the day typed.
        input.forceActiveFocus()
        input.cursorPosition = input.text.length
        keyClick(Qt.Key_Space)
        compare(input.text, data.shown + " ")
        verify(!findChild(row, "fieldValidationMessage").visible)

        const value = sent(sheet)[data.id]
        if (data.sent)
            verify(value.startsWith(data.sent), value)
        else
            compare(value, "2026-12-24")
    }

    function test_labelsLike() {
        const sheet = openSheet()
        const row = fieldRow(sheet, "customfield_10050")
        findChild(row, "labelInput").forceActiveFocus()
        typeText("web")
        keyClick(Qt.Key_Return)
        typeText("api")
        keyClick(Qt.Key_Return)
        tryVerify(() => findChild(row, "labelChips").visible)
        compare(sent(sheet).customfield_10050, ["web", "api"])
    }

    function test_option() {
        const sheet = openSheet()
        const combo = findChild(fieldRow(sheet, "customfield_10040"), "selectControl")
        mouseClick(combo)
        tryVerify(() => combo.popup.opened && combo.popup.contentItem.itemAtIndex(2) !== null)
        mouseClick(combo.popup.contentItem.itemAtIndex(2))
        tryCompare(combo, "displayText", "Search")
        compare(sent(sheet).customfield_10040, {id: "s2"})
    }

    function test_number_data() {
        return [
            {tag: "de_DE", locale: "de_DE", typed: "1,05", number: 1.05},
            {tag: "C", locale: "C", typed: "1.05", number: 1.05},
            {tag: "de_DE refuses a point", locale: "de_DE", typed: "2.50", number: undefined},
            {tag: "C refuses a comma", locale: "C", typed: "2,50", number: undefined}
        ]
    }

    // Typed one key at a time, the text is never rewritten under the cursor; what does not read
    // as a number in the user's locale is refused with the field's message.
    function test_number(data) {
        createIssueSite.useLocale(data.locale)
        const sheet = openSheet()
        const row = fieldRow(sheet, "customfield_10016")
        const input = findChild(row, "numberControl")
        input.forceActiveFocus()
        typeText(data.typed)
        compare(input.text, data.typed)
        const message = findChild(row, "fieldValidationMessage")
        if (data.number !== undefined) {
            verify(!message.visible)
            compare(sent(sheet).customfield_10016, data.number)
            return
        }
        verify(message.visible)
        verify(message.text.indexOf("\u201c" + data.typed + "\u201d is not a number") >= 0, message.text)
        const before = createIssueSite.createdFields().length
        sheet.viewModel.summary = "Every field"
        mouseClick(findChild(sheet, "createButton"))
        tryVerify(() => findChild(sheet, "errorText").visible)
        compare(createIssueSite.createdFields().length, before)
    }

    // The environment takes several lines and goes out as a document.
    function test_environment() {
        const sheet = openSheet()
        const area = findChild(fieldRow(sheet, "environment"), "textAreaControl")
        verify(area.visible)
        area.forceActiveFocus()
        typeText("Pixel")
        keyClick(Qt.Key_Return)
        typeText("Android")
        const environment = sent(sheet).environment
        compare(environment.type, "doc")
        compare(environment.content.map(paragraph => paragraph.content[0].text), ["Pixel", "Android"])
    }
}
