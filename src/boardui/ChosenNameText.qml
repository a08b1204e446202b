import QtQuick
import QtQuick.Controls

// What a menu of names shows as chosen, in place of the style's field: on one line, cut with "…"
// when the name is wider than the box, where the field would run it under the box's edge.
Text {
    objectName: "chosenName"

    required property ComboBox control

    // The style's own insets, so the text sits where the field's did.
    leftPadding: 4 - control.padding
    rightPadding: 4 - control.padding
    topPadding: 4
    bottomPadding: 4
    text: control.displayText
    textFormat: Text.PlainText
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
    font: control.font
    color: control.palette.buttonText
}
