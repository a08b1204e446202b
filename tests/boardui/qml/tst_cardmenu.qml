import QtQuick
import QtTest
import Quillmere.BoardUI

TestCase {
    id: testCase
    name: "CardContextMenu"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: menuComponent
        IssueCardContextMenu {}
    }

    SignalSpy {
        id: moveSpy
        signalName: "move"
    }

    // The visible entries of a menu, by their text.
    function entries(menu) {
        const texts = []
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            if (item.text !== undefined)
                texts.push(item.subMenu ? item.subMenu.title : item.text)
        }
        return texts
    }

    function openMenu(properties) {
        const menu = createTemporaryObject(menuComponent, testCase, properties)
        menu.popup(testCase, 10, 10)
        tryCompare(menu, "opened", true)
        return menu
    }

    function test_moveEntries_data() {
        return [
            {tag: "first of several", first: true, last: false, moves: ["Down", "To the bottom"]},
            {tag: "last of several", first: false, last: true, moves: ["To the top", "Up"]},
            {tag: "in the middle", first: false, last: false, moves: ["To the top", "Up", "Down", "To the bottom"]},
            {tag: "alone", first: true, last: true, moves: null},
        ]
    }

    function test_moveEntries(data) {
        const menu = openMenu({isFirstInGroup: data.first, isLastInGroup: data.last})
        if (data.moves === null) {
            compare(entries(menu), ["Change status", "Copy link"])
            return
        }
        compare(entries(menu), ["Move work item", "Change status", "Copy link"])
        compare(entries(menu.menuAt(0)), data.moves)
    }

    function test_chosenMoveIsReported() {
        const menu = openMenu({isFirstInGroup: false, isLastInGroup: false})
        moveSpy.target = menu
        moveSpy.clear()
        const moves = menu.menuAt(0)
        moves.itemAt(2).triggered()
        compare(moveSpy.count, 1)
        compare(moveSpy.signalArguments[0][0], "down")
    }

    function test_statusEntries_data() {
        const transition = (id, to) => ({id: id, name: "Go " + id, to: {id: to, name: to}})
        return [
            {tag: "no transitions", answer: [], shown: ["No available transitions"]},
            {tag: "named by the target status", answer: [transition("31", "In Progress"), transition("51", "Done")],
             shown: ["In Progress", "Done"]},
            {tag: "two to the same status", answer: [transition("31", "Done"), transition("51", "Done")],
             shown: ["Done", "Done"]},
        ]
    }

    function test_statusEntries(data) {
        const menu = openMenu({isFirstInGroup: true, isLastInGroup: true})
        let pending = null
        menu.loadTransitions.connect(done => pending = done)
        const statusMenu = menu.menuAt(0)
        statusMenu.aboutToShow()
        verify(pending !== null)
        compare(entries(statusMenu), ["Loading…"])
        pending(data.answer)
        compare(entries(statusMenu), data.shown)
    }

    function test_eachOpeningLoadsAgain() {
        const menu = openMenu({isFirstInGroup: true, isLastInGroup: true})
        let requests = 0
        menu.loadTransitions.connect(done => { ++requests; done([]) })
        const statusMenu = menu.menuAt(0)
        statusMenu.aboutToShow()
        statusMenu.aboutToShow()
        compare(requests, 2)
    }
}
