import QtQuick
import QtTest
import Quillmere.BoardUI

TestCase {
    id: testCase
    name: "PanelResizeHandle"
    width: 600
    height: 300
    visible: true
    when: windowShown

    Component {
        id: handleComponent
        PanelResizeHandle {
            x: 300
            height: 200
            columnWidth: 1200
        }
    }

    SignalSpy {
        id: written
        signalName: "widthWritten"
    }

    // Each change of one drag counts from the width the drag began with.
    function test_dragCountsFromItsStart() {
        const handle = createTemporaryObject(handleComponent, testCase, {width_: 520})
        written.target = handle
        written.clear()
        const grip = findChild(handle, "resizeGrip")
        mousePress(grip, 4, 50)
        mouseMove(grip, 4 - 50, 50)
        handle.width_ = 570
        mouseMove(grip, 4 - 100, 50)
        mouseRelease(grip, 4 - 100, 50)
        compare(written.signalArguments.map(args => args[0]), [570, 620])
        compare(handle.widthAtDragStart, -1)

        written.clear()
        mousePress(grip, 4, 50)
        mouseMove(grip, 4 + 400, 50)
        mouseRelease(grip, 4 + 400, 50)
        compare(written.signalArguments.map(args => args[0]), [380])
    }
}
