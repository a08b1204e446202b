import QtQuick
import QtQuick.Controls

// A popover of the detail panel: a popup of a fixed size under the control that opened it,
// closed by Escape or a click outside.
Popup {
    y: parent ? parent.height + 4 : 0
    padding: 0
    // Escape reaches a popup only while it has the focus.
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
}
