import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI

// The header line of a multi-select picker: its chevron, its title and how many values are
// chosen. A long title wraps, so the count beside it stays in view.
Item {
    id: row

    required property string title
    required property int count
    required property bool isExpanded

    implicitWidth: chevron.implicitWidth + titleText.implicitWidth + countText.implicitWidth + 16
    implicitHeight: Math.max(titleText.height, countText.implicitHeight)

    SymbolIcon {
        id: chevron
        anchors.verticalCenter: row.verticalCenter
        implicitWidth: 12
        implicitHeight: 12
        name: row.isExpanded ? "chevron.down" : "chevron.right"
        color: SystemColors.secondary
    }
    Label {
        id: titleText
        objectName: "multiSelectTitle"
        x: chevron.width + 6
        anchors.verticalCenter: row.verticalCenter
        width: row.width - titleText.x - (countText.visible ? countText.implicitWidth + 10 : 0)
        text: row.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    Label {
        id: countText
        objectName: "selectedCount"
        anchors.right: row.right
        anchors.verticalCenter: row.verticalCenter
        visible: row.count > 0
        textFormat: Text.PlainText
        text: qsTr("%1 selected").arg(row.count)
        color: SystemColors.secondary
    }
}
