pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.Settings

// The board's column names in the order the board shows them. A row is dragged by its handle
// to another place, or moved one place with its arrow buttons; each move saves the order.
ListView {
    id: list

    required property ColumnOrderModel columnOrder
    readonly property int rowHeight: 24
    // Where a dragged row would land, or -1 while nothing is dragged.
    property int dropIndex: -1

    implicitHeight: Math.min(Math.max(list.rowHeight * count + 16, 80), 600)
    interactive: false
    clip: true
    topMargin: 8
    model: list.columnOrder.orderedColumnNames

    function indexAt_(y: real): int {
        return Math.max(0, Math.min(list.count - 1, Math.floor((y - list.topMargin) / list.rowHeight)))
    }

    delegate: Item {
        id: row

        required property string modelData
        required property int index

        objectName: "column:" + row.modelData
        width: list.width
        height: list.rowHeight

        // The dragged row, and the place it would take.
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: Qt.alpha(SystemColors.accent, 0.15)
            border.color: SystemColors.accent
            border.width: list.dropIndex === row.index ? 1 : 0
            visible: handleArea.pressed || list.dropIndex === row.index
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4

            Item {
                implicitWidth: 16
                implicitHeight: 16
                SymbolIcon {
                    anchors.fill: parent
                    name: "line.3.horizontal"
                    color: SystemColors.tertiary
                }
                MouseArea {
                    id: handleArea
                    objectName: "dragHandle"
                    anchors.fill: parent
                    anchors.margins: -4
                    cursorShape: Qt.SizeVerCursor
                    preventStealing: true
                    onPositionChanged: mouse => {
                        list.dropIndex = list.indexAt_(mapToItem(list.contentItem, mouse.x, mouse.y).y)
                    }
                    onReleased: {
                        const target = list.dropIndex
                        list.dropIndex = -1
                        if (target >= 0 && target !== row.index)
                            list.columnOrder.move(row.index, target)
                    }
                    onCanceled: list.dropIndex = -1
                }
            }
            Label {
                Layout.fillWidth: true
                text: BoardFormat.shownName(row.modelData)
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
            ToolButton {
                objectName: "moveUp"
                enabled: row.index > 0
                implicitHeight: list.rowHeight
                contentItem: SymbolIcon {
                    implicitWidth: 12
                    implicitHeight: 12
                    name: "chevron.up"
                    color: SystemColors.secondary
                }
                onClicked: list.columnOrder.move(row.index, row.index - 1)
            }
            ToolButton {
                objectName: "moveDown"
                enabled: row.index < list.count - 1
                implicitHeight: list.rowHeight
                contentItem: SymbolIcon {
                    implicitWidth: 12
                    implicitHeight: 12
                    name: "chevron.down"
                    color: SystemColors.secondary
                }
                onClicked: list.columnOrder.move(row.index, row.index + 1)
            }
        }
    }
}
