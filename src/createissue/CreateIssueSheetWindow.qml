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

    property CreateIssueViewModel viewModel: CreateIssueViewModelFactory.create(window.appState, window.projectKey,
                                                                              window)

    title: qsTr("Create Issue")
    width: 600
    height: 700
    minimumWidth: 600
    minimumHeight: 700
    modality: Qt.WindowModal
    flags: Qt.Dialog
    visible: true

    onVisibleChanged: {
        if (!window.visible)
            window.finished()
    }

    // A submission under way finishes first: Jira may be creating the issue.
    onClosing: close => close.accepted = !window.viewModel.isSubmitting

    Connections {
        target: window.viewModel
        function onIssueCreated(issue: var) {
            window.issueCreated(issue)
        }
    }

    Shortcut {
        sequence: "Escape"
        enabled: !window.viewModel.isSubmitting
        onActivated: window.close()
    }

    CreateIssueSheet {
        anchors.fill: parent
        viewModel: window.viewModel
        onDismiss: window.close()
    }
}
