pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI
import Quillmere.RichText

// The people offered for an @mention, hanging 4 points below the caret. It never takes the
// keyboard: typing, arrows and Enter stay with the editor page, which moves the highlight.
Popup {
    id: panel

    required property MentionSuggestionViewModel viewModel
    // Whether its editor has the keyboard: a list goes at once with the focus, before the page's
    // own word that its editor lost it comes back.
    required property bool editorFocused

    x: panel.viewModel.anchor.x
    y: panel.viewModel.anchor.y + 4
    width: 240
    height: panel.viewModel.panelHeight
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
        objectName: "mentionList"
        anchors.fill: parent
        clip: true
        topMargin: 4
        bottomMargin: 4
        model: panel.viewModel.items
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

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
