import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A menu entry that shows its action's shortcut at the right edge, as desktop menus do.
MenuItem {
    id: item

    readonly property string shortcutText: item.action && item.action.shortcut ? String(item.action.shortcut) : ""

    contentItem: RowLayout {
        spacing: 24

        Label {
            Layout.fillWidth: true
            leftPadding: item.checkable && item.indicator ? item.indicator.width + item.spacing : 0
            text: item.text
            textFormat: Text.PlainText
            color: item.enabled ? item.palette.windowText : item.palette.mid
        }
        Label {
            objectName: "shortcut"
            visible: item.shortcutText !== ""
            text: item.shortcutText
            textFormat: Text.PlainText
            color: item.palette.mid
        }
    }
}
