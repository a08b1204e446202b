import QtQuick
import QtQuick.Controls

// A message from the service, which may be of any length: Jira's reasons run to hundreds of
// lines, or to one word of thousands of letters. It keeps its lines, wraps within the width it is
// given, also inside a word, and grows to at most `maximumHeight` in whole lines; the rest scrolls.
// The control that answers the message so stays where the user reaches it.
Flickable {
    id: message

    property string text
    property alias font: shown.font
    property alias color: shown.color
    property alias horizontalAlignment: shown.horizontalAlignment
    // Plain unless told otherwise: a message from the service is never markup.
    property alias textFormat: shown.textFormat
    // How tall it may grow before it scrolls; it stops at the last whole line that fits.
    property real maximumHeight: 120

    // Its width with no line wrapped, whatever width it is given.
    readonly property real naturalWidth: unwrapped.implicitWidth + bar.width
    readonly property real lineHeight: shown.lineCount > 0 ? shown.implicitHeight / shown.lineCount : 0
    readonly property bool scrolls: shown.implicitHeight > message.maximumHeight + 0.5
    // Whether the pointer rests on it, as it does to scroll.
    readonly property alias hovered: pointer.hovered

    implicitWidth: message.naturalWidth
    implicitHeight: message.scrolls
        ? Math.max(1, Math.floor(message.maximumHeight / message.lineHeight)) * message.lineHeight
        : shown.implicitHeight
    contentWidth: width
    contentHeight: shown.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    interactive: message.scrolls

    // A message shown anew, or shown again after it went, is read from its first line, not
    // from where the last one was scrolled to.
    onTextChanged: message.contentY = 0
    onVisibleChanged: {
        if (message.visible)
            message.contentY = 0
    }

    HoverHandler {
        id: pointer
    }

    ScrollBar.vertical: ScrollBar {
        id: bar
        policy: message.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    Text {
        id: unwrapped
        visible: false
        text: message.text
        textFormat: Text.PlainText
        font: shown.font
    }

    // The scroll bar's room is kept whether it shows or not: a message that wrapped shorter
    // beside it would otherwise take it away again.
    Label {
        id: shown
        width: message.width - bar.width
        text: message.text
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    }
}
