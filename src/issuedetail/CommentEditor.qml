import QtQuick
import Quillmere.IssueDetail
import Quillmere.RichText

// The comment composer's rich-text editor in its frame, editing the composer's document;
// Ctrl+Enter posts it.
IssueEditorFrame {
    id: frame

    required property CommentComposer composer
    // For @mentions.
    property UserService userService
    busy: editor.readingLastEdit
    // Retired, it puts what it holds after what the earlier editor left as its issue's text.
    onFollowsEarlierChanged: {
        if (!frame.followsEarlier && frame.retired)
            editor.adfContent = frame.composer.contentOf(frame.issueKey)
        editor.heldBack = frame.followsEarlier
    }
    pageGivenUp: editor.pageGivenUp
    noticeHeight: editor.noticeHeight

    // Text typed that the composer's document does not hold yet: "Add Comment" posts it.
    readonly property bool holdsTypedText: editor.holdsTypedText
    // The keys typed in the window go to the editor, now or once the window is active again.
    function getsTheWindowsKeys(): bool {
        return editor.getsTheWindowsKeys()
    }

    // The caret goes into the editor, at the end of the document's top-level block `block`, or
    // of the document when it is negative; keys typed before its page is ready wait for it.
    function focusEditor(block: int) {
        editor.focusEditorInBlock(block)
    }

    // The page is read once more: the frame stays until it is done.
    readonly property bool readingLastEdit: editor.readingLastEdit

    // Everything typed for the issue `key` goes to that issue's composer, also what the page
    // has not told yet, which arrives after another issue took the box.
    function keepLastEdit(key: string) {
        editor.keepLastEdit({issue: key})
    }

    // What was typed for the issue `key` is read first, keys still going into the page among
    // it; then replyCanStart tells that a reply to `comment` can go above it.
    signal replyCanStart(string key, var comment)
    function replyTo(key: string, comment) {
        if (editor.keepLastEdit({issue: key, reply: comment}))
            // What is typed meanwhile waits for the reply's line.
            editor.focusEditorInBlock(1)
        else
            frame.replyCanStart(key, comment)
    }

    // Ctrl+Enter pressed in the editor.
    signal postAsked()

    // Posts everything typed for the issue `key`, shown, to it, also what the page has not told
    // yet: the post is under way at once and goes with the page's read, to `key` even when
    // another issue took the box meanwhile. A page that is gone meanwhile posts nothing.
    function post(key: string) {
        if (editor.sendLastEdit(key))
            frame.composer.submitCommentAfterRead()
        else
            frame.composer.startSubmitComment()
    }

    TipTapEditorView {
        id: editor
        objectName: "commentEditorView"
        anchors.fill: parent
        anchors.margins: 1
        isEditable: !frame.composer.isSubmittingComment
        // Keys typed while the comment is on its way wait here for the box it leaves.
        takesKeys: !frame.composer.isSubmittingComment
        followingContent: frame.retired ? null : frame.composer.typedAfterPost
        placeholder: qsTr("Write a comment...")
        userService: frame.userService
        // A retired editor's text is its issue's, whichever issue is shown.
        onAdfContentChanged: {
            if (frame.retired)
                frame.composer.keepContent(frame.issueKey, editor.adfContent)
            else
                frame.composer.commentContent = editor.adfContent
        }
        onSendAsked: {
            if (!frame.retired)
                frame.postAsked()
        }
        onTypedAfterSend: (tag, document) => frame.composer.keepTypedAfterPost(typeof tag === "string" ? tag : tag.issue, document)
        onSendKeptUnsent: (tag, document) => frame.composer.keepUnsentEdit(tag, document, frame.outOfSight)
        // A post's tag is its issue's key. Retired, a keep is only its issue's text: a post asked
        // meanwhile in that issue's fresh box waits for that box's own read.
        onLastEditRead: (tag, document) => {
            const key = typeof tag === "string" ? tag : tag.issue
            const reply = typeof tag === "string" ? undefined : tag.reply
            if (frame.retired && typeof tag !== "string" && reply === undefined)
                frame.composer.keepContent(key, document)
            else
                frame.composer.keepLastEdit(key, document)
            if (reply !== undefined)
                frame.replyCanStart(key, reply)
        }
    }
    // A post not made gets what was typed after its press in the lines after its text, before
    // the box takes keys again.
    Connections {
        target: frame.composer
        function onPostEndsUnmade(key: string) {
            if (!frame.retired && key === frame.issueKey)
                editor.keepTypedAfterSend(key)
        }
    }
    // The composer's document reaches the editor also after the editor wrote its own: a reply
    // fills it, a post that succeeded or another issue empties it. Retired, the editor takes
    // nothing of the issue shown.
    Binding {
        target: editor
        property: "adfContent"
        value: frame.composer.commentContent
        when: !frame.retired
        restoreMode: Binding.RestoreNone
    }
}
