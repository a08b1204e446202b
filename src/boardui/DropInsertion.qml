import QtQuick

// Where a dragged card would land among the cards of one list: next to the card with
// `targetKey`, before it or after it. One per column or lane, shared by its cards.
QtObject {
    property bool present: false
    property string targetKey
    property bool placeBefore: false
    // What is dragged. It turns null when the drag's picture goes without a drop (its card left
    // the board mid-drag), and the mark goes with it.
    property Item dragSource: null

    function set(key: string, before: bool, source: Item) {
        targetKey = key
        placeBefore = before
        dragSource = source
        present = true
    }

    function clear() {
        present = false
        targetKey = ""
        dragSource = null
    }

    function names(key: string): bool {
        return present && dragSource !== null && targetKey === key
    }
}
