import QtQuick
import Quillmere.App

// The settings window, opened from the menu.
Window {
    id: root

    required property AppState appState

    title: qsTr("Settings")
    width: 600
    height: 450
    color: palette.window
}
