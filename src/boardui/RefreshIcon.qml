import QtQuick
import Quillmere.BoardUI

// The refresh symbol; it turns clockwise once every 0.9 s while the board loads and eases back
// upright when the load ends. It turns in twelve steps of 30°, about thirteen frames a second
// rather than one per display refresh, and not at all while it is out of sight: a window drawn
// without a GPU then stays nearly idle through a long load.
SymbolIcon {
    id: icon

    property bool isRefreshing: false
    // Turning now: loading, and on screen.
    readonly property bool turning: icon.isRefreshing && icon.visible && icon.Window.visibility !== Window.Hidden
                                    && icon.Window.visibility !== Window.Minimized

    name: "arrow.clockwise"
    implicitWidth: 16
    implicitHeight: 16

    Timer {
        interval: 75
        repeat: true
        running: icon.turning
        onTriggered: icon.rotation = (icon.rotation + 30) % 360
    }

    RotationAnimator {
        id: settle
        target: icon
        to: 0
        duration: 150
        easing.type: Easing.OutQuad
    }

    onIsRefreshingChanged: {
        settle.stop()
        if (icon.isRefreshing)
            icon.rotation = 0
        else
            settle.restart()
    }
}
