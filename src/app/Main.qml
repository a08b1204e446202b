import QtQuick
import QtQuick.Controls
import Quillmere.App

// The main window. Its content follows the sign-in; while the board is shown it keeps at
// least 900 × 600 for it.
ApplicationWindow {
    id: window

    required property QuillmereApp app

    readonly property AppState appState: app.appState

    // The board's title while it is shown; the application's name on every other screen.
    property string boardTitle
    title: rootView.showsMainView && boardTitle !== "" ? boardTitle : "Quillmere"
    width: 1200
    height: 800
    minimumWidth: rootView.showsMainView ? 900 : 0
    minimumHeight: rootView.showsMainView ? 600 + menuBar.height : 0

    // Each time the content is shown: the saved frame half a second later, and the checks.
    onVisibleChanged: {
        if (!visible)
            return;
        frameRestore.restart();
        appState.startStartupChecks();
    }
    Component.onCompleted: show()

    // Set once the user chose to quit: closing then goes ahead whatever is under way.
    property bool leaving: false

    // Quitting, or closing the window, while a change is on its way to Jira asks first.
    function requestQuit() {
        if (appState.changesInFlight > 0 && !leaving) {
            quitConfirmation.open();
            return;
        }
        quit();
    }

    function quit() {
        leaving = true;
        Qt.quit();
    }

    onClosing: close => {
        if (leaving || appState.changesInFlight === 0)
            return;
        close.accepted = false;
        quitConfirmation.open();
    }

    // Ctrl+Q from the application's other windows (the create sheet, the settings): the menu's own
    // shortcut serves only this window, and the two never compete. A window with the keyboard
    // focus has an item with it, at least its content; `active` would not do, as it holds while a
    // window over this one has the focus.
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        enabled: window.activeFocusItem === null
        onActivated: window.requestQuit()
    }

    menuBar: AppMenuBar {
        app: window.app
        onSettingsRequested: settingsWindow.openOver(window)
        onQuitRequested: window.requestQuit()
    }

    RootView {
        id: rootView

        anchors.fill: parent
        appState: window.appState
        commands: window.app.commands
    }

    Timer {
        id: frameRestore

        interval: 500
        onTriggered: window.app.restoreWindowFrame(window)
    }

    Connections {
        target: window.app

        function onActivationRequested() {
            window.show();
            window.raise();
            window.requestActivate();
        }
    }

    Connections {
        target: window.appState

        function onSignOutAsked() {
            signOutConfirmation.open();
        }
    }

    LeaveConfirmationDialog {
        id: quitConfirmation
        objectName: "quitConfirmation"

        appState: window.appState
        over: window
        onConfirmed: window.quit()
    }

    LeaveConfirmationDialog {
        id: signOutConfirmation
        objectName: "signOutConfirmation"

        appState: window.appState
        over: window
        signsOut: true
        onConfirmed: {
            close();
            window.appState.signOut();
        }
    }

    UpdateResultDialog {
        updater: window.app.updater
    }

    SettingsWindow {
        id: settingsWindow
        objectName: "settingsWindow"

        appState: window.appState
        analytics: window.app.analytics
    }
}
