pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI

// One card of a column or lane: selects on click, drags as an issue transfer item, takes drops
// of other cards (a reorder from its own column, a move from another) and shows the insertion
// line of its list; its menu and keyboard give every move without a mouse.
FocusScope {
    id: root

    required property string issueKey
    // What the card shows of the issue, in the issue's JSON shape.
    required property var issue
    // What the card carries while it is dragged.
    required property var transferItem
    required property string storyPointsText
    // The chosen additional fields' lines.
    required property var additionalFields
    property var settings: null
    property string columnId
    property var fieldDefinitions: ({})
    property bool isSelected: false
    property bool isDragging: false
    property bool isFirstInGroup: false
    property bool isLastInGroup: false
    // The insertion mark of the card's list, shared with the other cards of that list.
    required property DropInsertion dropInsertion

    signal issueSelected(string key)
    signal moveIssue(string key, string direction)
    signal changeStatus(string key, var transition)
    signal copyLink(string key)
    signal loadTransitions(string key, var done)
    signal reorder(var item, string targetKey, bool placeBefore)
    signal crossColumnDrop(var item, string columnId)
    // The card is dragged; the pointer moves in the window at `scenePoint`; the drag is over.
    signal dragStarted()
    signal dragMoved(point scenePoint)
    signal dragEnded()

    readonly property string key: root.issueKey
    // The list's mark goes before its cards when a regroup or another board replaces them.
    readonly property bool marksThisCard: !!root.dropInsertion && root.dropInsertion.names(root.key)
    readonly property bool showInsertionAbove: root.marksThisCard && root.dropInsertion.placeBefore
    readonly property bool showInsertionBelow: root.marksThisCard && !root.dropInsertion.placeBefore

    objectName: "card:" + root.key
    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight
    activeFocusOnTab: true

    // The menu and the drag picture are made when wanted and let go afterwards: a card
    // that is only looked at costs neither.
    // The picture that follows the pointer, from the press to the release.
    property IssueCardDragPreview preview: null
    property IssueCardContextMenu menu: null

    function dropPreview() {
        root.preview?.destroy()
        root.preview = null
    }

    // A card taken off the board mid-drag (a refresh removed it) leaves no picture behind, and
    // the board stops following its drag. The list also keeps cards it no longer shows and hands
    // them to other issues: such a card closes its menu and gives up the focus, which would
    // otherwise act on, or mark, the next issue.
    function letGo() {
        if (root.preview?.Drag.active)
            root.dragEnded()
        root.dropPreview()
        root.menu?.close()
        if (root.activeFocus)
            root.focus = false
    }

    Component.onDestruction: root.letGo()
    onVisibleChanged: {
        if (!root.visible)
            root.letGo()
    }

    function openMenu(x: real, y: real) {
        const menu = contextMenuComponent.createObject(root) as IssueCardContextMenu
        menu.closed.connect(menu.destroy)
        root.menu = menu
        menu.popup(root, x, y)
    }

    Keys.onReturnPressed: root.issueSelected(root.key)
    Keys.onSpacePressed: root.issueSelected(root.key)
    Keys.onMenuPressed: root.openMenu(root.width / 2, root.height / 2)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            root.openMenu(root.width / 2, root.height / 2)
            event.accepted = true
        }
    }

    IssueCardView {
        id: card
        anchors.fill: parent
        issue: root.issue
        storyPointsText: root.storyPointsText
        additionalFields: root.additionalFields
        settings: root.settings
        sourceColumnId: root.columnId
        fieldDefinitions: root.fieldDefinitions
        isSelected: root.isSelected
        isDragging: root.isDragging
        border.color: root.activeFocus ? SystemColors.accent : (root.isSelected ? SystemColors.accent
                                                                               : Qt.alpha(SystemColors.named("gray"), 0.2))
    }

    Rectangle {
        objectName: "insertionAbove"
        visible: root.showInsertionAbove
        x: 4
        y: -5.5
        width: root.width - 8
        height: 3
        radius: 1.5
        color: SystemColors.accent
    }

    Rectangle {
        objectName: "insertionBelow"
        visible: root.showInsertionBelow
        x: 4
        y: root.height - 3 + 5.5
        width: root.width - 8
        height: 3
        radius: 1.5
        color: SystemColors.accent
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        drag.target: root.preview
        drag.threshold: 4
        // A drag that starts on a card moves the card, never the list under it.
        preventStealing: true

        // The preview lives on the window's overlay so it can leave the column's clipped list, and
        // its hot spot stays right under the pointer.
        function placePreview(x: real, y: real) {
            const preview = root.preview
            const point = root.mapToItem(preview.parent, x, y)
            preview.x = point.x - preview.Drag.hotSpot.x
            preview.y = point.y - preview.Drag.hotSpot.y
        }

        onPressed: mouse => {
            if (mouse.button !== Qt.LeftButton)
                return
            // The preview lives on the window's overlay so it can leave the column's clipped
            // list. Its payload is a plain copy: the drop may outlive this card (the move takes
            // it out of its list).
            root.preview?.destroy()
            root.preview = previewComponent.createObject(Overlay.overlay, {
                transferItem: {
                    issueKey: root.transferItem.issueKey,
                    issueId: root.transferItem.issueId,
                    sourceColumnId: root.transferItem.sourceColumnId,
                    currentStatusId: root.transferItem.currentStatusId
                }
            })
            pointer.placePreview(mouse.x, mouse.y)
        }
        onPositionChanged: mouse => {
            if (!pointer.drag.active)
                return
            pointer.placePreview(mouse.x, mouse.y)
            root.dragMoved(root.mapToItem(null, mouse.x, mouse.y))
        }
        onReleased: mouse => {
            if (root.preview?.Drag.active)
                root.preview.Drag.drop()
            root.dropPreview()
        }
        onCanceled: root.dropPreview()
        drag.onActiveChanged: {
            if (pointer.drag.active)
                root.dragStarted()
            else
                root.dragEnded()
        }
        // A right click acts on this card, so it selects it as well.
        onClicked: mouse => {
            root.issueSelected(root.key)
            if (mouse.button === Qt.RightButton)
                root.openMenu(mouse.x, mouse.y)
        }
    }

    Component {
        id: previewComponent
        IssueCardDragPreview {
            objectName: "dragPreview"
            property var transferItem: null
            visible: Drag.active
            issue: root.issue
            width: Math.min(implicitWidth, 320)
            Drag.active: pointer.drag.active
            Drag.dragType: Drag.Internal
            Drag.keys: ["com.quillmere.issue"]
            Drag.supportedActions: Qt.MoveAction
            Drag.hotSpot.x: 12
            Drag.hotSpot.y: height / 2
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["com.quillmere.issue"]

        onEntered: drag => root.dropInsertion.point(root.key, drag.y < root.height * 0.5, drag.source as Item,
                                                    drag.source?.transferItem?.sourceColumnId ?? "")
        onPositionChanged: drag => root.dropInsertion.point(root.key, drag.y < root.height * 0.5,
                                                            drag.source as Item,
                                                            drag.source?.transferItem?.sourceColumnId ?? "")
        onExited: root.dropInsertion.leave(root.key)
        onDropped: drop => {
            root.dropInsertion.clear()
            const placeBefore = drop.y < root.height * 0.5
            const item = drop.source?.transferItem
            if (!item)
                return
            drop.accept(Qt.MoveAction)
            if (item.issueKey === root.key)
                return
            if (item.sourceColumnId === root.columnId)
                root.reorder(item, root.key, placeBefore)
            else
                root.crossColumnDrop(item, root.columnId)
        }
    }

    Component {
        id: contextMenuComponent
        IssueCardContextMenu {
            isFirstInGroup: root.isFirstInGroup
            isLastInGroup: root.isLastInGroup
            onLoadTransitions: done => root.loadTransitions(root.key, done)
            onMove: direction => root.moveIssue(root.key, direction)
            onChangeStatus: transition => root.changeStatus(root.key, transition)
            onCopyLink: root.copyLink(root.key)
        }
    }
}
