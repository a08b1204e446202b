import QtQuick
import Quillmere.BoardUI

// The frame of an issue's rich-text editor (the comment box, the description's editor), as its
// EditorSlot knows it: the issue it belongs to and whether it still has work of its own.
Rectangle {
    id: frame

    // The issue the editor belongs to; for good once it is retired.
    property string issueKey
    // Out of sight, finishing its work for its issue: it takes nothing of the issue shown.
    property bool retired: false
    // Retired, or in a panel closed while its work goes on: what it has to say of that work is
    // said where the user is.
    readonly property bool outOfSight: frame.retired || !frame.visible
    // Something of its own is under way: its page is read once more, or a send waits for it.
    property bool busy: false
    // An editor retired earlier for the same issue is still at work: what it reads comes first,
    // and what this one holds follows once it is done.
    property bool followsEarlier: false
    // Its page was given up on: the box is a plain picture of its text, for its issue only.
    property bool pageGivenUp: false
    // How tall the notice under its text is: the slot grows by it, so the text keeps its room.
    property real noticeHeight: 0

    radius: 8
    color: SystemColors.palette.base
    border.width: 1
    border.color: SystemColors.palette.mid
    clip: true

    // Retired, it goes once its work is done: from the event loop, never from within what its
    // page just told.
    onBusyChanged: {
        if (frame.retired && !frame.busy)
            doneLater.start()
    }
    Timer {
        id: doneLater
        interval: 0
        onTriggered: {
            if (!frame.retired || frame.busy)
                return
            frame.parent = null
            frame.destroy()
        }
    }
}
