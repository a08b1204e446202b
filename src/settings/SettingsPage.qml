import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A settings tab: its sections stacked top-down with the standard inset, scrolling when they
// are taller than the window.
ScrollView {
    id: page

    default property alias sections: column.data

    contentWidth: availableWidth
    contentHeight: column.implicitHeight + 32
    clip: true
    // Nothing scrolls sideways; the style's bar would lie unseen over the bottom edge all the
    // same and take the clicks meant for what is under it.
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: page.availableWidth - 32
        spacing: 16
    }
}
