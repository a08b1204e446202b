import QtQuick
import QtTest
import Quillmere.BoardUI
import "Fixtures.js" as Fixtures

TestCase {
    id: testCase
    name: "BoardToolbar"
    width: 1000
    height: 400
    visible: true
    when: windowShown

    Component {
        id: modelComponent
        MockBoardViewModel {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    Component {
        id: toolbarComponent
        BoardToolbarView {
            width: testCase.width
        }
    }

    function makeToolbar(model, properties) {
        return createTemporaryObject(toolbarComponent, testCase, Object.assign({viewModel: model}, properties || {}))
    }

    // Until no search text waits to be written: the waiting one has landed or was dropped.
    function waitUntilNoSearchWaits(toolbar) {
        tryCompare(findChild(toolbar, "searchDebounce"), "running", false, toolbar.searchDelay + 5000)
    }

    function test_groupingMenu() {
        const model = createTemporaryObject(modelComponent, testCase)
        const toolbar = makeToolbar(model)
        const button = findChild(toolbar, "groupingButton")
        const menu = findChild(toolbar, "groupingMenu")
        compare(button.text, "Group")
        mouseClick(button)
        tryCompare(menu, "opened", true)
        const checked = () => [0, 1, 2, 3].filter(i => menu.itemAt(i).checked).map(i => menu.itemAt(i).text)
        compare(checked(), ["No Group"])
        menu.itemAt(1).triggered()
        compare(model.swimlaneStrategy, "epic")
        compare(button.text, "By Epic")
        compare(checked(), ["By Epic"])
        const writes = model.strategyWrites
        menu.itemAt(1).triggered()
        compare(model.strategyWrites, writes)
        compare(model.swimlaneStrategy, "epic")

        // Clicking the current grouping again keeps its check.
        if (!menu.opened)
            mouseClick(button)
        tryCompare(menu, "opened", true)
        mouseClick(menu.itemAt(1))
        tryCompare(menu, "opened", false)
        compare(model.strategyWrites, writes)
        compare(checked(), ["By Epic"])
    }

    function test_searchWaitsForTheLastKeystroke() {
        const model = createTemporaryObject(modelComponent, testCase)
        const toolbar = makeToolbar(model)
        const field = findChild(toolbar, "searchField")
        field.forceActiveFocus()
        keyClick("a")
        keyClick("b")
        keyClick("c")
        compare(model.searchWrites, [])
        tryCompare(model, "searchText", "abc", 1000)
        waitUntilNoSearchWaits(toolbar)
        compare(model.searchWrites, ["abc"])
    }

    function test_clearEmptiesTheFilterAtOnce() {
        const model = createTemporaryObject(modelComponent, testCase)
        const toolbar = makeToolbar(model)
        const field = findChild(toolbar, "searchField")
        const clear = findChild(toolbar, "clearSearchButton")
        verify(!clear.visible)
        field.forceActiveFocus()
        keyClick("x")
        verify(clear.visible)
        tryCompare(model, "searchText", "x", 1000)
        keyClick("y")
        mouseClick(clear)
        compare(model.searchText, "")
        compare(field.text, "")
        verify(!clear.visible)
        waitUntilNoSearchWaits(toolbar)
        // The pending "xy" never lands; emptying the field writes the empty text once more.
        compare(model.searchWrites, ["x", ""])
        compare(model.searchText, "")
    }

    // A filter reset elsewhere (another project chosen) must not leave stale text in the field.
    function test_resetElsewhereEmptiesTheField() {
        const model = createTemporaryObject(modelComponent, testCase)
        const toolbar = makeToolbar(model)
        const field = findChild(toolbar, "searchField")
        field.forceActiveFocus()
        keyClick("q")
        tryCompare(model, "searchText", "q", 1000)
        keyClick("r")
        model.searchText = ""
        compare(field.text, "")
        waitUntilNoSearchWaits(toolbar)
        compare(model.searchText, "")
    }

    function test_fieldStartsWithTheFilterText() {
        const model = createTemporaryObject(modelComponent, testCase, {searchText: "kept"})
        const toolbar = makeToolbar(model)
        compare(findChild(toolbar, "searchField").text, "kept")
    }

    function test_focusSearch() {
        const model = createTemporaryObject(modelComponent, testCase)
        const toolbar = makeToolbar(model)
        toolbar.focusSearch()
        verify(findChild(toolbar, "searchField").activeFocus)
    }

    function test_refresh() {
        const model = createTemporaryObject(modelComponent, testCase)
        const toolbar = makeToolbar(model)
        const refresh = findChild(toolbar, "refreshButton")
        const time = findChild(toolbar, "lastRefreshTime")
        verify(!time.visible)
        const refreshes = createTemporaryObject(spyComponent, testCase, {target: toolbar, signalName: "refresh"})
        mouseClick(refresh)
        compare(refreshes.count, 1)
        model.isLoading = true
        verify(!refresh.enabled)
        model.isLoading = false
        model.lastRefreshTime = new Date(2026, 2, 7, 9, 5)
        verify(time.visible)
        compare(time.text, "09:05")
        model.lastRefreshTime = new Date(2026, 2, 7, 14, 15)
        compare(time.text, "14:15")
    }

    // While the board loads the refresh symbol turns clockwise in steps, and only while it is on
    // screen; when the load ends it comes back upright.
    function test_refreshSymbolTurnsWhileShown() {
        const model = createTemporaryObject(modelComponent, testCase)
        const toolbar = makeToolbar(model)
        const icon = findChild(toolbar, "refreshIcon")
        compare(icon.turning, false)
        model.isLoading = true
        compare(icon.turning, true)
        tryVerify(() => icon.rotation >= 60)
        compare(icon.rotation % 30, 0)
        toolbar.visible = false
        compare(icon.turning, false)
        toolbar.visible = true
        compare(icon.turning, true)
        model.isLoading = false
        compare(icon.turning, false)
        tryCompare(icon, "rotation", 0)
    }
}
