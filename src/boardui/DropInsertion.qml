import QtQuick

// Where a dragged card would land among the cards of one list: next to the card with
// `targetKey`, before it or after it. One per column or lane, shared by its cards.
QtObject {
    property bool present: false
    property string targetKey
    property bool placeBefore: false

    function set(key: string, before: bool) {
        targetKey = key
        placeBefore = before
        present = true
    }

    function clear() {
        present = false
        targetKey = ""
    }

    function names(key: string): bool {
        return present && targetKey === key
    }
}
