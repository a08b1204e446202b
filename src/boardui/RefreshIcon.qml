import QtQuick
import Quillmere.BoardUI

// The refresh symbol; it turns clockwise once every 0.9 s while the board loads and eases back
// upright when the load ends.
SymbolIcon {
    id: icon

    property bool isRefreshing: false

    name: "arrow.clockwise"
    implicitWidth: 16
    implicitHeight: 16

    RotationAnimator on rotation {
        id: spin
        running: icon.isRefreshing
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
    }

    RotationAnimator {
        id: settle
        target: icon
        to: 0
        duration: 150
        easing.type: Easing.OutQuad
    }

    onIsRefreshingChanged: {
        if (!icon.isRefreshing)
            settle.restart()
    }
}
