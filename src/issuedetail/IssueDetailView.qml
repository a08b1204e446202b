import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App
import Quillmere.BoardUI
import Quillmere.IssueDetail
import Quillmere.RichText

// The detail panel of the selected issue: loading, a failed load, the issue, or nothing
// selected. It loads the issue whenever its key changes; everything it shows and edits lives
// in the view model.
Item {
    id: detail

    required property IssueDetailViewModel viewModel
    required property string issueKey
    property AppSettings settings: null
    // The signed-in site's address, for the issue's browse page.
    property string siteUrl
    // The REST client (a JiraAPIClient), for attachment pictures and videos, and the user service, for
    // @mentions in the editors.
    property var apiClient: null
    property UserService userService
    // The estimate of the shown issue where the site keeps it, or null.
    property var storyPoints: detail.viewModel.storyPoints ?? null

    signal close()
    // A comment's Reply was pressed: the composer below the list quotes it and takes the caret,
    // on the line under the quotation.
    signal replyAsked(var comment)

    readonly property var issue: detail.viewModel.issue
    // An editor's page is read once more before the issue is left: the panel stays until that
    // is done.
    readonly property bool readingLastEdits: detail.descriptionReadsLastEdit || detail.commentReadsLastEdit
    property bool descriptionReadsLastEdit: false
    property bool commentReadsLastEdit: false
    readonly property string mode: detail.viewModel.isLoadingIssue && !detail.issue ? "loading"
                                  : detail.viewModel.error !== "" && !detail.issue ? "error"
                                  : detail.issue ? "issue" : "empty"

    // Closes whatever inline editor is open and forgets its failure.
    function cancelEditing() {
        detail.viewModel.editingField = IssueDetailViewModel.None
        detail.viewModel.saveError = ""
    }

    // Ends the editor open in the panel as its Cancel does (a field's Cancel waits for its
    // save); the description's is put away with its draft, as closing the panel keeps it. False
    // when no editor is shown. A picker leaves its field marked as edited with no editor on
    // screen: that is passed by.
    function endEditing(): bool {
        const field = detail.viewModel.editingField
        switch (field) {
        case IssueDetailViewModel.Description:
            detail.viewModel.putAwayDescription()
            return true
        case IssueDetailViewModel.Summary:
        case IssueDetailViewModel.Labels:
        case IssueDetailViewModel.FixVersions:
        case IssueDetailViewModel.StoryPoints:
        case IssueDetailViewModel.DueDate:
            if (!detail.viewModel.isSaving)
                detail.cancelEditing()
            return true
        default:
            return false
        }
    }

    // Opens the issue's browse page in the browser; only web addresses leave the application.
    function openInBrowser(key: string) {
        if (detail.siteUrl === "")
            return
        const address = BoardFormat.browseLink(detail.siteUrl, key)
        if (/^https?:\/\/[^\/]/i.test(address))
            Qt.openUrlExternally(address)
    }

    function load() {
        if (detail.issueKey !== "")
            detail.viewModel.startLoad(detail.issueKey)
    }

    onIssueKeyChanged: detail.load()
    Component.onCompleted: detail.load()

    implicitWidth: 350

    // The issue's attachments, where the description's media find their pictures: a media node
    // names a media-services file, paired with its attachment through the rendered description.
    ADFMediaContext {
        id: media
        attachments: detail.viewModel.attachments
        apiClient: detail.apiClient
        mediaIdToAttachmentId: detail.viewModel.descriptionMediaIds
    }

    DetailPlaceholderView {
        objectName: "detailPlaceholder"
        anchors.fill: parent
        visible: detail.mode !== "issue"
        mode: detail.mode
        errorText: detail.viewModel.error
        onRetry: detail.viewModel.startReload()
    }

    Rectangle {
        anchors.fill: parent
        visible: detail.mode === "issue"
        color: SystemColors.palette.window
    }

    // The comment the user just posted is scrolled into view, and kept there while the panel
    // settles around it (the composer empties, pictures arrive) until the user scrolls; other
    // changes leave the list where the reader had it.
    property string postedCommentId
    function revealPostedComment() {
        const row = detail.postedCommentId !== "" ? detail.viewModel.comments.rowOf(detail.postedCommentId) : -1
        if (row >= 0)
            (content.item as ListView)?.positionViewAtIndex(row, ListView.Contain)
    }
    Connections {
        target: detail.viewModel
        function onCommentAdded(commentId: string) {
            detail.revealsComposer = false
            detail.postedCommentId = commentId
            detail.revealPostedComment()
        }
        function onIssueKeyChanged() {
            detail.postedCommentId = ""
            detail.revealsComposer = false
        }
    }

    // The composer the user is sent to, by Reply or by a post that failed while it was in sight,
    // is brought into view with the least scrolling, its top first, and kept there while the
    // panel settles around it (a banner, an editor, a failure come), until the user scrolls.
    property Item composerArea: null
    property bool revealsComposer: false
    function composerTopAndBottom(list: ListView): list<real> {
        const top = detail.composerArea.mapToItem(list.contentItem, 0, 0).y
        return [top, top + detail.composerArea.height]
    }
    function revealComposer() {
        const list = content.item as ListView
        if (!detail.revealsComposer || !list || !detail.composerArea)
            return
        const [top, bottom] = detail.composerTopAndBottom(list)
        let y = list.contentY
        if (bottom > y + list.height)
            y = bottom - list.height
        if (top < y)
            y = top
        list.contentY = Math.max(list.originY, Math.min(y, list.originY + list.contentHeight - list.height))
    }
    function startRevealingComposer() {
        detail.revealsComposer = true
        detail.revealComposer()
    }
    onReplyAsked: detail.startRevealingComposer()
    Connections {
        target: detail.composerArea
        function onHeightChanged() {
            detail.revealComposer()
        }
    }
    Connections {
        target: detail.viewModel.composer
        function onIsSubmittingCommentChanged() {
            const composer = detail.viewModel.composer
            const list = content.item as ListView
            if (composer.isSubmittingComment || composer.commentError === "" || !list || !detail.composerArea)
                return
            const [top, bottom] = detail.composerTopAndBottom(list)
            if (top < list.contentY + list.height && bottom > list.contentY)
                detail.startRevealingComposer()
        }
    }

    // Qt goes on giving keys to a hidden item that has the focus: a field or a Save hidden with
    // its edit would take the keys typed next, and Return or a space would save again unseen.
    // The panel takes the focus from such an item, when it hides and when it gets the focus
    // back hidden (a Save enabled again once its save is done).
    Connections {
        target: detail.Window.activeFocusItem
        function onVisibleChanged() {
            detail.takeFocusFromHiddenItem()
        }
    }
    Connections {
        target: detail.Window.window
        function onActiveFocusItemChanged() {
            detail.takeFocusFromHiddenItem()
        }
    }
    function takeFocusFromHiddenItem() {
        const focused = detail.Window.activeFocusItem
        if (!focused || focused.visible)
            return
        for (let item = focused.parent; item; item = item.parent) {
            if (item === detail) {
                detail.forceActiveFocus()
                return
            }
        }
    }

    // The issue's views are made a few at a time over the frames after the panel opens, while
    // the issue is on its way: a long issue's panel made in one go held the window for a frame
    // of tens of milliseconds.
    Loader {
        id: content
        objectName: "issueContentLoader"
        anchors.fill: parent
        asynchronous: true
        visible: detail.mode === "issue"
        sourceComponent: issueList
    }

    // The issue scrolls as one list: its fields and description on top, then one row per
    // comment, made as it scrolls into view, then the composer. A long discussion so costs only
    // the comments on screen, and no list measures itself inside a layout.
    // The list, its header, rows and footer are made within this view's context; Qt 6.4 cannot
    // make a list's header from a bound component, so they reach the view's ids as its context
    // gives them.
    // qmllint disable unqualified
    Component {
        id: issueList

        ListView {
            id: scroll
            objectName: "issueContent"
            visible: detail.mode === "issue"
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            spacing: 12
            model: detail.mode === "issue" ? detail.viewModel.comments : null
            // No comment is the list's current row: a current row takes the list's focus as it
            // is made, and the rows are made over frames while the user may already be typing
            // into the composer or the description.
            currentIndex: -1
            keyNavigationEnabled: false
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
                onPressedChanged: {
                    detail.postedCommentId = ""
                    detail.revealsComposer = false
                    scroll.resetsToTop = false
                }
            }

            onContentHeightChanged: {
                detail.revealPostedComment()
                detail.revealComposer()
            }
            // The user's own scrolling, by wheel, drag or scroll bar, ends the reveal.
            onMovementStarted: {
                detail.postedCommentId = ""
                detail.revealsComposer = false
                scroll.resetsToTop = false
            }

            // An issue with no comments makes a list with no rows, and Qt lays such a list out
            // again from its top each time its header or footer changes height (a failure shows
            // under the composer, a picture arrives): the place the reader had below the top is
            // put back, also while the list still moves from a turn of the wheel. Another issue
            // opens at its top.
            property real readerY: 0
            property bool resetsToTop: false
            function expectResetToTop() {
                if (scroll.count === 0)
                    scroll.resetsToTop = true
            }
            function keptFromResetToTop(): bool {
                if (!scroll.resetsToTop || Math.abs(scroll.contentY - scroll.originY) > 0.5)
                    return false
                scroll.resetsToTop = false
                if (scroll.count > 0 || scroll.keepsTop)
                    return false
                scroll.contentY = scroll.readerY
                return true
            }
            Connections {
                target: detail.viewModel
                function onIssueKeyChanged() {
                    scroll.resetsToTop = false
                }
            }

            // The header grows upwards when its pictures arrive, and the list follows it only part
            // of the way, or not at all when only the list's origin moves: a reader who was at the
            // top is put back there at once.
            property bool keepsTop: true
            property real placedHeaderHeight: 0
            onOriginYChanged: {
                if (scroll.keepsTop)
                    scroll.contentY = scroll.originY
            }
            onContentYChanged: {
                if (scroll.keptFromResetToTop())
                    return
                scroll.readerY = scroll.contentY
                const height = scroll.headerItem?.height ?? 0
                const grew = height !== scroll.placedHeaderHeight
                scroll.placedHeaderHeight = height
                if (grew && scroll.keepsTop)
                    scroll.contentY = scroll.originY
                else
                    scroll.keepsTop = scroll.contentY <= scroll.originY + 1
            }

            header: ColumnLayout {
                width: scroll.width
                spacing: 0
                onHeightChanged: scroll.expectResetToTop()

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.margins: 16
                    Layout.bottomMargin: 8
                    spacing: 16

                    IssueDetailHeader {
                        Layout.fillWidth: true
                        issueKey: detail.issue?.key ?? ""
                        isPerformingDestructiveAction: detail.viewModel.isPerformingDestructiveAction
                        onOpenInBrowser: key => detail.openInBrowser(key)
                        onArchive: key => detail.viewModel.startArchiveIssue(key)
                        onRemove: key => detail.viewModel.startDeleteIssue(key)
                        onClose: detail.close()
                    }

                    SaveErrorBanner {
                        objectName: "goneNotice"
                        Layout.fillWidth: true
                        visible: detail.viewModel.goneNotice !== ""
                        message: detail.viewModel.goneNotice
                        dismissable: false
                        textObjectName: "goneNoticeText"
                    }

                    SaveErrorBanner {
                        objectName: "saveErrorBanner"
                        Layout.fillWidth: true
                        visible: detail.viewModel.saveError !== ""
                        message: detail.viewModel.saveError
                        onDismiss: detail.viewModel.saveError = ""
                    }

                    IssueFieldsBlock {
                        Layout.fillWidth: true
                        viewModel: detail.viewModel
                        issue: detail.issue
                        siteUrl: detail.siteUrl
                        onCancelEditing: detail.cancelEditing()
                    }

                    MenuSeparator {
                        Layout.fillWidth: true
                        padding: 0
                    }

                    IssueDetailsBlock {
                        Layout.fillWidth: true
                        viewModel: detail.viewModel
                        issue: detail.issue
                        settings: detail.settings
                        storyPoints: detail.storyPoints
                        onCancelEditing: detail.cancelEditing()
                    }

                    MenuSeparator {
                        Layout.fillWidth: true
                        padding: 0
                    }

                    IssueDescriptionSection {
                        id: descriptionSection
                        Layout.fillWidth: true
                        viewModel: detail.viewModel
                        mediaContext: media
                        userService: detail.userService
                        onCancelEditing: detail.cancelEditing()
                        onMediaActivated: attachment => AttachmentLightboxes.open(attachment, detail.apiClient)

                        Binding {
                            target: detail
                            property: "descriptionReadsLastEdit"
                            value: descriptionSection.readingLastEdit
                        }
                    }

                    MenuSeparator {
                        Layout.fillWidth: true
                        padding: 0
                    }

                    IssueAttachmentsBlock {
                        Layout.fillWidth: true
                        viewModel: detail.viewModel
                        apiClient: detail.apiClient
                    }

                    MenuSeparator {
                        Layout.fillWidth: true
                        padding: 0
                    }

                    RowLayout {
                        Label {
                            objectName: "commentsHeading"
                            textFormat: Text.PlainText
                            text: qsTr("Comments (%1)").arg(detail.viewModel.comments.count)
                            font.bold: true
                        }
                        BusyIndicator {
                            objectName: "commentsSpinner"
                            visible: detail.viewModel.isLoadingComments
                            running: visible
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 16
                        }
                    }
                }
            }

            // The comments' rows are made once the panel is: a row let go while the panel is
            // still being made would leave the views within it to be made where it is gone.
            // A delegate set late keeps no row current, where a model set late would make the
            // first row current and take the keys from an editor opened meanwhile.
            delegate: content.status === Loader.Ready ? commentSlotComponent : null

            Component {
                id: commentSlotComponent

                Item {
                    id: commentSlot
                    required property var comment

                    width: scroll.width
                    height: commentRow.implicitHeight

                    CommentRowView {
                        id: commentRow
                        x: 16
                        width: commentSlot.width - 32
                        height: commentRow.implicitHeight
                        comment: commentSlot.comment
                        mediaContext: media
                        canReply: true
                        onReply: comment => detail.replyAsked(comment)
                        onMediaActivated: attachment => AttachmentLightboxes.open(attachment, detail.apiClient)
                    }
                }
            }

            footer: ColumnLayout {
                width: scroll.width
                spacing: 0
                onHeightChanged: scroll.expectResetToTop()

                IssueCommentsBlock {
                    id: commentsBlock
                    Layout.fillWidth: true
                    Layout.margins: 16
                    Layout.topMargin: 8
                    viewModel: detail.viewModel
                    userService: detail.userService

                    Connections {
                        target: detail
                        function onReplyAsked(comment) { commentsBlock.reply(comment) }
                    }
                    Binding {
                        target: detail
                        property: "commentReadsLastEdit"
                        value: commentsBlock.readingLastEdit
                    }
                    Binding {
                        target: detail
                        property: "composerArea"
                        value: commentsBlock.composerArea
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
