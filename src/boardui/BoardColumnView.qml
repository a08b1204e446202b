pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quillmere.BoardUI

// One column of the board: its name and a count coloured by the work-in-progress limits, then
// its lanes of cards (one nameless lane when the board is not grouped) or a placeholder. The
// whole column takes cards dropped from other columns.
Rectangle {
    id: column

    required property string columnId
    required property string name
    required property var minLimit
    required property var maxLimit
    // The shown issues; the lanes hold exactly these.
    required property int issueCount
    // A list model of lanes with the roles laneId, name, color, issueCount, isCollapsed, issues.
    required property var lanes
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

        onDropped: drop => {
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
                text: column.name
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
            objectName: "laneList"
            visible: column.issueCount > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 12
            topMargin: 12
            bottomMargin: 12
            boundsBehavior: Flickable.StopAtBounds
            model: column.lanes
            delegate: SwimlaneSectionView {
                x: 12
                width: ListView.view.width - 24
                visible: issueCount > 0
                settings: column.settings
                sourceColumnId: column.columnId
                fieldDefinitions: column.fieldDefinitions
                selectedIssueKey: column.selectedIssueKey
                draggingIssueKey: column.draggingIssueKey
                onToggleCollapse: column.toggleSwimlane(laneId)
                onIssueSelected: key => column.issueSelected(key)
                onMoveIssue: (key, direction) => column.moveIssue(key, direction)
                onChangeStatus: (key, transition) => column.changeStatus(key, transition)
                onCopyLink: key => column.copyLink(key)
                onLoadTransitions: (key, done) => column.loadTransitions(key, done)
                onReorder: (item, targetKey, placeBefore) => column.reorder(item, targetKey, placeBefore)
                onCrossColumnDrop: (item, columnId) => column.issueDrop(item, columnId)
            }
        }
    }
}
