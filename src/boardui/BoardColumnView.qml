pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts

// One column of the board: its name and a count coloured by the work-in-progress limits, then
// its cards or swimlanes (or a placeholder). The whole column takes cards from other columns.
Rectangle {
    id: column

    required property var columnData
    property var swimlanes: []
    property var settings: null
    property var selectedIssueKey: null
    property var fieldDefinitions: ({})
    property var collapsedSwimlaneIds: []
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
    readonly property var issues: column.columnData.issues ?? []
    readonly property bool grouped: column.swimlanes.length > 1
                                    || (column.swimlanes.length === 1 && (column.swimlanes[0].name ?? "") !== "")
    readonly property int laneTotal: column.swimlanes.reduce((sum, lane) => sum + lane.issues.length, 0)
    readonly property int shownCount: column.grouped ? column.laneTotal : column.issues.length
    readonly property string limitState: BoardFormat.limitState(column.issues.length,
                                                                column.columnData.minLimit ?? -1,
                                                                column.columnData.maxLimit ?? -1)
    readonly property bool isTargeted: columnDrop.containsDrag
    readonly property color countColor: column.limitState === "over" ? SystemColors.named("red")
                                        : column.limitState === "under" ? SystemColors.named("orange")
                                        : SystemColors.secondary
    readonly property color badgeColor: column.limitState === "over" ? Qt.alpha(SystemColors.named("red"), 0.2)
                                        : column.limitState === "under" ? Qt.alpha(SystemColors.named("orange"), 0.2)
                                        : Qt.alpha(SystemColors.named("gray"), 0.15)
    readonly property color limitBorderColor: column.limitState === "over" ? Qt.alpha(SystemColors.named("red"), 0.5)
                                              : column.limitState === "under" ? Qt.alpha(SystemColors.named("orange"), 0.5)
                                              : Qt.alpha(SystemColors.named("gray"), 0.2)

    implicitWidth: 280 * column.scale_
    implicitHeight: 400
    radius: 8
    clip: true
    color: column.isTargeted ? Qt.alpha(SystemColors.accent, 0.1) : SystemColors.palette.window
    border.width: column.isTargeted ? 2 : 1
    border.color: column.isTargeted ? SystemColors.accent : column.limitBorderColor

    DropInsertion {
        id: insertion
    }

    // Drops on the header, the gaps and the placeholder; cards take the drops made on them.
    DropArea {
        id: columnDrop
        anchors.fill: parent
        keys: ["com.quillmere.issue"]

        onDropped: drop => {
            const item = drop.source?.transferItem
            if (!item || item.sourceColumnId === column.columnData.id)
                return
            drop.accept(Qt.MoveAction)
            column.issueDrop(item, column.columnData.id)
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
                objectName: "columnName"
                Layout.fillWidth: true
                text: column.columnData.name
                textFormat: Text.PlainText
                font.pixelSize: 15 * column.scale_
                font.weight: Font.DemiBold
                color: SystemColors.palette.windowText
                elide: Text.ElideRight
            }
            Rectangle {
                objectName: "countBadge"
                implicitWidth: count.implicitWidth + 16
                implicitHeight: count.implicitHeight + 8
                radius: 10
                color: column.badgeColor
                Text {
                    id: count
                    objectName: "columnCount"
                    anchors.centerIn: parent
                    text: column.shownCount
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

        ColumnLayout {
            objectName: "emptyPlaceholder"
            visible: column.swimlanes.length === 0 || column.laneTotal === 0
            Layout.fillWidth: true
            Layout.minimumHeight: 100
            Layout.margins: 16
            spacing: 8
            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 22
                implicitHeight: 22
                name: "tray"
                color: SystemColors.tertiary
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("No issues")
                font.pixelSize: 11
                color: SystemColors.tertiary
            }
        }

        ListView {
            objectName: "columnBody"
            visible: !column.grouped && column.laneTotal > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            topMargin: 12
            bottomMargin: 12
            boundsBehavior: Flickable.StopAtBounds
            model: visible ? column.issues : []
            delegate: ReorderableIssueCard {
                required property var modelData
                required property int index
                x: 12
                width: ListView.view.width - 24
                issue: modelData
                settings: column.settings
                columnId: column.columnData.id
                fieldDefinitions: column.fieldDefinitions
                isSelected: column.selectedIssueKey === modelData.key
                isDragging: column.draggingIssueKey === modelData.key
                isFirstInGroup: index === 0
                isLastInGroup: index === column.issues.length - 1
                dropInsertion: insertion
                onLoadTransitions: (key, done) => column.loadTransitions(key, done)
                onIssueSelected: key => column.issueSelected(key)
                onMoveIssue: (key, direction) => column.moveIssue(key, direction)
                onChangeStatus: (key, transition) => column.changeStatus(key, transition)
                onCopyLink: key => column.copyLink(key)
                onReorder: (item, targetKey, placeBefore) => column.reorder(item, targetKey, placeBefore)
                onCrossColumnDrop: (item, columnId) => column.issueDrop(item, columnId)
            }
        }

        ListView {
            objectName: "laneBody"
            visible: column.grouped && column.laneTotal > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 12
            topMargin: 12
            bottomMargin: 12
            boundsBehavior: Flickable.StopAtBounds
            model: visible ? column.swimlanes.filter(lane => lane.issues.length > 0) : []
            delegate: SwimlaneSectionView {
                required property var modelData
                x: 12
                width: ListView.view.width - 24
                swimlane: modelData
                settings: column.settings
                sourceColumnId: column.columnData.id
                fieldDefinitions: column.fieldDefinitions
                selectedIssueKey: column.selectedIssueKey
                draggingIssueKey: column.draggingIssueKey
                isCollapsed: column.collapsedSwimlaneIds.indexOf(modelData.id) >= 0
                onLoadTransitions: (key, done) => column.loadTransitions(key, done)
                onToggleCollapse: column.toggleSwimlane(modelData.id)
                onIssueSelected: key => column.issueSelected(key)
                onMoveIssue: (key, direction) => column.moveIssue(key, direction)
                onChangeStatus: (key, transition) => column.changeStatus(key, transition)
                onCopyLink: key => column.copyLink(key)
                onReorder: (item, targetKey, placeBefore) => column.reorder(item, targetKey, placeBefore)
                onCrossColumnDrop: (item, columnId) => column.issueDrop(item, columnId)
            }
        }

        Item {
            visible: column.swimlanes.length === 0 || column.laneTotal === 0
            Layout.fillHeight: true
        }
    }
}
