pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// One column of the board: its name and a count coloured by the work-in-progress limits, then
// its lanes of cards (no lane headers when the board is not grouped) or a placeholder. The
// whole column takes cards dropped from other columns. The rows are built as they scroll into
// view, so a long column costs only what is on screen.
Rectangle {
    id: column

    required property string columnId
    required property string name
    required property var minLimit
    required property var maxLimit
    // The shown issues; the lanes hold exactly these.
    required property int issueCount
    // The column's rows, lane headers and cards one after the other: a list model with the roles
    // rowKind ("lane" or "card"), laneId, name, color, issueCount, isCollapsed, issueKey, issue,
    // transferItem, storyPointsText, additionalFields, isFirstInGroup and isLastInGroup.
    required property var rows
    property var settings: null
    property var selectedIssueKey: null
    property var fieldDefinitions: ({})
    property var draggingIssueKey: null

    signal issueSelected(string key)
    signal issueDrop(var item, string columnId)
    signal toggleSwimlane(string laneId)
    signal moveIssue(string key, string direction)
    signal changeStatus(string key, var transition)
    signal copyLink(string key)
    signal loadTransitions(string key, var done)
    signal reorder(var item, string targetKey, bool placeBefore)
    // A card of this column is being dragged, the pointer at `scenePoint`; ends with dragEnded.
    signal dragMoved(point scenePoint)
    signal dragEnded()

    readonly property real scale_: column.settings ? column.settings.fontSizeScale : 1
    // An absent limit is null (or undefined); -1 tells the rule there is none.
    readonly property string limitState: BoardFormat.limitState(column.issueCount,
                                                                typeof column.minLimit === "number" ? column.minLimit : -1,
                                                                typeof column.maxLimit === "number" ? column.maxLimit : -1)
    readonly property bool isTargeted: columnDrop.containsDrag
    readonly property string limitColorName: column.limitState === "over" ? "red"
                                             : column.limitState === "under" ? "orange" : ""
    readonly property color countColor: column.limitColorName ? SystemColors.named(column.limitColorName)
                                                              : SystemColors.secondary
    readonly property color badgeColor: column.limitColorName ? Qt.alpha(SystemColors.named(column.limitColorName), 0.2)
                                                              : Qt.alpha(SystemColors.named("gray"), 0.15)
    readonly property color limitBorderColor: column.limitColorName
                                              ? Qt.alpha(SystemColors.named(column.limitColorName), 0.5)
                                              : Qt.alpha(SystemColors.named("gray"), 0.2)

    implicitWidth: 280 * column.scale_
    implicitHeight: 400
    radius: 8
    clip: true
    color: column.isTargeted ? Qt.alpha(SystemColors.accent, 0.1) : SystemColors.palette.window
    border.width: column.isTargeted ? 2 : 1
    border.color: column.isTargeted ? SystemColors.accent : column.limitBorderColor

    // Drops on the header, the gaps and the placeholder; cards take the drops made on them.
    DropArea {
        id: columnDrop
        anchors.fill: parent
        keys: ["com.quillmere.issue"]

        // Over the gaps a card from another column still shows where it will land.
        onEntered: drag => insertion.point("", false, drag.source as Item,
                                           drag.source?.transferItem?.sourceColumnId ?? "")
        onPositionChanged: drag => insertion.point("", false, drag.source as Item,
                                                   drag.source?.transferItem?.sourceColumnId ?? "")
        onExited: insertion.leave("")
        onDropped: drop => {
            insertion.clear()
            const item = drop.source?.transferItem
            if (!item || item.sourceColumnId === column.columnId)
                return
            drop.accept(Qt.MoveAction)
            column.issueDrop(item, column.columnId)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: column.border.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10

            Text {
                Layout.fillWidth: true
                text: BoardFormat.shownName(column.name)
                textFormat: Text.PlainText
                font.pixelSize: 15 * column.scale_
                font.weight: Font.DemiBold
                color: SystemColors.palette.windowText
                elide: Text.ElideRight
            }
            Rectangle {
                implicitWidth: count.implicitWidth + 16
                implicitHeight: count.implicitHeight + 8
                radius: 10
                color: column.badgeColor
                Text {
                    id: count
                    objectName: "columnCount"
                    anchors.centerIn: parent
                    text: column.issueCount
                    textFormat: Text.PlainText
                    font.pixelSize: 11 * column.scale_
                    font.weight: Font.Medium
                    color: column.countColor
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: SystemColors.palette.mid
        }

        Item {
            visible: column.issueCount === 0
            Layout.fillWidth: true
            Layout.margins: 16
            implicitHeight: Math.max(100, placeholder.implicitHeight)

            Column {
                id: placeholder
                objectName: "emptyPlaceholder"
                anchors.centerIn: parent
                spacing: 8
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 22
                    height: 22
                    name: "tray"
                    color: SystemColors.tertiary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("No issues")
                    font.pixelSize: 11
                    color: SystemColors.tertiary
                }
            }
        }

        Item {
            visible: column.issueCount === 0
            Layout.fillHeight: true
        }

        ListView {
            id: list
            objectName: "laneList"
            visible: column.issueCount > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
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
            model: column.rows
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
                // The list keeps the rows it stops showing for the rows that come next: hidden
                // meanwhile, so the card lets go of its menu, its drag and the focus.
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
                        settings: column.settings
                        onToggleCollapse: column.toggleSwimlane(row.laneId)
                    }
                }

                Repeater {
                    model: row.rowKind === "card" ? 1 : 0
                    delegate: ReorderableIssueCard {
                        id: cardItem
                        width: row.width
                        issueKey: row.issueKey
                        issue: row.issue
                        transferItem: row.transferItem
                        storyPointsText: row.storyPointsText
                        additionalFields: row.additionalFields
                        settings: column.settings
                        columnId: column.columnId
                        fieldDefinitions: column.fieldDefinitions
                        // Read through the card itself: these change while a row is being let go.
                        isSelected: column.selectedIssueKey === cardItem.issueKey
                        isDragging: column.draggingIssueKey === cardItem.issueKey
                        isFirstInGroup: row.isFirstInGroup
                        isLastInGroup: row.isLastInGroup
                        dropInsertion: insertion
                        onLoadTransitions: (key, done) => column.loadTransitions(key, done)
                        onIssueSelected: key => column.issueSelected(key)
                        onMoveIssue: (key, direction) => column.moveIssue(key, direction)
                        onChangeStatus: (key, transition) => column.changeStatus(key, transition)
                        onCopyLink: key => column.copyLink(key)
                        onReorder: (item, targetKey, placeBefore) => column.reorder(item, targetKey, placeBefore)
                        onCrossColumnDrop: (item, columnId) => column.issueDrop(item, columnId)
                        // The list keeps its current row built, also out of sight: the dragged
                        // card holds the pointer until the drop.
                        onDragStarted: list.currentIndex = row.index
                        onDragMoved: point => column.dragMoved(point)
                        onDragEnded: {
                            // Not at once: the drag may end because the list is taking the row away.
                            releaseDraggedRow.start()
                            column.dragEnded()
                        }
                    }
                }
            }
        }
    }

    // The insertion mark of the column's cards; a card belongs to one lane, so one mark serves
    // every lane.
    DropInsertion {
        id: insertion
        columnId: column.columnId
        landingKey: column.rows?.landingKey ?? ""
    }

    Timer {
        id: releaseDraggedRow
        interval: 0
        onTriggered: list.currentIndex = -1
    }

    // Scrolls the list a step when `scenePoint` is near its top or bottom edge, faster the
    // nearer it is; whether it did.
    function autoScroll(scenePoint: point): bool {
        const edgeZone = 48
        const scrollStep = 24
        if (!list.visible)
            return false
        const point = list.mapFromItem(null, scenePoint.x, scenePoint.y)
        if (point.x < 0 || point.x > list.width || point.y < -edgeZone || point.y > list.height + edgeZone)
            return false
        const top = list.originY - list.topMargin
        const bottom = Math.max(top, list.originY + list.contentHeight + list.bottomMargin - list.height)
        let step = 0
        if (point.y < edgeZone)
            step = -scrollStep * (1 - Math.max(point.y, 0) / edgeZone)
        else if (point.y > list.height - edgeZone)
            step = scrollStep * (1 - Math.max(list.height - point.y, 0) / edgeZone)
        const target = Math.min(bottom, Math.max(top, list.contentY + step))
        if (target === list.contentY)
            return false
        list.contentY = target
        return true
    }
}
