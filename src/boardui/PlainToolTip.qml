import QtQuick
import QtQuick.Controls

// A tooltip whose text is shown as it is, never as markup: names and messages come from the
// service. It stays within the window, its text wrapped to the window's width and bounded in
// height; the rest scrolls while the pointer rests on the tip.
ToolTip {
    id: tip

    // Whether the pointer is on the tip itself, where a long text is scrolled.
    readonly property bool underPointer: (tip.contentItem as BoundedMessage)?.hovered ?? false

    contentItem: BoundedMessage {
        // The window's room less the tip's own margins and padding; none before it is shown.
        readonly property real roomWidth: Window.width - 2 * Math.max(0, tip.margins) - tip.leftPadding - tip.rightPadding
        readonly property real roomHeight: Window.height - 2 * Math.max(0, tip.margins) - tip.topPadding - tip.bottomPadding

        implicitWidth: roomWidth > 0 ? Math.min(naturalWidth, roomWidth) : naturalWidth
        maximumHeight: roomHeight > 0 ? Math.min(roomHeight, Math.max(120, roomHeight / 3)) : 120
        text: tip.text
        textFormat: Text.PlainText
        color: tip.palette.toolTipText
    }
}
