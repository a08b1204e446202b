import QtQuick
import QtQuick.Controls

// A tooltip whose text is shown as it is, never as markup: names and messages come from the service.
ToolTip {
    id: tip

    contentItem: Label {
        text: tip.text
        textFormat: Text.PlainText
        color: tip.palette.toolTipText
    }
}
