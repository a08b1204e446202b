pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI
import Quillmere.RichText

// The people offered for an @mention, hanging 4 points below the caret. It never takes the
// keyboard: typing, arrows and Enter stay with the editor page, which moves the highlight.
// It stays whole inside the window: where there is no room below the caret it opens above it,
// and near the window's right edge it moves left.
Popup {
    id: panel

    required property MentionSuggestionViewModel viewModel
    // Whether its editor has the keyboard: a list goes at once with the focus, before the page's
    // own word that its editor lost it comes back.
    required property bool editorFocused
    // The size of the window it opens in.
    required property size windowSize

    // The point under the caret, in the window; taken anew for every list the page shows.
    readonly property point caret: panel.viewModel.shown && panel.parent
                                   ? panel.parent.mapToItem(null, panel.viewModel.anchor.x, panel.viewModel.anchor.y)
                                   : Qt.point(0, 0)
    readonly property real roomBelow: panel.windowSize.height - panel.caret.y - 4
    readonly property real roomAbove: panel.caret.y - panel.viewModel.caretHeight - 4
    // Above only where it does not fit below and there is more room above; on the side it
    // opens, as high as the room there, the rest scrolls.
    readonly property bool above: panel.viewModel.panelHeight > panel.roomBelow && panel.roomAbove > panel.roomBelow

    x: panel.viewModel.anchor.x + Math.max(0, Math.min(panel.caret.x, panel.windowSize.width - panel.width)) - panel.caret.x
    y: panel.above ? panel.viewModel.anchor.y - panel.viewModel.caretHeight - 4 - panel.height
                   : panel.viewModel.anchor.y + 4
    width: 240
    height: Math.min(panel.viewModel.panelHeight, panel.above ? panel.roomAbove : panel.roomBelow)
    padding: 0
    focus: false
    modal: false
    closePolicy: Popup.NoAutoClose
    visible: panel.viewModel.shown && panel.editorFocused

    background: Rectangle {
        radius: 8
        color: SystemColors.palette.window
        border.width: 1
        border.color: Qt.alpha(SystemColors.palette.windowText, 0.15)
    }

    ListView {
        id: list

        objectName: "mentionList"
        anchors.fill: parent
        clip: true
        topMargin: 4
        bottomMargin: 4
        model: panel.viewModel.items
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // The highlighted row is scrolled into sight: the arrow keys pick rows below the fold
        // too. A new list starts the view at its top, so the row is followed again after it.
        onModelChanged: list.currentIndex = panel.viewModel.selectedIndex
        Connections {
            target: panel.viewModel
            function onSelectedIndexChanged() {
                list.currentIndex = panel.viewModel.selectedIndex
            }
        }

        delegate: Rectangle {
            id: row

            required property var modelData
            required property int index

            width: ListView.view.width
            height: 34
            color: row.index === panel.viewModel.selectedIndex ? Qt.alpha(SystemColors.accent, 0.25) : "transparent"

            Label {
                x: 12
                width: row.width - 24
                anchors.verticalCenter: parent.verticalCenter
                text: BoardFormat.shownName(row.modelData.displayName ?? "")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 13
            }
            MouseArea {
                anchors.fill: parent
                onClicked: panel.viewModel.commit(row.index)
            }
        }
    }
}
