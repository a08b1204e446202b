import QtQuick
import Quillmere.App

// The settings window: a fixed 450 × 550, opened centred over the main window. Its content is
// made each time it opens, so every showing starts fresh (and loads what its tabs need then).
Window {
    id: root

    required property AppState appState
    property AnalyticsClient analytics: null
    readonly property QtObject content: loader.item

    title: qsTr("Settings")
    flags: Qt.Dialog
    width: 450
    height: 550
    minimumWidth: 450
    maximumWidth: 450
    minimumHeight: 550
    maximumHeight: 550
    color: palette.window

    function openOver(host) {
        if (host) {
            root.x = host.x + Math.round((host.width - root.width) / 2);
            root.y = host.y + Math.round((host.height - root.height) / 2);
        }
        root.show();
        root.raise();
        root.requestActivate();
    }

    onVisibleChanged: {
        if (visible)
            loader.setSource("qrc:/qt/qml/Quillmere/Settings/SettingsView.qml", {
                appState: root.appState,
                analytics: root.analytics
            });
        else
            loader.source = "";
    }

    HiddenWindowRelease {
        window: root
    }

    Loader {
        id: loader
        anchors.fill: parent
    }
}
