pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI

// An indeterminate progress indicator: a ring of eight dots whose bright dot moves on ten times
// a second, only while it runs and is on screen. The style's own indicator redraws at the
// display's rate, which keeps a window drawn without a GPU busy for as long as a board loads.
BusyIndicator {
    id: indicator

    // Moving now: running, and on screen.
    readonly property bool turning: indicator.running && indicator.visible
                                    && indicator.Window.visibility !== Window.Hidden
                                    && indicator.Window.visibility !== Window.Minimized
    // The dot that is brightest.
    property int step: 0

    implicitWidth: 32
    implicitHeight: 32

    contentItem: Item {
        Repeater {
            model: 8
            delegate: Rectangle {
                required property int index

                readonly property real angle: index * Math.PI / 4 - Math.PI / 2
                // The dots behind the bright one fade out.
                readonly property int behind: (indicator.step - index + 8) % 8

                width: indicator.availableWidth / 8
                height: width
                radius: width / 2
                x: indicator.availableWidth / 2 + Math.cos(angle) * (indicator.availableWidth / 2 - width / 2) - width / 2
                y: indicator.availableHeight / 2 + Math.sin(angle) * (indicator.availableHeight / 2 - height / 2) - height / 2
                color: SystemColors.secondary
                opacity: indicator.running ? 1 - behind / 8 : 0
            }
        }
    }

    Timer {
        interval: 100
        repeat: true
        running: indicator.turning
        onTriggered: indicator.step = (indicator.step + 1) % 8
    }
}
