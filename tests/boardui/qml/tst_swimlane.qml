import QtQuick
import QtTest
import Quillmere.BoardUI

TestCase {
    id: testCase
    name: "SwimlaneSection"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: laneComponent
        SwimlaneSectionView {
            width: 280
            laneId: "ORB-1"
            isCollapsed: false
        }
    }

    SignalSpy {
        id: toggled
        signalName: "toggleCollapse"
    }

    function test_header_data() {
        return [
            {tag: "epic colour", name: "Offline list", color: "ghx-label-4", dot: "teal"},
            {tag: "unknown colour", name: "Offline list", color: "color_10", dot: "purple"},
            {tag: "no colour", name: "Ann", color: null, dot: null},
        ]
    }

    function test_header(data) {
        const lane = createTemporaryObject(laneComponent, testCase, {name: data.name, color: data.color, issueCount: 12})
        verify(findChild(lane, "laneHeader").visible)
        compare(findChild(lane, "laneCount").text, "12")
        const dot = findChild(lane, "laneDot")
        compare(dot.visible, data.dot !== null)
        if (data.dot)
            compare(String(dot.color), String(SystemColors.named(data.dot)))
    }

    function test_namelessLaneHasNoHeader() {
        const lane = createTemporaryObject(laneComponent, testCase, {name: "", color: null, issueCount: 0})
        verify(!findChild(lane, "laneHeader").visible)
    }

    function test_clickAnywhereOnTheHeaderToggles() {
        const lane = createTemporaryObject(laneComponent, testCase, {name: "Ann", color: null, issueCount: 2})
        toggled.target = lane
        toggled.clear()
        const header = findChild(lane, "laneHeader")
        compare(findChild(lane, "laneChevron").name, "chevron.down")
        mouseClick(header, header.width / 2, header.height / 2)
        compare(toggled.count, 1)
        lane.isCollapsed = true
        compare(findChild(lane, "laneChevron").name, "chevron.right")
    }
}
