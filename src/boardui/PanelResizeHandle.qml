import QtQuick
import Quillmere.BoardUI

// The divider between the board and the detail panel; dragging it sideways sets the panel's
// width, measured from the width the drag began with and kept within the allowed range.
Item {
    id: handle

    // The detail column's width, which decides the allowed range.
    property real columnWidth: 0
    // The width on screen.
    property real width_: 0
    property real widthAtDragStart: -1

    signal widthWritten(real width)

    implicitWidth: 1

    Rectangle {
        anchors.fill: parent
        color: SystemColors.palette.mid
    }

    MouseArea {
        id: grip
        objectName: "resizeGrip"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 8
        height: parent.height
        cursorShape: Qt.SizeHorCursor
        preventStealing: true
        property real pressX: 0

        onPressed: mouse => grip.pressX = grip.mapToGlobal(mouse.x, 0).x
        onPositionChanged: mouse => {
            const translation = grip.mapToGlobal(mouse.x, 0).x - grip.pressX
            if (handle.widthAtDragStart < 0) {
                if (Math.abs(translation) < 1)
                    return
                handle.widthAtDragStart = handle.width_
            }
            handle.widthWritten(BoardFormat.draggedPanelWidth(handle.widthAtDragStart, translation, handle.columnWidth))
        }
        onReleased: handle.widthAtDragStart = -1
        onCanceled: handle.widthAtDragStart = -1
    }
}
