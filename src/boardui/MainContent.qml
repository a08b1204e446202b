import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App
import Quillmere.Board
import Quillmere.BoardUI

// The main view's layout: the sidebar column (pickers and sign-out) beside the detail column,
// which holds the toolbar over the board and, while a card is selected, the detail panel.
Item {
    id: content

    required property MainViewModel viewModel
    // The application state (services, settings, sign-in) and the menu commands.
    required property var appState
    property var commands: null

    readonly property BoardViewModel boardViewModel: content.viewModel.boardViewModel
    readonly property bool sidebarShown: content.appState.settings.sidebarVisible
    // A chosen project counts even when its key is empty; none chosen reads as undefined.
    readonly property bool hasProject: typeof content.viewModel.selectedProjectKey === "string"
    readonly property bool detailShown: content.boardViewModel !== null && !!content.boardViewModel.selectedIssueKey

    // The editors keep what was typed with the issue, also the keys their pages have not told
    // yet, before the panel goes.
    function closeDetail() {
        content.viewModel.issueDetailViewModel.leaveIssue()
        content.boardViewModel.selectedIssueKey = null
    }

    // Whether the keyboard is with `area` or one of its items.
    function holdsFocus(area: Item): bool {
        for (let item = content.Window.activeFocusItem; item; item = item.parent) {
            if (item === area)
                return true
        }
        return false
    }

    function setSidebarShown(shown: bool) {
        content.appState.settings.sidebarVisible = shown
    }

    WindowPopups {
        id: popups
        overlay: content.Overlay.overlay
    }

    // Escape empties the search while the search field has the focus and holds text, else ends
    // the edit open in the detail panel, else closes the panel; while a popup is open it closes
    // only the popup.
    Shortcut {
        readonly property bool clearsSearch: toolbar.searchHasFocus && toolbar.hasSearchText
        sequence: "Escape"
        enabled: (clearsSearch || content.detailShown) && !popups.anyOpen
        onActivated: {
            if (clearsSearch)
                toolbar.clearSearch()
            else if (!(detailPanel.item as IssueDetailPanel)?.endEditing())
                content.closeDetail()
        }
    }

    // A new issue from the create-issue sheet: open it in the detail panel and reload the board.
    function issueCreated(key: string) {
        content.boardViewModel.selectedIssueKey = key
        content.boardViewModel.startRefresh()
    }

    // The create-issue sheet's window, while the "New Issue" flag is up for a chosen project;
    // closing it lowers the flag. The module is loaded by address: it sits above the board's.
    Loader {
        id: createIssueSheet
        readonly property bool wanted: !!content.commands && content.commands.showCreateIssueSheet
                                       && content.hasProject
        // A form brought back by a write notice, for the sheet opened next.
        property QtObject keptForm: null

        function showKept(form: QtObject) {
            createIssueSheet.keptForm = form
            content.commands.showCreateIssueSheet = true
        }

        onWantedChanged: {
            if (wanted)
                setSource("qrc:/qt/qml/Quillmere/CreateIssue/CreateIssueSheetWindow.qml", {
                    appState: content.appState,
                    projectKey: content.viewModel.selectedProjectKey,
                    keptForm: createIssueSheet.keptForm,
                    transientParent: content.Window.window
                })
            else
                setSource("")
            createIssueSheet.keptForm = null
        }

        Connections {
            target: createIssueSheet.item
            ignoreUnknownSignals: true
            function onIssueCreated(issue: var) {
                content.issueCreated(issue.key)
            }
            function onFinished() {
                content.commands.showCreateIssueSheet = false
            }
        }
    }

    // A write found not made after the user turned away from where they made it.
    WriteNoticeDialog {
        notices: content.appState.writeNotices
        canShowForm: !createIssueSheet.wanted && !!content.commands && content.hasProject
        onShowIssue: key => content.boardViewModel.selectedIssueKey = key
        onShowForm: form => createIssueSheet.showKept(form)
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        // Held still while the create-issue sheet is open over it; the menu stays.
        enabled: !createIssueSheet.wanted

        Connections {
            target: content.commands
            ignoreUnknownSignals: true
            function onRefreshBoard() {
                content.viewModel.startRefresh()
            }
            function onFocusSearch() {
                toolbar.focusSearch()
            }
        }

        ColumnLayout {
            objectName: "sidebarColumn"
            visible: content.sidebarShown
            Layout.preferredWidth: 370
            Layout.minimumWidth: 370
            Layout.fillWidth: false
            Layout.fillHeight: true
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 4
                ToolButton {
                    objectName: "hideSidebar"
                    contentItem: SymbolIcon {
                        implicitWidth: 16
                        implicitHeight: 16
                        name: "sidebar.left"
                        color: SystemColors.palette.buttonText
                    }
                    onClicked: content.setSidebarShown(false)
                }
                Item { Layout.fillWidth: true }
                ToolButton {
                    objectName: "signOutButton"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Sign Out")
                    contentItem: SymbolIcon {
                        implicitWidth: 16
                        implicitHeight: 16
                        name: "rectangle.portrait.and.arrow.right"
                        color: SystemColors.palette.buttonText
                    }
                    onClicked: content.appState.requestSignOut()
                }
            }

            SidebarView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                selectedProjectKey: content.viewModel.selectedProjectKey
                selectedBoardId: content.viewModel.selectedBoardId
                projects: content.viewModel.projects
                boards: content.viewModel.boards
                isLoadingProjects: content.viewModel.isLoadingProjects
                isLoadingBoards: content.viewModel.isLoadingBoards
                projectsError: content.viewModel.projectsError
                boardsError: content.viewModel.boardsError
                onRetry: content.viewModel.startRetryFailedLoads()
                onProjectKeyChosen: key => content.viewModel.selectedProjectKey = key
                onBoardIdChosen: id => content.viewModel.selectedBoardId = id
                onProjectSelected: key => content.viewModel.startSelectProject(key)
                onBoardSelected: id => content.viewModel.startSelectBoard(id)
            }
        }

        Rectangle {
            visible: content.sidebarShown
            Layout.fillHeight: true
            implicitWidth: 1
            color: SystemColors.palette.mid
        }

        // The detail column: the toolbar across it, below it the board and, while a card is
        // selected, the detail panel, which so never covers the toolbar.
        ColumnLayout {
            id: detailColumn
            objectName: "detailColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            BoardToolbarView {
                id: toolbar
                Layout.fillWidth: true
                showsSidebarButton: !content.sidebarShown
                onShowSidebar: content.setSidebarShown(true)
                viewModel: content.boardViewModel
                assignableUsers: content.viewModel.assignableUsers
                isLoadingUsers: content.viewModel.isLoadingUsers
                usersError: content.viewModel.usersError
                fieldsError: content.viewModel.fieldsError
                onLoadUsersIfNeeded: content.viewModel.startLoadAssignableUsersIfNeeded()
                canCreateIssue: content.hasProject
                onRefresh: content.viewModel.startRefresh()
                onRetry: content.viewModel.startRetryFailedLoads()
                onNewIssue: {
                    if (content.commands && content.hasProject)
                        content.commands.showCreateIssueSheet = true
                }
                // The settings window belongs to the application's menu bar.
                onOpenSettings: content.Window.window?.menuBar?.settingsRequested()
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: SystemColors.palette.mid
            }

            RowLayout {
                id: boardArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                KanbanBoardView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // The board scrolls sideways, so it yields to the detail panel in a narrow window.
                    Layout.minimumWidth: content.detailShown ? 0 : 500
                    Layout.minimumHeight: 400
                    viewModel: content.boardViewModel
                    settings: content.appState.settings
                    fieldDefinitions: content.viewModel.fieldDefinitions
                    appState: content.appState
                }

                // The panel is made while a card is selected and let go when it closes, with
                // everything its issue's views held. It follows the selection alone, whatever
                // else on screen was hidden or shown before.
                Loader {
                    id: detailPanel
                    // Set from the panel, not bound to it: it decides whether the panel is there.
                    property bool keptForEditors: false
                    active: content.detailShown || detailPanel.keptForEditors
                    visible: content.detailShown
                    Layout.fillHeight: true
                    Layout.preferredWidth: (detailPanel.item as Item)?.implicitWidth ?? 0
                    // qmllint disable unqualified
                    sourceComponent: IssueDetailPanel {
                        columnWidth: detailColumn.width
                        settings: content.appState.settings
                        issueKey: content.boardViewModel.selectedIssueKey ?? ""
                        detailViewModel: content.viewModel.issueDetailViewModel
                        siteUrl: content.appState.siteUrl
                        apiClient: content.appState.apiClient
                        userService: content.appState.userService
                        onClose: content.closeDetail()
                    }
                    // qmllint enable unqualified

                    Connections {
                        target: detailPanel.item as IssueDetailPanel
                        function onReadingLastEditsChanged() {
                            detailPanel.keptForEditors = (detailPanel.item as IssueDetailPanel).readingLastEdits
                        }
                    }
                }
            }
        }
    }

    // A press on the board or the panel takes the keyboard from a control of the sidebar or the
    // toolbar picked with the mouse before, which would take the next key (Up picks another
    // project, Space opens its list) while the user works on the board, and from a text of an
    // issue the press is not on, whose selection it ends. The press goes on to what is under the
    // pointer, and what takes the focus on it (an editor, a field, a text) has it then.
    MouseArea {
        id: pressWatch
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: mouse => {
            const point = pressWatch.mapToItem(boardArea, mouse.x, mouse.y)
            const text = content.Window.activeFocusItem as TextEdit
            const leavesText = !!text && text.readOnly
                               && !text.contains(pressWatch.mapToItem(text, mouse.x, mouse.y))
            if (boardArea.contains(point) && (leavesText || !content.holdsFocus(boardArea)))
                boardArea.forceActiveFocus(Qt.MouseFocusReason)
            mouse.accepted = false
        }
    }
}
