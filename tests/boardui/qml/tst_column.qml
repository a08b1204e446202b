import QtQuick
import QtTest
import Quillmere.BoardUI

TestCase {
    id: testCase
    name: "BoardColumn"
    width: 400
    height: 500
    visible: true
    when: windowShown

    ListModel {
        id: noRows
    }

    Component {
        id: columnComponent
        BoardColumnView {
            columnId: "Doing"
            name: "Doing"
            rows: noRows
            height: 300
        }
    }

    QtObject {
        id: largeText
        property real fontSizeScale: 1.5
    }

    function test_limitColours_data() {
        return [
            {tag: "no limits", count: 5, min: null, max: null, colour: ""},
            {tag: "equal to the maximum", count: 3, min: null, max: 3, colour: ""},
            {tag: "one over the maximum", count: 4, min: null, max: 3, colour: "red"},
            {tag: "maximum zero", count: 1, min: null, max: 0, colour: "red"},
            {tag: "equal to the minimum", count: 2, min: 2, max: null, colour: ""},
            {tag: "empty under its minimum", count: 0, min: 1, max: null, colour: "orange"},
            {tag: "over wins over under", count: 4, min: 6, max: 3, colour: "red"},
        ]
    }

    function test_limitColours(data) {
        const column = createTemporaryObject(columnComponent, testCase, {
            issueCount: data.count, minLimit: data.min, maxLimit: data.max})
        const count = findChild(column, "columnCount")
        compare(count.text, String(data.count))
        const countColour = data.colour ? SystemColors.named(data.colour) : SystemColors.secondary
        const border = Qt.alpha(SystemColors.named(data.colour || "gray"), data.colour ? 0.5 : 0.2)
        compare(String(count.color), String(countColour))
        compare(String(column.border.color), String(border))
        compare(column.border.width, 1)
    }

    // A long column name is cut before the count, never drawn under it, at any font scale and
    // whatever the count's width.
    function test_longNameEndsBeforeTheCount_data() {
        return [
            {tag: "spaced words", name: "Waiting for the customer to answer the second questionnaire", count: 7, settings: null},
            {tag: "one long word", name: "W".repeat(200), count: 1234, settings: null},
            {tag: "larger text", name: "W".repeat(200), count: 88, settings: largeText},
        ]
    }

    function test_longNameEndsBeforeTheCount(data) {
        const column = createTemporaryObject(columnComponent, testCase, {
            name: data.name, issueCount: data.count, minLimit: null, maxLimit: null, settings: data.settings})
        const title = findChild(column, "columnTitle")
        const count = findChild(column, "columnCount")
        tryVerify(() => !isPolishScheduled(title.parent))
        const titleRight = title.mapToItem(column, Math.min(title.width, title.paintedWidth), 0).x
        const badge = count.parent
        const badgeLeft = badge.mapToItem(column, 0, 0).x
        verify(titleRight <= badgeLeft, "the name ends at " + titleRight + ", the count's badge starts at " + badgeLeft)
        verify(badge.width >= count.implicitWidth, "the badge is " + badge.width + " wide for a count of " + count.implicitWidth)
        verify(badge.mapToItem(column, badge.width, 0).x <= column.width, "the badge ends outside the column")
    }

    function test_emptyColumnShowsThePlaceholder() {
        const column = createTemporaryObject(columnComponent, testCase, {issueCount: 0, minLimit: null, maxLimit: null})
        verify(findChild(column, "emptyPlaceholder").visible)
        // The list is built after the column, and stays out of sight while the column is empty.
        tryVerify(() => findChild(column, "laneList") !== null)
        verify(!findChild(column, "laneList").visible)
    }

    function test_fontScaleWidensTheColumn() {
        const column = createTemporaryObject(columnComponent, testCase, {
            issueCount: 0, minLimit: null, maxLimit: null, settings: largeText})
        compare(column.implicitWidth, 420)
    }
}
