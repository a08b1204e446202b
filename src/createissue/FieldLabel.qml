import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A field's name, with a red "*" when the field is required. A name longer than the width the
// label is given wraps within it, and the "*" stays beside it.
Item {
    id: label

    required property string name
    property bool isRequired: false

    readonly property real markerSpace: marker.visible ? marker.implicitWidth + 2 : 0

    Layout.fillWidth: true
    implicitWidth: nameText.implicitWidth + label.markerSpace
    implicitHeight: Math.max(nameText.height, marker.implicitHeight)

    Label {
        id: nameText
        objectName: "fieldName"
        anchors.verticalCenter: label.verticalCenter
        width: Math.min(nameText.implicitWidth, Math.max(0, label.width - label.markerSpace))
        text: BoardFormat.shownName(label.name)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    Label {
        id: marker
        objectName: "requiredMarker"
        x: nameText.width + 2
        anchors.verticalCenter: label.verticalCenter
        visible: label.isRequired
        text: "*"
        color: SystemColors.named("red")
    }
}
