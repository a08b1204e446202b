import QtQuick
import Quillmere.App
import Quillmere.Auth

// The main window's content: the screen of the current authentication state. The application
// state follows sign-in and sign-out itself, before this view hears of them, so the main view
// always finds the REST client pointed at the chosen site.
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

    Component.onCompleted: showScreen()
    onScreenNameChanged: showScreen()

    // Each change of screen replaces the previous one, and its state goes with it.
    function showScreen() {
        if (loader.item && loader.item.objectName === screenName)
            return;
        if (screenName === "siteSelectionView")
            loader.setSource("qrc:/qt/qml/Quillmere/Auth/SiteSelectionView.qml", {
                objectName: screenName,
                authManager: authManager,
                sites: authManager.authState.sites,
                signOutAsked: true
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

    Loader {
        id: loader

        anchors.fill: parent
    }

    // The site list's Cancel signs out as Sign Out does.
    Connections {
        target: loader.item
        ignoreUnknownSignals: true

        function onCancelled() {
            root.appState.requestSignOut();
        }
    }
}
