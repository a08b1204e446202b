pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI

// The rows of one column, lane headers and cards one after the other, each built as it scrolls
// into view. Every card action goes to the column.
ListView {
    id: list

    required property BoardColumnView column
    // The insertion mark that the column's cards share.
    required property DropInsertion insertion

    objectName: "laneList"
    clip: true
    spacing: 8
    topMargin: 12
    bottomMargin: 12
    boundsBehavior: Flickable.StopAtBounds
    // The rows just past the edges are built ahead, so scrolling shows no gap.
    cacheBuffer: 200
    reuseItems: true
    // No row is current until a drag holds one.
    currentIndex: -1
    model: list.column.rows
    // A long column shows where the view is in it and lets the user jump.
    ScrollBar.vertical: ScrollBar {
        objectName: "columnScrollBar"
        policy: ScrollBar.AsNeeded
    }
    // One row: a lane's header or a card, only the one it is built.
    delegate: Column {
        id: row

        required property int index
        required property string rowKind
        required property string laneId
        required property string name
        required property var color
        required property int issueCount
        required property bool isCollapsed
        required property string issueKey
        required property var issue
        required property var transferItem
        required property string storyPointsText
        required property var additionalFields
        required property bool isFirstInGroup
        required property bool isLastInGroup

        x: 12
        width: ListView.view.width - 24
        // The list keeps the rows it stops showing for the rows that come next, and only stops
        // drawing them: hidden here meanwhile, so the card lets go of its menu, its drag and the
        // focus.
        ListView.onPooled: row.visible = false
        ListView.onReused: row.visible = true

        Repeater {
            model: row.rowKind === "lane" ? 1 : 0
            delegate: SwimlaneSectionView {
                width: row.width
                // Lanes stand further apart than the cards within them.
                topPadding: row.index > 0 ? 4 : 0
                laneId: row.laneId
                name: row.name
                color: row.color
                issueCount: row.issueCount
                isCollapsed: row.isCollapsed
                settings: list.column.settings
                onToggleCollapse: list.column.toggleSwimlane(row.laneId)
            }
        }

        // Every row holds a card, hidden on a lane's header: a row the list hands from one kind
        // to the other, or empties on a reset, keeps its card instead of building it again.
        ReorderableIssueCard {
            id: cardItem
            visible: row.rowKind === "card"
            width: row.width
            issueKey: row.issueKey
            issue: row.issue
            transferItem: row.transferItem
            storyPointsText: row.storyPointsText
            additionalFields: row.additionalFields
            settings: list.column.settings
            columnId: list.column.columnId
            fieldDefinitions: list.column.fieldDefinitions
            // Read through the card itself: these change while a row is being let go.
            isSelected: list.column.selectedIssueKey === cardItem.issueKey
            isDragging: list.column.draggingIssueKey === cardItem.issueKey
            isFirstInGroup: row.isFirstInGroup
            isLastInGroup: row.isLastInGroup
            dropInsertion: list.insertion
            onLoadTransitions: (key, done) => list.column.loadTransitions(key, done)
            onIssueSelected: key => list.column.issueSelected(key)
            onMoveIssue: (key, direction) => list.column.moveIssue(key, direction)
            onChangeStatus: (key, transition) => list.column.changeStatus(key, transition)
            onCopyLink: key => list.column.copyLink(key)
            onReorder: (item, targetKey, placeBefore) => list.column.reorder(item, targetKey, placeBefore)
            onCrossColumnDrop: (item, columnId) => list.column.issueDrop(item, columnId)
            // The list keeps its current row built, also out of sight: the dragged
            // card holds the pointer until the drop.
            onDragStarted: list.currentIndex = row.index
            onDragMoved: point => list.column.dragMoved(point)
            onDragEnded: {
                // Not at once: the drag may end because the list is taking the row away.
                releaseDraggedRow.start()
                list.column.dragEnded()
            }
        }
    }

    // Rows that replace the ones shown (a regroup, a search) are shown from the top of the column.
    Connections {
        target: list.column.rows
        // Only the board's own row lists replace their rows.
        ignoreUnknownSignals: true
        function onRowsReplaced() {
            // Within the top margin, as the list first showed it.
            list.positionViewAtBeginning()
            list.contentY = list.originY - list.topMargin
        }
    }

    Timer {
        id: releaseDraggedRow
        interval: 0
        onTriggered: list.currentIndex = -1
    }
}
