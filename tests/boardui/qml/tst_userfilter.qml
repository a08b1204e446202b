import QtQuick
import QtTest
import Quillmere.BoardUI
import "Fixtures.js" as Fixtures

TestCase {
    id: testCase
    name: "UserFilter"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Component {
        id: modelComponent
        MockBoardViewModel {}
    }

    Component {
        id: filterComponent
        UserFilterPopover {}
    }

    SignalSpy {
        id: loadSpy
        signalName: "loadUsersIfNeeded"
    }

    readonly property var users: ["ann", "bob", "cat", "dan", "eve"].map(id => Fixtures.user(id, id.toUpperCase()))

    function makeFilter(model, properties) {
        return createTemporaryObject(filterComponent, testCase, Object.assign({viewModel: model}, properties || {}))
    }

    function avatars(filter) {
        const shown = []
        collect(filter.contentItem, shown)
        return shown
    }

    function collect(item, found) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.user !== undefined && child.size === 20)
                found.push(child.user.accountId)
            collect(child, found)
        }
    }

    function test_label_data() {
        return [
            {tag: "nothing selected", ids: [], unassigned: false, avatars: [], extra: false, assignee: true},
            {tag: "only unassigned", ids: [], unassigned: true, avatars: [], extra: false, assignee: false},
            {tag: "two users", ids: ["cat", "ann"], unassigned: false, avatars: ["ann", "cat"], extra: false,
             assignee: false},
            {tag: "five users", ids: ["eve", "dan", "cat", "bob", "ann"], unassigned: false,
             avatars: ["ann", "bob", "cat"], extra: "+2", assignee: false},
            {tag: "ids of nobody", ids: ["gone"], unassigned: false, avatars: [], extra: false, assignee: false},
        ]
    }

    function test_label(data) {
        const model = createTemporaryObject(modelComponent, testCase, {
            filterUserAccountIds: data.ids, filterIncludeUnassigned: data.unassigned})
        const filter = makeFilter(model, {assignableUsers: users})
        compare(avatars(filter), data.avatars)
        compare(findChild(filter, "unassignedMark").visible, data.unassigned)
        const extra = findChild(filter, "extraCount")
        compare(extra.visible, data.extra !== false)
        if (data.extra)
            compare(extra.text, data.extra)
        compare(filter.selectionActive, !data.assignee)
    }

    function test_openingAsksForUsers() {
        const model = createTemporaryObject(modelComponent, testCase)
        const filter = makeFilter(model)
        loadSpy.target = filter
        loadSpy.clear()
        mouseClick(filter)
        const popover = findChild(filter, "userFilterPopover")
        tryCompare(popover, "opened", true)
        compare(loadSpy.count, 1)
        verify(findChild(filter, "noUsers").visible)
        filter.isLoadingUsers = true
        verify(findChild(filter, "loadingUsers").visible)
        verify(!findChild(filter, "noUsers").visible)
    }

    function test_toggleAndClear() {
        const model = createTemporaryObject(modelComponent, testCase)
        const filter = makeFilter(model, {assignableUsers: users})
        mouseClick(filter)
        const popover = findChild(filter, "userFilterPopover")
        tryCompare(popover, "opened", true)
        const clear = findChild(filter, "clearSelection")
        verify(!clear.visible)
        filter.toggleUser("bob")
        filter.toggleUser("dan")
        compare(model.filterUserAccountIds, ["bob", "dan"])
        verify(clear.visible)
        filter.toggleUser("bob")
        compare(model.filterUserAccountIds, ["dan"])
        mouseClick(findChild(filter, "unassignedRow"))
        verify(model.filterIncludeUnassigned)
        mouseClick(clear)
        compare(model.filterUserAccountIds, [])
        verify(!model.filterIncludeUnassigned)
        verify(!clear.visible)
        verify(popover.opened)
    }

    // A selection left from an earlier project can be cleared even when no users are listed.
    function test_clearOfferedWithoutUsers() {
        const model = createTemporaryObject(modelComponent, testCase, {filterUserAccountIds: ["gone"]})
        const filter = makeFilter(model, {assignableUsers: []})
        mouseClick(filter)
        tryCompare(findChild(filter, "userFilterPopover"), "opened", true)
        verify(findChild(filter, "noUsers").visible)
        const clear = findChild(filter, "clearSelection")
        verify(clear.visible)
        mouseClick(clear)
        compare(model.filterUserAccountIds, [])
    }
}
