pragma ComponentBehavior: Bound
import QtQuick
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
    // Whether the list and the cards in sight are built before the column is first drawn: a
    // column that comes to a board already on screen (shown again in the settings) shows its
    // cards in its first frame. The columns of a board coming on screen build theirs between
    // frames instead, so many columns never hold the window up. Read once, when the column is made.
    property bool buildListAtOnce: false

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
    // The list of rows, null until it is built.
    readonly property ListView builtList: listLoader.item as ListView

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
                objectName: "columnTitle"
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

        // The list and the cards in sight, built a piece at a time between frames unless the
        // column is to show them at once.
        Loader {
            id: listLoader
            visible: column.issueCount > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            asynchronous: true
            Component.onCompleted: {
                listLoader.asynchronous = !column.buildListAtOnce
                listLoader.setSource("ColumnRowList.qml", {
                    column: column,
                    insertion: insertion
                })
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

    // Scrolls the list a step when `scenePoint` is near its top or bottom edge, faster the
    // nearer it is; whether it did.
    function autoScroll(scenePoint: point): bool {
        const edgeZone = 48
        const scrollStep = 24
        const list = column.builtList
        if (!list || !listLoader.visible)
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
