import QtQuick
import QtQuick.Controls

// A tooltip whose text comes from the service, shown as plain text.
ToolTip {
    id: tip

    contentItem: Label {
        text: tip.text
        textFormat: Text.PlainText
        color: tip.palette.toolTipText
    }
}
