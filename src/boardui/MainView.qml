import QtQuick
import Quillmere.Board
import Quillmere.BoardUI

// The main window's content while a user is signed in. Each time it comes on screen it builds a
// new main view model (registered in the application state), starts the loads of projects,
// fields, boards and the chosen board, and arms the auto-refresh timer at once.
Item {
    id: main

    // The application state (services, settings, sign-in) and the menu commands.
    required property var appState
    property var commands: null

    property MainViewModel viewModel: null

    Component.onCompleted: {
        main.viewModel = MainViewModelFactory.create(main.appState)
        main.viewModel.startLoadInitialData()
        main.viewModel.setupAutoRefresh()
        content.setSource(Qt.resolvedUrl("MainContent.qml"), {
            viewModel: main.viewModel,
            appState: main.appState,
            commands: main.commands
        })
    }
    Component.onDestruction: {
        if (main.viewModel)
            main.viewModel.stopAutoRefresh()
    }

    Binding {
        target: main.Window.window
        when: main.viewModel !== null && main.Window.window !== null
        property: "boardTitle"
        value: main.viewModel ? BoardFormat.shownName(main.viewModel.windowTitle) : ""
    }

    Loader {
        id: content
        anchors.fill: parent
    }
}
