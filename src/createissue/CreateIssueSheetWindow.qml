import QtQuick
import QtQuick.Controls
import Quillmere.App
import Quillmere.CreateIssue

// The create-issue sheet in a window of its own over the main window, resizable but never
// smaller than 600 by 700. Each opening builds a new view model; closing ends it.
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

    title: qsTr("Create Issue")
    width: 600
    height: 700
    minimumWidth: 600
    minimumHeight: 700
    modality: Qt.WindowModal
    flags: Qt.Dialog
    visible: true

    Component.onCompleted: {
        if (!window.viewModel)
            window.viewModel = CreateIssueViewModelFactory.create(window.appState, window.projectKey, window)
        sheet.setSource(Qt.resolvedUrl("CreateIssueSheet.qml"), {viewModel: window.viewModel, focus: true})
    }

    onVisibleChanged: {
        if (!window.visible)
            window.finished()
    }

    // A submission under way finishes first: Jira may be creating the issue.
    onClosing: close => close.accepted = !window.viewModel?.isSubmitting

    Connections {
        target: window.viewModel
        function onIssueCreated(issue: var) {
            window.issueCreated(issue)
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
