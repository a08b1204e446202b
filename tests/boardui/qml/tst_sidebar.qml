import QtQuick
import QtTest
import Quillmere.BoardUI

TestCase {
    id: testCase
    name: "Sidebar"
    width: 400
    height: 500
    visible: true
    when: windowShown

    Component {
        id: sidebarComponent
        SidebarView {
            width: 370
            height: 500
        }
    }

    readonly property var projects: [{id: "1", key: "ORB", name: "Orbelle App", avatarUrls: {}},
                                     {id: "2", key: "NOVA", name: "Nova Sync", avatarUrls: {}}]

    function shown(sidebar) {
        return ["loadingProjects", "noProjects", "projectPicker", "loadingBoards", "noBoards", "virtualBoard",
                "boardPicker"].filter(name => findChild(sidebar, name).visible)
    }

    function test_states_data() {
        const board = (id, type) => ({id: id, name: "Board " + id, type: type})
        return [
            {tag: "no project chosen", key: null, projects: projects, boards: [], loadingProjects: false,
             loadingBoards: false, shown: ["projectPicker"]},
            {tag: "projects loading", key: "ORB", projects: [], boards: [], loadingProjects: true,
             loadingBoards: true, shown: ["loadingProjects", "loadingBoards"]},
            {tag: "no projects", key: null, projects: [], boards: [], loadingProjects: false,
             loadingBoards: false, shown: ["noProjects"]},
            {tag: "boards not requested yet", key: "ORB", projects: projects, boards: [], loadingProjects: false,
             loadingBoards: false, shown: ["projectPicker", "noBoards"]},
            {tag: "virtual board", key: "ORB", projects: projects, boards: [board(-1, "kanban")],
             loadingProjects: false, loadingBoards: false, shown: ["projectPicker", "virtualBoard"]},
            {tag: "one real board", key: "ORB", projects: projects, boards: [board(4, "scrum")],
             loadingProjects: false, loadingBoards: false, shown: ["projectPicker", "boardPicker"]},
        ]
    }

    function test_states(data) {
        const sidebar = createTemporaryObject(sidebarComponent, testCase, {
            selectedProjectKey: data.key, projects: data.projects, boards: data.boards,
            isLoadingProjects: data.loadingProjects, isLoadingBoards: data.loadingBoards})
        compare(shown(sidebar), data.shown)
    }

    SignalSpy {
        id: chosen
        signalName: "projectKeyChosen"
    }

    SignalSpy {
        id: selected
        signalName: "projectSelected"
    }

    function test_pickingAProject() {
        const sidebar = createTemporaryObject(sidebarComponent, testCase, {selectedProjectKey: "ORB", projects: projects})
        chosen.target = sidebar
        selected.target = sidebar
        chosen.clear()
        selected.clear()
        const picker = findChild(sidebar, "projectPicker")
        compare(picker.displayText, "Orbelle App (ORB)")
        picker.activated(1)
        compare(chosen.count, 0)
        picker.activated(2)
        compare(chosen.signalArguments[0][0], "NOVA")
        compare(selected.signalArguments[0][0], "NOVA")
        sidebar.selectedProjectKey = "NOVA"
        picker.activated(0)
        compare(chosen.signalArguments[1][0], null)
        compare(selected.count, 1)
    }
}
