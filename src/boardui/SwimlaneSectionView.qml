pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quillmere.BoardUI

// The head of one lane of a grouped column: names the lane, shows its epic colour and count
// and collapses it. The lane's cards follow it as rows of the column's list.
Item {
    id: section

    required property string laneId
    required property string name
    required property var color
    required property int issueCount
    required property bool isCollapsed
    property var settings: null
    // Room above the header, between it and the lane before.
    property real topPadding: 0

    signal toggleCollapse()

    readonly property real scale_: section.settings ? section.settings.fontSizeScale : 1
    readonly property bool hasHeader: section.name !== ""

    implicitWidth: headerBox.implicitWidth
    implicitHeight: section.hasHeader ? section.topPadding + headerBox.implicitHeight : 0

    Rectangle {
        id: headerBox
        objectName: "laneHeader"
        visible: section.hasHeader
        y: section.topPadding
        width: section.width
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
                text: BoardFormat.shownName(section.name)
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
}
