import QtQuick
import QtQuick.Controls
import Quillmere.App
import Quillmere.CreateIssue

// The create-issue sheet in a window of its own over the main window, resizable but never
// smaller than 600 by 700. Each opening builds a new view model; closing ends it. The main view
// holds its board still while the sheet is open; the window is not modal, so that the main
// window's menu and its close still reach the application (a modal window blocks both).
ApplicationWindow {
    id: window

    property AppState appState: null
    property string projectKey

    // Told the created issue (as JSON); the board selects and reloads.
    signal issueCreated(var issue)
    // The window was closed.
    signal finished()

    // Made once the window has its project, unless one is given.
    property CreateIssueViewModel viewModel: null
    // A form kept since its sheet closed, shown again with what was typed; the window takes it.
    property CreateIssueViewModel keptForm: null

    title: qsTr("Create Issue")
    width: 600
    height: 700
    minimumWidth: 600
    minimumHeight: 700
    flags: Qt.Dialog
    visible: true

    Component.onCompleted: {
        if (window.keptForm) {
            window.keptForm.shownIn(window)
            window.viewModel = window.keptForm
        }
        if (!window.viewModel)
            window.viewModel = CreateIssueViewModelFactory.create(window.appState, window.projectKey, window)
        sheet.setSource(Qt.resolvedUrl("CreateIssueSheet.qml"), {viewModel: window.viewModel, focus: true})
    }

    // Closed while Jira is creating the issue, the sheet steps aside and the create goes on: the
    // board opens the issue once it is made, and a failure brings the sheet back with what was
    // typed and why.
    property bool steppedAside: false

    onVisibleChanged: {
        if (window.visible || window.steppedAside)
            return
        window.viewModel?.sheetClosed()
        window.finished()
    }

    onClosing: close => {
        if (!window.viewModel?.isSubmitting)
            return
        close.accepted = false
        window.steppedAside = true
        window.hide()
    }

    Connections {
        target: window.viewModel
        function onIssueCreated(issue: var) {
            window.issueCreated(issue)
        }
        function onIssueCreationFinished(created: bool) {
            if (!window.steppedAside)
                return
            window.steppedAside = false
            if (created)
                window.finished()
            else
                window.show()
        }
    }

    // Closes an open popup that has no focus (the calendar) on Escape.
    WindowPopups {
        overlay: sheet.Overlay.overlay
    }

    // Escape closes the sheet from any of its fields, the description's page too. Every popup of
    // the sheet closes on Escape, and Controls holds shortcuts back while one is open, so Escape
    // then closes only the popup.
    Shortcut {
        sequence: "Escape"
        onActivated: {
            if (!window.viewModel.isSubmitting)
                window.close()
        }
    }

    Loader {
        id: sheet
        anchors.fill: parent
        focus: true
    }

    Connections {
        target: sheet.item
        ignoreUnknownSignals: true
        function onDismiss() {
            window.close()
        }
    }
}
