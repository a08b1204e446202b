pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// The sidebar: a "Project" section with the project picker and, once a project is chosen, a
// "Board" section with the board picker. A pick writes the choice, then reports it.
Pane {
    id: sidebar

    property var selectedProjectKey: null
    property var selectedBoardId: null
    property var projects: []
    property var boards: []
    property bool isLoadingProjects: false
    property bool isLoadingBoards: false
    // Why the last load of the list failed; empty while it has not.
    property string projectsError
    property string boardsError

    signal projectKeyChosen(var key)
    signal boardIdChosen(var id)
    signal projectSelected(string key)
    signal boardSelected(int id)
    signal retry()

    readonly property bool hasProject: sidebar.selectedProjectKey !== null && sidebar.selectedProjectKey !== undefined
    readonly property bool virtualBoard: sidebar.boards.length === 1 && sidebar.boards[0].id === -1

    padding: 12

    component SectionHeader: RowLayout {
        id: header
        property string title
        property string symbol
        spacing: 6
        SymbolIcon {
            implicitWidth: 14
            implicitHeight: 14
            name: header.symbol
            color: SystemColors.secondary
        }
        Text {
            textFormat: Text.PlainText
            text: header.title
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: SystemColors.secondary
        }
    }

    component LoadingRow: RowLayout {
        id: loading
        property string text
        BusyIndicator {
            running: loading.visible
            implicitWidth: 24
            implicitHeight: 24
        }
        Text {
            textFormat: Text.PlainText
            text: loading.text
            color: SystemColors.secondary
        }
    }

    component ProjectAvatar: Item {
        id: projectAvatar
        property var project: null
        implicitWidth: 16
        implicitHeight: 16
        SymbolIcon {
            anchors.fill: parent
            visible: !picture.ready
            name: "folder"
            color: SystemColors.secondary
        }
        RemoteImage {
            id: picture
            anchors.fill: parent
            fill: true
            source: projectAvatar.project?.avatarUrls?.["24x24"] ?? ""
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

        SectionHeader {
            title: qsTr("Project")
            symbol: "folder"
        }
        LoadingRow {
            objectName: "loadingProjects"
            visible: sidebar.isLoadingProjects
            text: qsTr("Loading projects...")
        }
        LoadFailureRow {
            objectName: "projectsFailure"
            Layout.fillWidth: true
            visible: !sidebar.isLoadingProjects && sidebar.projectsError !== ""
            headline: qsTr("Could not load projects")
            message: sidebar.projectsError
            onRetry: sidebar.retry()
        }
        Text {
            objectName: "noProjects"
            visible: !sidebar.isLoadingProjects && sidebar.projectsError === "" && sidebar.projects.length === 0
            text: qsTr("No projects available")
            color: SystemColors.secondary
        }
        ComboBox {
            id: projectPicker
            objectName: "projectPicker"
            visible: !sidebar.isLoadingProjects && sidebar.projects.length > 0
            Layout.fillWidth: true
            model: [null, ...sidebar.projects]
            currentIndex: Math.max(0, sidebar.projects.findIndex(project => project.key === sidebar.selectedProjectKey) + 1)
            displayText: currentIndex > 0 ? BoardFormat.shownName(sidebar.projects[currentIndex - 1].name) + " (" + BoardFormat.shownName(sidebar.projects[currentIndex - 1].key) + ")"
                                          : qsTr("Select a project...")
            contentItem: ChosenNameText {
                control: projectPicker
            }
            delegate: ItemDelegate {
                id: projectOption
                required property var modelData
                required property int index
                width: projectPicker.width
                highlighted: projectPicker.highlightedIndex === index
                contentItem: RowLayout {
                    ProjectAvatar {
                        visible: projectOption.modelData !== null
                        project: projectOption.modelData
                    }
                    Text {
                        Layout.fillWidth: true
                        text: projectOption.modelData ? BoardFormat.shownName(projectOption.modelData.name) + " (" + BoardFormat.shownName(projectOption.modelData.key) + ")"
                                                      : qsTr("Select a project...")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: SystemColors.palette.windowText
                    }
                }
            }
            onActivated: index => {
                const key = index > 0 ? sidebar.projects[index - 1].key : null
                if (key === sidebar.selectedProjectKey)
                    return
                sidebar.projectKeyChosen(key)
                if (key !== null)
                    sidebar.projectSelected(key)
            }
        }

        SectionHeader {
            visible: sidebar.hasProject
            Layout.topMargin: 12
            title: qsTr("Board")
            symbol: "rectangle.3.group"
        }
        LoadingRow {
            objectName: "loadingBoards"
            visible: sidebar.hasProject && sidebar.isLoadingBoards
            text: qsTr("Loading boards...")
        }
        LoadFailureRow {
            objectName: "boardsFailure"
            Layout.fillWidth: true
            visible: sidebar.hasProject && !sidebar.isLoadingBoards && sidebar.boardsError !== ""
            headline: qsTr("Could not load boards")
            message: sidebar.boardsError
            onRetry: sidebar.retry()
        }
        Text {
            objectName: "noBoards"
            visible: sidebar.hasProject && !sidebar.isLoadingBoards && sidebar.boardsError === "" && sidebar.boards.length === 0
            text: qsTr("No boards for this project")
            color: SystemColors.secondary
        }
        RowLayout {
            objectName: "virtualBoard"
            visible: sidebar.hasProject && !sidebar.isLoadingBoards && sidebar.virtualBoard
            SymbolIcon {
                implicitWidth: 16
                implicitHeight: 16
                name: "rectangle.3.group"
                color: SystemColors.secondary
            }
            Text {
                text: sidebar.virtualBoard ? BoardFormat.shownName(sidebar.boards[0].name) : ""
                textFormat: Text.PlainText
                color: SystemColors.secondary
            }
        }
        ComboBox {
            id: boardPicker
            objectName: "boardPicker"
            visible: sidebar.hasProject && !sidebar.isLoadingBoards && sidebar.boards.length > 0 && !sidebar.virtualBoard
            Layout.fillWidth: true
            model: [null, ...sidebar.boards]
            currentIndex: Math.max(0, sidebar.boards.findIndex(board => board.id === sidebar.selectedBoardId) + 1)
            displayText: currentIndex > 0 ? BoardFormat.shownName(sidebar.boards[currentIndex - 1].name) : qsTr("Select a board...")
            contentItem: ChosenNameText {
                control: boardPicker
            }
            delegate: ItemDelegate {
                id: boardOption
                required property var modelData
                required property int index
                width: boardPicker.width
                highlighted: boardPicker.highlightedIndex === index
                contentItem: RowLayout {
                    SymbolIcon {
                        visible: boardOption.modelData !== null
                        implicitWidth: 16
                        implicitHeight: 16
                        name: boardOption.modelData ? BoardFormat.boardTypeSymbol(boardOption.modelData.type) : ""
                        color: SystemColors.secondary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: boardOption.modelData ? BoardFormat.shownName(boardOption.modelData.name) : qsTr("Select a board...")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: SystemColors.palette.windowText
                    }
                }
            }
            onActivated: index => {
                const id = index > 0 ? sidebar.boards[index - 1].id : null
                if (id === sidebar.selectedBoardId)
                    return
                sidebar.boardIdChosen(id)
                if (id !== null)
                    sidebar.boardSelected(id)
            }
        }
    }
}
