import QtQuick
import QtTest
import Quillmere.IssueDetail

// The assignee picker: which list it shows for the search text, the check marks, and the
// choices and searches it reports.
TestCase {
    id: testCase
    name: "AssigneePicker"
    width: 300
    height: 300
    visible: true
    when: windowShown

    function user(accountId, displayName) {
        return {accountId: accountId, displayName: displayName, avatarUrls: {}}
    }

    readonly property var users: [user("ann", "Ann"), user("bob", "Bob"), user("bob2", "Bob")]
    readonly property var results: [user("cat", "Cat")]

    Component {
        id: pickerComponent
        AssigneePickerPopover {}
    }

    SignalSpy { id: selectSpy; signalName: "select" }
    SignalSpy { id: unassignSpy; signalName: "unassign" }
    SignalSpy { id: searchSpy; signalName: "search" }

    function make(properties) {
        const picker = createTemporaryObject(pickerComponent, testCase,
                                             Object.assign({users: users, searchResults: results}, properties))
        for (const spy of [selectSpy, unassignSpy, searchSpy]) {
            spy.target = picker
            spy.clear()
        }
        return picker
    }

    function shownRows(picker) {
        const list = findChild(picker, "userList")
        list.forceLayout()
        const rows = []
        for (let i = 0; i < list.count; ++i)
            rows.push(list.itemAtIndex(i))
        return rows
    }

    function checked(picker) {
        const marks = shownRows(picker).filter(row => findChild(row, "checkmark").visible).map(row => row.objectName)
        if (findChild(findChild(picker, "unassignedRow"), "checkmark").visible)
            marks.unshift("unassignedRow")
        return marks
    }

    function test_shownList_data() {
        return [
            {tag: "empty text", query: "", shown: ["user_ann", "user_bob", "user_bob2"]},
            {tag: "a space", query: " ", shown: ["user_cat"]},
            {tag: "a name", query: "ca", shown: ["user_cat"]},
        ]
    }

    function test_shownList(data) {
        const picker = make({searchQuery: data.query})
        compare(shownRows(picker).map(row => row.objectName), data.shown)
        // The text the picker opens with is no search.
        compare(searchSpy.count, 0)
    }

    function test_checkMarks_data() {
        return [
            {tag: "unassigned", current: null, checked: ["unassignedRow"]},
            {tag: "same name, other id", current: user("bob2", "Bob"), checked: ["user_bob2"]},
            {tag: "not listed", current: user("zed", "Zed"), checked: []},
        ]
    }

    function test_checkMarks(data) {
        compare(checked(make({currentAssignee: data.current})), data.checked)
    }

    function test_typingSearchesEveryChange() {
        const picker = make({})
        const field = findChild(picker, "searchField")
        mouseClick(field)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        compare(searchSpy.count, 2)
        compare(searchSpy.signalArguments[0][0], "a")
        compare(searchSpy.signalArguments[1][0], "ab")
        compare(shownRows(picker).map(row => row.objectName), ["user_cat"])
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        compare(searchSpy.signalArguments[3][0], "")
        // An emptied field falls back to the users at once.
        compare(shownRows(picker).length, 3)
        keyClick(Qt.Key_Return)
        compare(searchSpy.count, 4)
        compare(selectSpy.count, 0)
    }

    function test_choices() {
        const picker = make({isLoading: true, currentAssignee: user("ann", "Ann")})
        verify(findChild(picker, "loadingUsers").visible)
        verify(!findChild(picker, "userList").visible)
        // "Unassigned" stays usable while the users load.
        mouseClick(findChild(picker, "unassignedRow"))
        compare(unassignSpy.count, 1)
        picker.isLoading = false
        const bob = shownRows(picker)[1]
        mouseClick(bob, bob.width - 40, bob.height / 2)
        compare(selectSpy.count, 1)
        compare(selectSpy.signalArguments[0][0].accountId, "bob")
    }
}
