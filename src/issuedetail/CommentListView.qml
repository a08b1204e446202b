pragma ComponentBehavior: Bound
import QtQuick
import Quillmere.IssueDetail
import Quillmere.RichText

// The issue's comments as cards, in the order given. It is as tall as its cards: the panel
// around it scrolls.
ListView {
    id: list

    // The comments' JSON.
    required property var comments
    property ADFMediaContext mediaContext: null
    // Whether every card offers "Reply".
    property bool canReply: false

    signal reply(var comment)
    signal mediaActivated(var attachment)

    implicitHeight: contentHeight
    interactive: false
    spacing: 12
    model: list.comments

    delegate: CommentRowView {
        id: row
        required property var modelData

        width: list.width
        comment: row.modelData
        mediaContext: list.mediaContext
        canReply: list.canReply
        onReply: comment => list.reply(comment)
        onMediaActivated: attachment => list.mediaActivated(attachment)
    }
}
