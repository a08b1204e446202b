pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere.App
import Quillmere.BoardUI

// The card's menu: move within its list, change the status through one of the issue's
// transitions (loaded each time the submenu opens) and copy the issue's link.
Menu {
    id: contextMenu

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
    readonly property bool offersMove: !(contextMenu.isFirstInGroup && contextMenu.isLastInGroup)

    function reloadTransitions() {
        contextMenu.isLoadingTransitions = true
        contextMenu.loadTransitions(list => {
            contextMenu.transitions = list
            contextMenu.isLoadingTransitions = false
        })
    }

    // Entries that do not apply are left out, never shown disabled.
    function arrange() {
        const hasMove = contextMenu.menuAt(0) === moveMenu
        if (contextMenu.offersMove && !hasMove)
            contextMenu.insertMenu(0, moveMenu)
        else if (!contextMenu.offersMove && hasMove)
            contextMenu.takeMenu(0)
    }

    onAboutToShow: contextMenu.arrange()

    Menu {
        id: moveMenu
        objectName: "moveMenu"
        title: qsTr("Move work item")

        Instantiator {
            model: [
                ...(contextMenu.isFirstInGroup ? [] : [{text: qsTr("To the top"), direction: "top"},
                                                       {text: qsTr("Up"), direction: "up"}]),
                ...(contextMenu.isLastInGroup ? [] : [{text: qsTr("Down"), direction: "down"},
                                                      {text: qsTr("To the bottom"), direction: "bottom"}])
            ]
            delegate: PlainMenuItem {
                required property var modelData
                text: modelData.text
                onTriggered: contextMenu.move(modelData.direction)
            }
            onObjectAdded: (index, object) => moveMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => moveMenu.removeItem(object)
        }
    }

    Menu {
        id: statusMenu
        objectName: "statusMenu"
        title: qsTr("Change status")

        onAboutToShow: contextMenu.reloadTransitions()

        // While loading, and when there is nothing to offer, one line of text stands alone.
        Instantiator {
            model: contextMenu.isLoadingTransitions ? [qsTr("Loading…")]
                 : contextMenu.transitions.length === 0 ? [qsTr("No available transitions")] : []
            delegate: PlainMenuItem {
                required property string modelData
                text: modelData
                enabled: false
            }
            onObjectAdded: (index, object) => statusMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => statusMenu.removeItem(object)
        }
        Instantiator {
            model: contextMenu.isLoadingTransitions ? [] : contextMenu.transitions
            delegate: PlainMenuItem {
                required property var modelData
                text: BoardFormat.shownName(modelData.to?.name ?? "")
                onTriggered: contextMenu.changeStatus(modelData)
            }
            onObjectAdded: (index, object) => statusMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => statusMenu.removeItem(object)
        }
    }

    MenuSeparator {}
    PlainMenuItem {
        text: qsTr("Copy link")
        onTriggered: contextMenu.copyLink()
    }
}
