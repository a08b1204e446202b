import QtQuick
import Quillmere.BoardUI

// The frame of an attachment viewer: a tool window of 0.7 by 0.8 of the screen, centred, near
// black, titled with the file name, moved by dragging its background and closed by Escape.
Window {
    id: window

    // The attachment in its JSON form.
    required property var attachment
    property QtObject apiClient: null

    default property alias content: body.data

    title: BoardFormat.shownName(window.attachment.filename ?? "")
    flags: Qt.Tool | Qt.WindowStaysOnTopHint
    width: Math.round(Screen.desktopAvailableWidth * 0.7)
    height: Math.round(Screen.desktopAvailableHeight * 0.8)
    x: Screen.virtualX + Math.round((Screen.desktopAvailableWidth - window.width) / 2)
    y: Screen.virtualY + Math.round((Screen.desktopAvailableHeight - window.height) / 2)
    color: Qt.rgba(0, 0, 0, 0.95)

    Shortcut {
        sequences: ["Escape", "Ctrl+."]
        onActivated: window.close()
    }

    Item {
        id: body
        anchors.fill: parent

        DragHandler {
            target: null
            onActiveChanged: if (active) window.startSystemMove()
        }
    }
}
