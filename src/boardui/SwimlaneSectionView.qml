pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts

// One lane of a grouped column: a header that names the lane, shows its epic colour and count
// and collapses it, then the lane's cards with an insertion mark of their own.
ColumnLayout {
    id: section

    required property var swimlane
    property var settings: null
    property string sourceColumnId
    property var fieldDefinitions: ({})
    property var selectedIssueKey: null
    property var draggingIssueKey: null
    property bool isCollapsed: false

    signal toggleCollapse()
    signal issueSelected(string key)
    signal moveIssue(string key, string direction)
    signal changeStatus(string key, var transition)
    signal copyLink(string key)
    signal loadTransitions(string key, var done)
    signal reorder(var item, string targetKey, bool placeBefore)
    signal crossColumnDrop(var item, string columnId)

    readonly property real scale_: section.settings ? section.settings.fontSizeScale : 1
    readonly property var issues: section.swimlane.issues ?? []
    readonly property bool hasHeader: (section.swimlane.name ?? "") !== ""

    spacing: 0

    DropInsertion {
        id: insertion
    }

    Rectangle {
        objectName: "laneHeader"
        visible: section.hasHeader
        Layout.fillWidth: true
        implicitHeight: header.implicitHeight + 12
        radius: 4
        color: Qt.alpha(SystemColors.palette.base, 0.5)

        RowLayout {
            id: header
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 8

            SymbolIcon {
                objectName: "laneChevron"
                implicitWidth: 12
                implicitHeight: 11 * section.scale_
                name: section.isCollapsed ? "chevron.right" : "chevron.down"
                color: SystemColors.secondary
            }
            Rectangle {
                objectName: "laneDot"
                visible: section.swimlane.color !== undefined && section.swimlane.color !== null
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: SystemColors.named(BoardFormat.epicColorName(section.swimlane.color ?? ""))
            }
            Text {
                Layout.fillWidth: true
                text: section.swimlane.name ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 13 * section.scale_
                font.weight: Font.Medium
                color: SystemColors.palette.windowText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                implicitWidth: count.implicitWidth + 12
                implicitHeight: count.implicitHeight + 4
                radius: 8
                color: Qt.alpha(SystemColors.named("gray"), 0.15)
                Text {
                    id: count
                    objectName: "laneCount"
                    anchors.centerIn: parent
                    text: section.issues.length
                    textFormat: Text.PlainText
                    font.pixelSize: 10 * section.scale_
                    font.weight: Font.Medium
                    color: SystemColors.secondary
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            onClicked: section.toggleCollapse()
        }
    }

    ColumnLayout {
        visible: !section.isCollapsed
        Layout.fillWidth: true
        Layout.topMargin: section.hasHeader ? 8 : 0
        spacing: 8

        Repeater {
            model: section.isCollapsed ? [] : section.issues
            delegate: ReorderableIssueCard {
                required property var modelData
                required property int index
                Layout.fillWidth: true
                issue: modelData
                settings: section.settings
                columnId: section.sourceColumnId
                fieldDefinitions: section.fieldDefinitions
                isSelected: section.selectedIssueKey === modelData.key
                isDragging: section.draggingIssueKey === modelData.key
                isFirstInGroup: index === 0
                isLastInGroup: index === section.issues.length - 1
                dropInsertion: insertion
                onLoadTransitions: (key, done) => section.loadTransitions(key, done)
                onIssueSelected: key => section.issueSelected(key)
                onMoveIssue: (key, direction) => section.moveIssue(key, direction)
                onChangeStatus: (key, transition) => section.changeStatus(key, transition)
                onCopyLink: key => section.copyLink(key)
                onReorder: (item, targetKey, placeBefore) => section.reorder(item, targetKey, placeBefore)
                onCrossColumnDrop: (item, columnId) => section.crossColumnDrop(item, columnId)
            }
        }
    }
}
