import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail
import Quillmere.RichText

// Below the comment cards: "No comments yet" when there are none, and the composer with its
// "Replying to" banner, its editor, its failure and "Add Comment". What is typed lives in the
// view model's composer, so it stays until a post succeeds, never follows the panel to another
// issue and waits for its own.
ColumnLayout {
    id: block

    required property IssueDetailViewModel viewModel
    // For @mentions in the editor.
    property UserService userService

    readonly property CommentComposer composer: block.viewModel.composer
    readonly property var replyingTo: block.composer.replyingToComment
    // The composer from its "Replying to" banner to "Add Comment", which the panel brings into
    // sight.
    readonly property Item composerArea: composerColumn

    spacing: 8

    // Makes the composer's editor when there is none yet and puts the caret in it.
    function focusComposer() {
        block.placeCaretInBlock(-1)
    }

    // A reply is written on the empty line under its quotation, the composer's second block,
    // above whatever was written before.
    function focusReply() {
        block.placeCaretInBlock(1)
    }

    // Answers `comment`: its quotation goes above what was typed, keys still on their way into
    // the editor's page among it, and the caret under it.
    function reply(comment) {
        // The box is read-only while its comment is on its way.
        if (block.composer.isSubmittingComment)
            return
        const editor = editorLoader.item as CommentEditor
        if (editor)
            editor.replyTo(block.viewModel.issueKey, comment)
        else
            block.startReply(comment)
    }

    function startReply(comment) {
        block.composer.startReplyTo(comment)
        block.focusReply()
    }

    // The caret at the end of the composer's top-level block `caretBlock`, or at its end when
    // that is negative.
    function placeCaretInBlock(caretBlock: int) {
        editorLoader.wanted = true
        editorLoader.follow()
        const editor = editorLoader.item as CommentEditor
        editor.focusEditor(caretBlock)
    }

    // Posts what the composer holds, with what the editor's page makes of the keys typed.
    function postComment() {
        if (block.composer.isSubmittingComment)
            return
        const editor = editorLoader.item as CommentEditor
        if (editor)
            editor.post(block.viewModel.issueKey)
        else
            block.composer.startSubmitComment()
    }

    // The editor's page is read once more, or an editor retired with its issue left is still at
    // work for it.
    readonly property bool readingLastEdit: editorLoader.busy

    Connections {
        target: editorLoader.item as CommentEditor
        function onPostAsked() {
            block.postComment()
        }
        function onReplyCanStart(key: string, comment) {
            if (key === block.viewModel.issueKey)
                block.startReply(comment)
        }
    }

    // Keys typed belong to the issue they were typed for, also those the page has not told yet.
    // An editor with something of its own under way, or whose page was given up on, serves no
    // other issue: it finishes for its own out of sight, and the issue shown next gets a fresh one.
    Connections {
        target: block.viewModel
        function onLeavingIssue() {
            const editor = editorLoader.item as CommentEditor
            if (!editor)
                return
            editor.keepLastEdit(block.viewModel.issueKey)
            if (editor.busy || editor.pageGivenUp) {
                editorLoader.letGo()
                // Once the issue shown next is in place: the fresh editor starts with its draft.
                freshEditorLater.start()
            }
        }
        function onIssueKeyChanged() {
            const editor = editorLoader.item as CommentEditor
            if (editor)
                editor.issueKey = block.viewModel.issueKey
        }
    }

    Timer {
        id: freshEditorLater
        interval: 0
        onTriggered: editorLoader.follow()
    }

    // A box whose page was given up on stays a plain picture only until its text is posted: the
    // next comment gets a fresh page.
    Connections {
        target: block.composer
        function onCommentPosted(key: string) {
            // Once the composer has emptied.
            renewLater.key = key
            renewLater.start()
        }
    }
    Timer {
        id: renewLater
        property string key
        interval: 0
        onTriggered: block.renewGivenUpEditor(renewLater.key)
    }
    function renewGivenUpEditor(key: string) {
        const editor = editorLoader.item as CommentEditor
        if (!editor || !editor.pageGivenUp || editor.issueKey !== key || !block.composer.isCommentEmpty)
            return
        // The box that takes its place takes the keys the user types on, as a clicked one does,
        // also once the window is active again; those the plain box holds already are its text.
        const focused = editor.getsTheWindowsKeys()
        editor.keepLastEdit(key)
        editorLoader.letGo()
        editorLoader.follow()
        if (focused)
            (editorLoader.item as CommentEditor)?.focusEditor(-1)
    }

    EmptyValueText {
        objectName: "noComments"
        visible: block.viewModel.comments.count === 0 && !block.viewModel.isLoadingComments
        topPadding: 8
        bottomPadding: 8
        text: qsTr("No comments yet")
    }

    ColumnLayout {
        id: composerColumn
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 8

        Rectangle {
            objectName: "replyBanner"
            visible: block.replyingTo !== null
            Layout.fillWidth: true
            implicitHeight: bannerRow.implicitHeight + 8
            radius: 4
            color: Qt.alpha(SystemColors.palette.highlight, 0.1)

            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8

                SymbolIcon {
                    implicitWidth: 12
                    implicitHeight: 12
                    name: "arrowshape.turn.up.left.fill"
                    color: SystemColors.secondary
                }
                Label {
                    objectName: "replyBannerText"
                    Layout.fillWidth: true
                    text: qsTr("Replying to %1").arg(BoardFormat.shownName(block.replyingTo?.author?.displayName ?? qsTr("comment")))
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: SystemColors.secondary
                }
                ToolButton {
                    objectName: "cancelReply"
                    implicitWidth: 20
                    implicitHeight: 20
                    contentItem: SymbolIcon {
                        name: "xmark.circle.fill"
                        color: SystemColors.secondary
                    }
                    onClicked: block.composer.cancelReply()
                }
            }
        }

        // The editor is a web page: it is made when the user starts a comment or a reply fills
        // the composer, and stays while the panel does, serving the next issue while it has
        // nothing under way.
        EditorSlot {
            id: editorLoader
            objectName: "commentEditor"
            property bool wanted: false
            Layout.fillWidth: true
            Layout.preferredHeight: 100 + editorLoader.noticeHeight
            Layout.minimumHeight: 100 + editorLoader.noticeHeight
            Layout.maximumHeight: 200 + editorLoader.noticeHeight
            // A draft kept while the panel was closed is there as the panel opens: the editor
            // is made at once, or the box would show nothing while "Add Comment" sends it.
            // Made for a draft, the box stays once it is posted, as a clicked one does: what is
            // typed on meanwhile is the next comment.
            active: editorLoader.wanted
            function wantForDraft() {
                if (block.composer.commentContent !== null)
                    editorLoader.wanted = true
            }
            Component.onCompleted: editorLoader.wantForDraft()
            Connections {
                target: block.composer
                function onCommentContentChanged() {
                    editorLoader.wantForDraft()
                }
            }
            sourceComponent: CommentEditor {}
            initialProperties: ({composer: block.composer, userService: block.userService,
                                 issueKey: block.viewModel.issueKey})

            Rectangle {
                objectName: "commentPlaceholder"
                anchors.fill: parent
                visible: !editorLoader.active
                radius: 8
                color: SystemColors.palette.base
                border.width: 1
                border.color: SystemColors.palette.mid

                Label {
                    anchors.fill: parent
                    anchors.margins: 10
                    text: qsTr("Write a comment...")
                    color: SystemColors.tertiary
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.IBeamCursor
                    onClicked: block.focusComposer()
                }
            }
        }

        // Jira's reasons may run to hundreds of lines: they scroll in a bounded room, so the
        // draft and "Add Comment" stay together.
        BoundedMessage {
            objectName: "commentError"
            visible: text !== ""
            Layout.fillWidth: true
            text: block.composer.commentError
            font.pixelSize: 11
            color: SystemColors.named("red")
        }

        RowLayout {
            Layout.fillWidth: true

            Item { Layout.fillWidth: true }
            SaveButton {
                objectName: "addComment"
                isSaving: block.composer.isSubmittingComment
                enabled: !block.composer.isSubmittingComment
                         && (!block.composer.isCommentEmpty || !!(editorLoader.item as CommentEditor)?.holdsTypedText)
                text: qsTr("Add Comment")
                onClicked: block.postComment()
            }
        }
    }
}
