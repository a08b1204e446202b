import QtQuick
import QtQuick.Layouts
import Quillmere.BoardUI

// The compact picture of a card that follows the pointer while the card is dragged.
Rectangle {
    id: preview

    property var issue: ({key: "", fields: {summary: ""}})

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 16
    radius: 6
    color: SystemColors.palette.base

    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: parent.radius
        color: Qt.rgba(0, 0, 0, 0.2)
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, preview.width - 20)
        spacing: 6
        IssueTypeIconView {
            issueType: preview.issue.fields?.issuetype ?? null
            size: 14
        }
        Text {
            text: preview.issue.key
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: SystemColors.palette.windowText
        }
        Text {
            Layout.fillWidth: true
            text: preview.issue.fields?.summary ?? ""
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: SystemColors.secondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
