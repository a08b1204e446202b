pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quillmere.BoardUI

// One lane of a grouped column: a header that names the lane, shows its epic colour and count
// and collapses it, then the lane's cards with an insertion mark of their own.
ColumnLayout {
    id: section

    required property string laneId
    required property string name
    required property var color
    required property int issueCount
    required property bool isCollapsed
    // The lane's cards: a list model with the roles issueKey, issue, transferItem, storyPointsText.
    required property var issues
    property var settings: null
    property string sourceColumnId
    property var fieldDefinitions: ({})
    property var selectedIssueKey: null
    property var draggingIssueKey: null

    signal toggleCollapse()
    signal issueSelected(string key)
    signal moveIssue(string key, string direction)
    signal changeStatus(string key, var transition)
    signal copyLink(string key)
    signal loadTransitions(string key, var done)
    signal reorder(var item, string targetKey, bool placeBefore)
    signal crossColumnDrop(var item, string columnId)

    readonly property real scale_: section.settings ? section.settings.fontSizeScale : 1
    readonly property bool hasHeader: section.name !== ""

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
                visible: section.color !== undefined && section.color !== null
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: SystemColors.named(BoardFormat.epicColorName(section.color ?? ""))
            }
            Text {
                Layout.fillWidth: true
                text: section.name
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
                    text: section.issueCount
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
            id: cards
            model: section.isCollapsed ? null : section.issues
            delegate: ReorderableIssueCard {
                required property int index
                Layout.fillWidth: true
                settings: section.settings
                columnId: section.sourceColumnId
                fieldDefinitions: section.fieldDefinitions
                isSelected: section.selectedIssueKey === issueKey
                isDragging: section.draggingIssueKey === issueKey
                isFirstInGroup: index === 0
                isLastInGroup: index === cards.count - 1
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
