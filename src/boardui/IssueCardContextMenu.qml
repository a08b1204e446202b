pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// The card's menu: move within its list, change the status through one of the issue's
// transitions (loaded each time the submenu opens) and copy the issue's link.
Menu {
    id: menu

    property bool isFirstInGroup: false
    property bool isLastInGroup: false
    property var transitions: []
    property bool isLoadingTransitions: false

    signal move(string direction)
    signal changeStatus(var transition)
    signal copyLink()
    // Asks for the issue's transitions; the answer goes to `done(list)`.
    signal loadTransitions(var done)

    // A card alone in its list has nothing to move past.
    readonly property bool offersMove: !(menu.isFirstInGroup && menu.isLastInGroup)

    function reloadTransitions() {
        menu.isLoadingTransitions = true
        menu.loadTransitions(list => {
            menu.transitions = list
            menu.isLoadingTransitions = false
        })
    }

    // Entries that do not apply are left out, never shown disabled.
    function arrange() {
        const hasMove = menu.menuAt(0) === moveMenu
        if (menu.offersMove && !hasMove)
            menu.insertMenu(0, moveMenu)
        else if (!menu.offersMove && hasMove)
            menu.takeMenu(0)
    }

    onAboutToShow: menu.arrange()

    Menu {
        id: moveMenu
        objectName: "moveMenu"
        title: qsTr("Move work item")

        MenuItem {
            text: qsTr("To the top")
            visible: !menu.isFirstInGroup
            height: visible ? implicitHeight : 0
            onTriggered: menu.move("top")
        }
        MenuItem {
            text: qsTr("Up")
            visible: !menu.isFirstInGroup
            height: visible ? implicitHeight : 0
            onTriggered: menu.move("up")
        }
        MenuItem {
            text: qsTr("Down")
            visible: !menu.isLastInGroup
            height: visible ? implicitHeight : 0
            onTriggered: menu.move("down")
        }
        MenuItem {
            text: qsTr("To the bottom")
            visible: !menu.isLastInGroup
            height: visible ? implicitHeight : 0
            onTriggered: menu.move("bottom")
        }
    }

    Menu {
        id: statusMenu
        objectName: "statusMenu"
        title: qsTr("Change status")

        onAboutToShow: menu.reloadTransitions()

        MenuItem {
            text: menu.isLoadingTransitions ? qsTr("Loading…") : qsTr("No available transitions")
            enabled: false
            visible: menu.isLoadingTransitions || menu.transitions.length === 0
            height: visible ? implicitHeight : 0
        }
        Instantiator {
            model: menu.isLoadingTransitions ? [] : menu.transitions
            delegate: MenuItem {
                required property var modelData
                text: modelData.to?.name ?? ""
                onTriggered: menu.changeStatus(modelData)
            }
            onObjectAdded: (index, object) => statusMenu.insertItem(index + 1, object)
            onObjectRemoved: (index, object) => statusMenu.removeItem(object)
        }
    }

    MenuSeparator {}
    MenuItem {
        text: qsTr("Copy link")
        onTriggered: menu.copyLink()
    }
}
