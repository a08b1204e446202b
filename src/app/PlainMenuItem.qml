import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A menu entry whose text is shown as plain text (names from the service may hold markup),
// with its action's shortcut at the right edge, as desktop menus show it.
MenuItem {
    id: item

    readonly property string shortcutText: item.action && item.action.shortcut ? String(item.action.shortcut) : ""

    contentItem: RowLayout {
        spacing: 24

        Label {
            Layout.fillWidth: true
            leftPadding: item.checkable && item.indicator ? item.indicator.width + item.spacing : 0
            rightPadding: item.subMenu && item.arrow ? item.arrow.width + item.spacing : 0
            text: item.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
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
