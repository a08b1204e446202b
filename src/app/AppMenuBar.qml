import QtQuick
import QtQuick.Controls
import Quillmere.App
import Quillmere.Auth

// The main window's menus. Shortcuts are spelled out: the standard keys differ on Linux
// (StandardKey.Refresh is F5 here).
MenuBar {
    id: root

    required property QuillmereApp app

    readonly property AppState appState: app.appState
    readonly property bool authenticated: appState.authManager.authState.kind === AuthStateKind.Authenticated

    signal settingsRequested()
    signal quitRequested()

    Menu {
        title: qsTr("&File")
        delegate: PlainMenuItem {}

        Action {
            objectName: "newIssueAction"
            text: qsTr("New Issue")
            shortcut: "Ctrl+N"
            // A chosen project counts even when its key is empty; none chosen reads as undefined.
            enabled: root.authenticated && typeof root.appState.settings.selectedProjectKey === "string"
            onTriggered: root.app.commands.showCreateIssueSheet = true
        }

        MenuSeparator {}

        Action {
            text: qsTr("Settings…")
            shortcut: "Ctrl+,"
            onTriggered: root.settingsRequested()
        }

        MenuSeparator {}

        Action {
            objectName: "quitAction"
            text: qsTr("Quit")
            shortcut: "Ctrl+Q"
            onTriggered: root.quitRequested()
        }
    }

    Menu {
        title: qsTr("&View")
        delegate: PlainMenuItem {}

        Action {
            objectName: "toggleSidebarAction"
            text: root.appState.settings.sidebarVisible ? qsTr("Hide Sidebar") : qsTr("Show Sidebar")
            shortcut: "Ctrl+Alt+S"
            enabled: root.authenticated
            onTriggered: root.appState.settings.sidebarVisible = !root.appState.settings.sidebarVisible
        }

        MenuSeparator {}

        Action {
            objectName: "refreshBoardAction"
            text: qsTr("Refresh Board")
            shortcut: "Ctrl+R"
            enabled: root.authenticated
            onTriggered: root.app.commands.refreshBoard()
        }

        Action {
            objectName: "focusSearchAction"
            text: qsTr("Focus Search")
            shortcut: "Ctrl+F"
            enabled: root.authenticated
            onTriggered: root.app.commands.focusSearch()
        }
    }

    Menu {
        title: qsTr("&Help")
        delegate: PlainMenuItem {}

        Action {
            objectName: "checkForUpdatesAction"
            text: qsTr("Check for Updates…")
            enabled: root.app.updater.canCheckForUpdates
            onTriggered: root.app.updater.checkForUpdates()
        }
    }
}
