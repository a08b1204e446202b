import QtQuick

// Where a dragged card would land among the cards of one list: next to the card with
// `targetKey`, before it or after it. One per column or lane, shared by its cards.
QtObject {
    // The list's column, and the card that a card from another column comes to rest after
    // (empty: the list shows no mark for it).
    property string columnId
    property string landingKey
    property bool present: false
    property string targetKey
    property bool placeBefore: false
    // What is dragged. It turns null when the drag's picture goes without a drop (its card left
    // the board mid-drag), and the mark goes with it.
    property Item dragSource: null
    // Who set the mark: a card's key, or "" for the list itself. Only its leaving clears it.
    property string setBy

    function set(key: string, before: bool, source: Item) {
        targetKey = key
        placeBefore = before
        dragSource = source
        present = true
    }

    // The pointer, dragging a card of the column `sourceColumnId`, over the card `key` (empty:
    // over the list around the cards), on its upper half or not. A card of this column lands next
    // to that card; a card from another column always lands at the end, and the mark says so.
    function point(key: string, upperHalf: bool, source: Item, sourceColumnId: string) {
        setBy = key
        if (sourceColumnId !== "" && sourceColumnId !== columnId) {
            if (landingKey === "")
                clear()
            else
                set(landingKey, false, source)
        } else if (key !== "") {
            set(key, upperHalf, source)
        } else {
            clear()
        }
    }

    // The pointer left what `key` names (as in point()).
    function leave(key: string) {
        if (present && setBy === key)
            clear()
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
