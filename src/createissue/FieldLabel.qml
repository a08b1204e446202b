import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI

// A field's name, with a red "*" when the field is required.
Row {
    id: label

    required property string name
    property bool isRequired: false

    spacing: 2

    Label {
        text: BoardFormat.shownName(label.name)
        textFormat: Text.PlainText
    }
    Label {
        objectName: "requiredMarker"
        visible: label.isRequired
        text: "*"
        color: SystemColors.named("red")
    }
}
