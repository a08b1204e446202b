import QtQuick
import QtTest
import Quillmere.IssueDetail

// The status, priority and issue-type pickers: what they list, which row carries the check
// mark, and what a click reports.
TestCase {
    id: testCase
    name: "Pickers"
    width: 300
    height: 300
    visible: true
    when: windowShown

    function status(id, name, category) {
        return category ? {id: id, name: name, statusCategory: {key: category}} : {id: id, name: name}
    }

    readonly property var transitions: [
        {id: "11", name: "Start", to: status("3", "In Progress", "indeterminate")},
        {id: "21", name: "Finish", to: status("4", "Done", "done")},
        {id: "31", name: "Reopen", to: status("1", "To Do", "new")},
        {id: "41", name: "Back to work", to: status("3", "In Progress", "indeterminate")},
    ]
    readonly property var priorities: [
        {id: "1", name: "Highest"}, {id: "3", name: "Medium"}, {id: "5", name: "Medium"},
    ]
    readonly property var issueTypes: [
        {id: "10001", name: "Task", subtask: false}, {id: "10002", name: "Bug", subtask: false},
    ]

    Component {
        id: statusPicker
        StatusPickerPopover { width: 220; height: 240 }
    }
    Component {
        id: priorityPicker
        PriorityPickerPopover { width: 200; height: 250 }
    }
    Component {
        id: issueTypePicker
        IssueTypePickerPopover { width: 220; height: 260 }
    }

    SignalSpy {
        id: selectSpy
        signalName: "select"
    }

    function rowsOf(picker, prefix) {
        const list = findChild(picker, prefix === "transition_" ? "transitionList"
                                      : prefix === "priority_" ? "priorityList" : "issueTypeList")
        list.forceLayout()
        const rows = []
        for (let i = 0; i < list.count; ++i)
            rows.push(list.itemAtIndex(i))
        return rows
    }

    function checked(rows) {
        return rows.filter(row => findChild(row, "checkmark").visible).map(row => row.objectName)
    }

    function make(component, properties) {
        const picker = createTemporaryObject(component, testCase, properties)
        selectSpy.target = picker
        selectSpy.clear()
        return picker
    }

    function test_statesOfTheStatusPicker_data() {
        return [
            {tag: "loading with rows", loading: true, transitions: transitions, shown: "loadingTransitions"},
            {tag: "loading without rows", loading: true, transitions: [], shown: "loadingTransitions"},
            {tag: "no transitions", loading: false, transitions: [], shown: "noTransitions"},
            {tag: "transitions", loading: false, transitions: transitions, shown: "transitionList"},
        ]
    }

    function test_statesOfTheStatusPicker(data) {
        const picker = make(statusPicker, {isLoading: data.loading, transitions: data.transitions})
        for (const name of ["loadingTransitions", "noTransitions", "transitionList"])
            compare(findChild(picker, name).visible, name === data.shown, name)
    }

    function test_statusRowsByTargetStatus() {
        const picker = make(statusPicker, {transitions: transitions, currentStatus: status("3", "In Progress")})
        const rows = rowsOf(picker, "transition_")
        compare(rows.map(row => row.text), ["In Progress", "Done", "To Do", "In Progress"])
        // Both transitions into the current status carry the mark.
        compare(checked(rows), ["transition_11", "transition_41"])
        mouseClick(rows[0])
        compare(selectSpy.count, 1)
        compare(selectSpy.signalArguments[0][0].id, "11")
        mouseClick(rows[2], rows[2].width - 40, rows[2].height / 2)
        compare(selectSpy.signalArguments[1][0].id, "31")
    }

    function test_checkMarks_data() {
        return [
            {tag: "priority current", component: priorityPicker, list: "priorities", current: "currentPriority",
             prefix: "priority_", value: {id: "5", name: "Medium"}, checked: ["priority_5"]},
            {tag: "priority none", component: priorityPicker, list: "priorities", current: "currentPriority",
             prefix: "priority_", value: null, checked: []},
            {tag: "priority not listed", component: priorityPicker, list: "priorities", current: "currentPriority",
             prefix: "priority_", value: {id: "9", name: "Lowest"}, checked: []},
            {tag: "issue type current", component: issueTypePicker, list: "issueTypes", current: "currentIssueType",
             prefix: "issueType_", value: {id: "10002", name: "Bug"}, checked: ["issueType_10002"]},
            {tag: "issue type none", component: issueTypePicker, list: "issueTypes", current: "currentIssueType",
             prefix: "issueType_", value: null, checked: []},
        ]
    }

    function test_checkMarks(data) {
        const properties = {}
        properties[data.list] = data.list === "priorities" ? priorities : issueTypes
        properties[data.current] = data.value
        const picker = make(data.component, properties)
        const rows = rowsOf(picker, data.prefix)
        compare(checked(rows), data.checked)
        // The current row can be chosen like any other.
        const last = rows[rows.length - 1]
        mouseClick(last)
        compare(selectSpy.count, 1)
        compare(selectSpy.signalArguments[0][0].id, properties[data.list][rows.length - 1].id)
    }

    function test_emptyAndLoadingLists() {
        const types = make(issueTypePicker, {issueTypes: []})
        verify(findChild(types, "noIssueTypes").visible)
        verify(!findChild(types, "issueTypeList").visible)
        types.isLoading = true
        verify(findChild(types, "loadingIssueTypes").visible)
        verify(!findChild(types, "noIssueTypes").visible)

        // An empty priority list leaves an empty area and no notice.
        const priority = make(priorityPicker, {priorities: []})
        verify(findChild(priority, "priorityList").visible)
        compare(findChild(priority, "priorityList").count, 0)
        priority.priorities = priorities
        priority.isLoading = true
        verify(findChild(priority, "loadingPriorities").visible)
        verify(!findChild(priority, "priorityList").visible)
    }
}
