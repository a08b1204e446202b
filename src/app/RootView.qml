import QtQuick
import Quillmere.App
import Quillmere.Auth

// The main window's content: the screen of the current authentication state. It also tells
// the application state when a sign-in completes and when the user signs out, so the REST
// client follows the session.
Item {
    id: root

    required property AppState appState
    required property AppCommands commands

    readonly property OAuthManager authManager: appState.authManager
    readonly property int stateKind: authManager.authState.kind
    readonly property bool showsMainView: stateKind === AuthStateKind.Authenticated
    readonly property string screenName: stateKind === AuthStateKind.SelectingSite ? "siteSelectionView"
                                       : stateKind === AuthStateKind.Authenticated ? "mainView"
                                       : "loginView"
    readonly property QtObject screen: loader.item

    // The state the last change left; the state found at start-up calls nothing.
    property int previousKind: -1

    Component.onCompleted: {
        previousKind = stateKind;
        showScreen();
    }
    onScreenNameChanged: showScreen()

    // Each change of screen replaces the previous one, and its state goes with it.
    function showScreen() {
        if (loader.item && loader.item.objectName === screenName)
            return;
        if (screenName === "siteSelectionView")
            loader.setSource("qrc:/qt/qml/Quillmere/Auth/SiteSelectionView.qml", {
                objectName: screenName,
                authManager: authManager,
                sites: authManager.authState.sites
            });
        else if (screenName === "mainView")
            loader.setSource("qrc:/qt/qml/Quillmere/BoardUI/MainView.qml", {
                objectName: screenName,
                appState: appState,
                commands: commands
            });
        else
            loader.setSource("qrc:/qt/qml/Quillmere/Auth/LoginView.qml", {
                objectName: screenName,
                authManager: authManager,
                startupError: Qt.binding(() => root.appState.startupError)
            });
    }

    Connections {
        target: root.authManager

        function onAuthStateChanged() {
            const kind = root.authManager.authState.kind;
            const previous = root.previousKind;
            root.previousKind = kind;
            if (kind === AuthStateKind.Authenticated
                    && (previous === AuthStateKind.Authenticating || previous === AuthStateKind.SelectingSite))
                root.appState.handleAuthenticated();
            else if (previous === AuthStateKind.Authenticated && kind === AuthStateKind.LoggedOut)
                root.appState.handleLogout();
        }
    }

    Loader {
        id: loader

        anchors.fill: parent
    }
}
