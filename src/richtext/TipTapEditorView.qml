import QtQuick
import QtWebChannel
import QtWebEngine
import Quillmere.BoardUI
import Quillmere.RichText

// The rich-text editor: the editor page in a web view, kept in step with `adfContent`. Edits
// made in the page are written back to `adfContent`; a document set from outside is sent to
// the page. Ctrl+Enter asks the owner to send.
Item {
    id: root

    // The document's ADF JSON, or null.
    property var adfContent: null
    property bool isEditable: true
    // While false the page takes no keys: what is typed is held and shown here, and goes into the
    // page once it takes them again (a comment on its way keeps the box read-only, and the keys
    // typed meanwhile are the next comment's).
    property bool takesKeys: true
    // Meanwhile, the text typed after the send's press that the owner keeps as the next one, or
    // null: the box shows it apart after adfContent, with the keys held since at its end, and
    // typedAfterSend tells it with them.
    property var followingContent: null
    // While true the page is left alone: another editor of the same text is still at work on it,
    // and what that one tells comes first. Keys typed are held and shown here, and sends and keeps
    // wait; they go in after it once this is false, with adfContent holding what it told.
    property bool heldBack: false
    property string placeholder
    // For @mention suggestions; without it the page is offered nobody.
    property UserService userService
    // The issue's attachments, so media blocks show their files' names and sizes.
    property ADFMediaContext mediaContext: null

    // After an edit of the page has been written to adfContent.
    signal contentChanged()
    // The page's document as readLastEdit(tag) found it, undefined when adfContent held it all.
    signal lastEditRead(var tag, var document)
    // The page was gone for the send of `tag` (sendLastEdit): nothing is to be sent; `document`
    // is what was kept, shown with a notice, undefined when adfContent holds it already.
    signal sendKeptUnsent(var tag, var document)
    // Ctrl+Enter pressed: the owner sends as its button does, whether the page answers or not.
    signal sendAsked()
    // Keys typed after a send's press were found (keepTypedAfterSend): `document` is what they
    // make at the end of followingContent, the text that follows the send now, never part of it.
    signal typedAfterSend(var tag, var document)

    // The page takes edits: it reported ready, its load finished, it has taken the document
    // sent to it and is not being read for the issue left. Until then clicks and keys stay here:
    // the web engine may run a key before a script sent earlier, and the document would then
    // replace what was typed.
    readonly property bool pageUsable: coordinator.isReady && coordinator.navigationComplete
                                       && !coordinator.isPushingContent && !coordinator.isReadingLastEdit
                                       && root.contentFailure === "" && !root.heldBack
    // The page is usable and takes the keys typed; those held for a send waiting for it go in
    // whatever it takes after.
    readonly property bool pageTakesKeys: root.pageUsable && (root.takesKeys || root.waitingSends.length > 0)

    // The page takes what is held now: while it takes no keys of its own, only what a send
    // waiting for it was pressed after; what was typed after the press waits for the next.
    function takesHeldKeys(): bool {
        return root.pageTakesKeys && (root.takesKeys || keyHolder.holdsForSend)
    }

    // Text typed that adfContent does not hold yet counts as written: what waits here for the
    // page, which keepTyped() puts into adfContent, and what the page took and has not told yet,
    // which keepLastEdit() reads.
    readonly property bool holdsTypedText: keyHolder.holdsText || coordinator.holdsUntoldText

    // The page is read once more (readLastEdit), or a send waits for it: the editor must stay
    // until that is done.
    readonly property bool readingLastEdit: coordinator.isReadingLastEdit || root.waitingSends.length > 0
                                            || root.waitingKeeps.length > 0

    // The tags of sends (sendLastEdit) waiting for the page to be ready and take the keys.
    property var waitingSends: []
    // The tags of keeps (keepLastEdit) asked while held back.
    property var waitingKeeps: []

    // The page was given up on: the box shows the text as a plain picture, for good.
    readonly property bool pageGivenUp: coordinator.isStalled

    // How tall the notice at the bottom of the box is while it shows: it takes that much of the
    // box from the text, which the owner gives back by making the box taller.
    readonly property real noticeHeight: inputNotice.visible ? inputNotice.height : 0

    // The keys go to this editor: to its page, or to what holds them for the page.
    readonly property bool editorFocused: web.activeFocus || keyHolder.activeFocus

    // As editorFocused, also while another window is active: the keys typed once the editor's
    // window is active again go to it.
    function getsTheWindowsKeys(): bool {
        return web.activeFocus || keyHolder.getsTheWindowsKeys()
    }

    // Why the page could not be loaded; empty while it could.
    property string loadFailure
    // Why the page could not take the document it was given; empty while it holds it. Until it
    // takes one, nothing is edited or submitted.
    readonly property string contentFailure: coordinator.contentFailure

    implicitWidth: 400
    implicitHeight: 160

    onAdfContentChanged: {
        coordinator.document = root.adfContent
        // Another document took the place of the one the kept keys went into.
        if (!keyHolder.keeping)
            keyHolder.kept = ""
    }
    // Held keys reach the page also when the focus has moved on meanwhile; the focus follows
    // them only when it is still waiting here.
    onPageUsableChanged: {
        if (root.pageUsable) {
            keyHolder.kept = ""
            keyHolder.pageShown = true
        }
        // Once this change is through: the read makes the page unusable again.
        if (root.pageUsable)
            waitingSendsRead.start()
    }
    onPageTakesKeysChanged: {
        if (root.takesHeldKeys() && !keyHolder.handingOver && (keyHolder.holdsInput || keyHolder.activeFocus))
            root.handOver()
    }
    // Keys typed from now on are held and shown here, not dropped by a page that takes none.
    onTakesKeysChanged: {
        if (!root.takesKeys && web.activeFocus)
            keyHolder.forceActiveFocus()
    }
    // Once no longer held back, the keeps asked meanwhile take what is held, after what adfContent
    // holds by then.
    onHeldBackChanged: {
        if (root.heldBack) {
            if (web.activeFocus)
                keyHolder.forceActiveFocus()
            return
        }
        const tags = root.waitingKeeps
        if (tags.length === 0)
            return
        root.keepTyped()
        root.waitingKeeps = []
        for (const tag of tags)
            root.lastEditRead(tag, undefined)
    }

    // Puts the caret at the end of the document. The keys typed are held here until the page
    // has its caret there and everything held before, so none reaches another control, or the
    // page before the ones typed earlier.
    function focusEditor() {
        root.focusEditorInBlock(-1)
    }

    // As focusEditor(), with the caret at the end of the document's top-level block `block`
    // (from 0) instead; at the end of the document when there is no such block.
    function focusEditorInBlock(block: int) {
        caret.block = block
        keyHolder.forceActiveFocus()
        if (root.takesHeldKeys() && !keyHolder.handingOver)
            root.handOver()
    }

    // Everything typed that adfContent does not hold yet, held here or on its way into the page,
    // goes into it now, at the end of the document as the page puts it: the owner keeps it when
    // the editor goes, before another document takes its place, and sends it.
    function keepTyped() {
        const held = keyHolder.take()
        const kept = coordinator.withTypedKeys(held)
        if (kept === undefined)
            return
        keyHolder.keeping = true
        root.adfContent = kept
        keyHolder.keeping = false
        if (!root.pageUsable)
            keyHolder.kept += held
        root.contentChanged()
    }

    Component.onDestruction: {
        root.keepTyped()
        root.keepWaitingSendsUnsent()
        coordinator.letGo()
    }

    // Everything typed goes with `tag` to lastEditRead, before the owner lets the editor go or
    // sends it: what is held here at once, and what the page took and has not told yet once the
    // page is read. While the page takes held keys it alone owns the text: what is held follows
    // them into it, and the page is read once it has them all.
    // False when the page is not read: adfContent holds it all already, and nothing follows.
    function keepLastEdit(tag): bool {
        // Held back, what is held would go after a text that is not its issue's yet.
        if (root.heldBack) {
            root.waitingKeeps = root.waitingKeeps.concat([tag])
            return true
        }
        root.keepTypedAfterSend(tag)
        if (!keyHolder.handingOver)
            root.keepTyped()
        else if (keyHolder.holdsInput)
            root.handOver()
        // Sends waiting for the page still go once it is ready: what the user pressed is done.
        return coordinator.readLastEdit(tag)
    }

    // While a send waits for the page, or is on its way, what was typed after its press follows
    // it: it goes to typedAfterSend with `tag` now, apart, and never with the send.
    function keepTypedAfterSend(tag) {
        const typedAfter = keyHolder.holdsForSend ? keyHolder.takeAfterSend() : !root.takesKeys ? keyHolder.take() : ""
        if (typedAfter !== "")
            root.typedAfterSend(tag, coordinator.typedDocument(root.followingContent, typedAfter))
    }

    // As keepLastEdit(), for a send: nothing the page did not make is sent unseen. A page not
    // ready yet is waited for, with the keys held for it shown in the box, and read once it has
    // them; so is a page still being read once more, and read again after. One that is gone
    // tells sendKeptUnsent instead, with what was kept put in the box and a notice. A page
    // already counted as gone is not waited for: the box shows what is sent.
    // False when adfContent holds it all, and nothing is told.
    function sendLastEdit(tag): bool {
        if (coordinator.isStalled || root.contentFailure !== "") {
            root.keepTyped()
            return false
        }
        if (!root.heldBack && (keyHolder.handingOver || root.pageUsable)) {
            if (keyHolder.holdsInput)
                root.handOver()
            return coordinator.readLastEdit(tag, true)
        }
        // Held back, the send waits also with nothing typed here: the text it sends is not all
        // here yet. So it does while the page is read once more (the panel closed and its issue
        // shown again): the page shows keys that this read has yet to tell, and adfContent lacks
        // them.
        if (!root.heldBack && !coordinator.isReadingLastEdit && !keyHolder.holdsInput
                && !coordinator.holdsUntoldText)
            return false
        if (root.waitingSends.length === 0)
            root.sendsWaitingSince = Date.now()
        keyHolder.markSend()
        root.waitingSends = root.waitingSends.concat([tag])
        if (!readyWait.running)
            readyWait.start()
        return true
    }

    // When the first of the sends waiting for the page was pressed: the page is read for them
    // within what is left of the send's bound.
    property double sendsWaitingSince: 0

    // The page took the keys held for the sends waiting: it is read for each.
    function readForWaitingSends() {
        const tags = root.waitingSends
        if (tags.length === 0 || !(root.pageUsable || keyHolder.handingOver))
            return
        readyWait.stop()
        const waited = Math.max(0, Date.now() - root.sendsWaitingSince)
        const left = Math.max(0, coordinator.sendBound - waited)
        for (const tag of tags) {
            if (!coordinator.readLastEdit(tag, true, left))
                root.lastEditRead(tag, undefined)
        }
        root.waitingSends = []
    }

    // The sends waiting for the page go unsent, with what was typed kept in adfContent; while the
    // page takes no keys, what was typed after their press stays apart.
    function keepWaitingSendsUnsent() {
        const tags = root.waitingSends
        if (tags.length === 0)
            return
        readyWait.stop()
        if (!root.takesKeys)
            root.keepTypedAfterSend(tags[tags.length - 1])
        root.keepTyped()
        root.waitingSends = []
        for (const tag of tags)
            root.sendKeptUnsent(tag, undefined)
    }

    Timer {
        id: waitingSendsRead
        interval: 0
        onTriggered: root.readForWaitingSends()
    }

    // A page that has not taken the keys for a send within the send's bound from the press is
    // gone, whatever kept it: the user is shown what was kept.
    Timer {
        id: readyWait
        interval: coordinator.sendBound
        onTriggered: {
            root.keepWaitingSendsUnsent()
            coordinator.keepUnsent()
        }
    }

    // Gives the page the caret and the keys held so far. Keys typed meanwhile are held again
    // and follow when it is done; the focus moves to the page only once none is left.
    function handOver() {
        const first = !keyHolder.handingOver
        if (first) {
            keyHolder.handed = ""
            keyHolder.handedDocument = root.adfContent
        }
        keyHolder.handingOver = true
        keyHolder.handed += coordinator.focusAndType(keyHolder, first, caret.block)
    }

    // Where the last focusEditor call asked for the caret.
    QtObject {
        id: caret
        property int block: -1
    }

    TipTapCoordinator {
        id: coordinator

        page: editorPage
        userService: root.userService
        // A page ready while a send waits for it takes the keys held for that send first.
        editable: root.isEditable || root.waitingSends.length > 0
        document: root.adfContent
        mediaFiles: root.mediaContext ? root.mediaContext.attachmentsByMediaId : ({})

        onDocumentWritten: root.adfContent = coordinator.document
        onContentEdited: root.contentChanged()
        // Keys typed from now on are held and shown here, not lost in the page given up on.
        onIsStalledChanged: {
            if (coordinator.isStalled && web.activeFocus)
                keyHolder.forceActiveFocus()
        }
        onLastEditRead: (tag, document) => root.lastEditRead(tag, document)
        onSendKeptUnsent: (tag, document) => root.sendKeptUnsent(tag, document)
        onTypedIntoPage: {
            // Keys held meanwhile follow, unless the page is being read or given a document
            // first: they go once it is usable again.
            if (keyHolder.holdsInput && root.takesHeldKeys()) {
                root.handOver()
                return
            }
            keyHolder.handingOver = false
            keyHolder.handed = ""
            keyHolder.handedDocument = null
            // A dead key still waiting for its letter would be lost on the way to the page, and
            // keys are lost in a page whose renderer ended or that takes none now.
            if (keyHolder.activeFocus && !keyHolder.composing && coordinator.isReady && root.takesKeys)
                web.forceActiveFocus()
        }
    }

    WebEngineEditorPage {
        id: editorPage

        inWindow: root.Window.window !== null
        view: web
        onEvaluationRequested: (requestId, script) => web.runJavaScript(script, answer => editorPage.complete(requestId, answer))
        onSendAsked: root.sendAsked()
    }

    WebChannel {
        id: channel
    }

    // Tab and Shift+Tab from another control come to one of the two stops, at either end of the
    // web view, and give the editor the caret at the end of the document, as a click does: the
    // web view and its own items between them would take the focus with a page not ready yet, or
    // without its editor focused, and drop the keys. From the editor, Tab and Shift+Tab go on to
    // the next control or the previous one: the stops are then no stops.
    component TabStop: Item {
        signal reached()

        Accessible.role: Accessible.EditableText
        onActiveFocusChanged: {
            if (activeFocus)
                reached()
        }
    }

    TabStop {
        id: firstStop
        objectName: "editorTabStop"
        activeFocusOnTab: !root.editorFocused
        Accessible.name: root.placeholder
        onReached: root.focusEditor()
    }

    WebEngineView {
        id: web

        objectName: "editorWebView"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        // Above the notice of keys put at the end, which then stays in sight beside them.
        anchors.bottom: inputNotice.visible ? inputNotice.top : parent.bottom
        // What it shows is not the document given: the box says so instead.
        visible: root.contentFailure === ""
        backgroundColor: "transparent"
        webChannel: channel
        activeFocusOnTab: false

        onLoadingChanged: loadRequest => {
            if (loadRequest.status === WebEngineView.LoadSucceededStatus) {
                root.loadFailure = ""
                coordinator.navigationFinished(true, "")
            } else if (loadRequest.status === WebEngineView.LoadFailedStatus) {
                root.loadFailure = loadRequest.errorString
                coordinator.navigationFinished(false, loadRequest.errorString)
            }
        }
        // The page is the editor and nothing else: links in it do not navigate the view.
        onNavigationRequested: request => {
            if (request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation)
                request.action = WebEngineNavigationRequest.IgnoreRequest
        }
        onNewWindowRequested: request => {}
        // A page whose renderer crashed answers nothing: what waits for it stops waiting.
        onRenderProcessTerminated: coordinator.pageEnded()

        // The items the web engine draws its page with, hidden here while the view is.
        property var hiddenItems: []
        onVisibleChanged: web.hideItemsWithTheView()
        onChildrenChanged: web.hideItemsWithTheView()

        // When the renderer ends, the web engine takes the item that drew its page out of the
        // view as it ends the page's view. An item hidden only by the view or an ancestor is
        // shown again by that, and tells the page's view, half gone by then, which ends the
        // application. Hidden itself while the view is hidden, it stays hidden.
        function hideItemsWithTheView() {
            if (web.visible) {
                const hidden = web.hiddenItems
                web.hiddenItems = []
                for (const item of hidden) {
                    if (item)
                        item.visible = true
                }
                return
            }
            for (let i = 0; i < web.children.length; ++i) {
                const item = web.children[i]
                if (web.hiddenItems.indexOf(item) < 0) {
                    item.visible = false
                    web.hiddenItems.push(item)
                }
            }
        }

        Component.onCompleted: {
            channel.registerObject("editorBridge", coordinator.bridge)
            web.userScripts.collection = [
                {
                    name: "editorBridge",
                    sourceCode: EditorPageSource.bridgeScript,
                    injectionPoint: WebEngineScript.DocumentCreation,
                    worldId: WebEngineScript.MainWorld
                },
                {
                    name: "inputFence",
                    sourceCode: EditorPageSource.inputFenceScript,
                    injectionPoint: WebEngineScript.DocumentCreation,
                    worldId: WebEngineScript.MainWorld
                }
            ]
            web.url = EditorPageSource.bundledPageUrl(root.placeholder)
        }
    }

    // Holds what is typed, pasted and pressed for the page until it takes keys, in order.
    HeldInput {
        id: keyHolder

        objectName: "editorKeyHolder"
        property bool handingOver: false
        // What was given to the page since the hand-over began, and the document it went into:
        // the box shows them until the page has them all.
        property string handed
        property var handedDocument: null
        holdsEscape: root.pageUsable
        // Held keys written into adfContent, still shown here until the page shows them.
        property string kept
        property bool keeping: false
        // The page has shown what it was given: from then on the box shows only what waits for it.
        property bool pageShown: false

        // The page's editing chords are held, as the page takes them over the application's
        // shortcuts; Escape and the other chords keep their meaning.
        Keys.onShortcutOverride: event => {
            const chord = event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)
            event.accepted = (!chord && event.key !== Qt.Key_Escape) || keyHolder.takesOverShortcut(event.key, event.modifiers)
        }
        Keys.onPressed: event => {
            // Tab and Shift+Tab move on to the next control or the previous one; what is held
            // still reaches the page.
            const plain = !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            if (plain && (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)) {
                const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
                const next = forward ? lastStop.nextItemInFocusChain(true) : firstStop.nextItemInFocusChain(false)
                next?.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                event.accepted = true
                return
            }
            const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
            // Ctrl+Enter sends what was typed, as it does in the page.
            if (enter && (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier))) {
                event.accepted = true
                root.sendAsked()
                return
            }
            // Every other key is held as it came.
            event.accepted = false
        }
        // The page became usable while the focus was not here (the window was not active yet):
        // nothing else would hand these keys over. While held keys go in, these follow them at
        // once, unless the page is to be read first: those typed after a read was asked for go
        // once it is done.
        onInputHeld: {
            if (keyHolder.handingOver ? !coordinator.isReadingLastEdit && (root.takesKeys || keyHolder.holdsForSend)
                                      : root.takesHeldKeys())
                root.handOver()
        }
        // A composition ended with nothing to hold: the keyboard goes on to the page.
        onComposingChanged: {
            if (!keyHolder.composing && keyHolder.activeFocus && !keyHolder.handingOver && !keyHolder.holdsInput
                    && root.takesHeldKeys())
                root.handOver()
        }
    }

    // Until the page shows what it is given, the box shows it: the document with the keys held
    // here where the page will put them, at its end, and why a page could not be loaded. Nothing
    // written or typed seems lost, however long the page takes. A page given up on shows nothing
    // more: the box does. While the page takes no keys, what was typed after the send's press
    // follows the document apart, as the next text.
    Rectangle {
        id: waiting

        objectName: "heldKeys"
        readonly property string failure: root.loadFailure !== "" ? qsTr("The editor could not be loaded: %1").arg(root.loadFailure)
                                        : root.contentFailure !== "" ? qsTr("This text cannot be edited here: %1").arg(root.contentFailure)
                                        : ""
        readonly property bool shown: (keyHolder.handingOver && keyHolder.handed !== "")
                                      || (!root.pageTakesKeys
                                          && (!keyHolder.pageShown || keyHolder.holdsInput || keyHolder.kept !== "" || waiting.failure !== ""
                                              || coordinator.inputNotice !== "" || coordinator.isStalled
                                              || (!root.takesKeys && root.followingContent !== null)))
        // The caret waits at the end, where the page shows it too.
        readonly property bool atEnd: caret.block < 0 && (keyHolder.activeFocus || keyHolder.holdsInput || keyHolder.kept !== "")
        // What the box shows, as text.
        readonly property string text: waiting.failure === "" ? typedDocument.shownText
                                     : typedDocument.shownText === "" ? waiting.failure
                                     : waiting.failure + "\n\n" + typedDocument.shownText

        anchors.fill: web
        // A page given up on leaves the box this one, with the placeholder while it is empty.
        visible: waiting.shown && (waiting.failure !== "" || typedDocument.shown !== null || coordinator.isStalled)
        color: SystemColors.palette.base

        // The keys held that follow the send on its way, not the document: those typed after a
        // send waiting for the page was pressed, or all of them once its page was read.
        readonly property string keysApart: root.takesKeys ? "" : keyHolder.holdsForSend ? keyHolder.keysAfterSend : keyHolder.keys

        TypedDocument {
            id: typedDocument
            document: !waiting.shown ? null : keyHolder.handingOver ? keyHolder.handedDocument : root.adfContent
            typed: !waiting.shown ? "" : (keyHolder.handingOver ? keyHolder.handed : "")
                                         + keyHolder.keys.slice(0, keyHolder.keys.length - waiting.keysApart.length)
            following: !waiting.shown || root.takesKeys ? null : root.followingContent
            typedApart: !waiting.shown ? "" : waiting.keysApart
            // With the caret at the end, the last blocks fill the box: a long document's first
            // pages are not made for it.
            lastBlocks: waiting.atEnd ? 40 : 0
        }

        Flickable {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            interactive: false
            clip: true
            contentWidth: width
            contentHeight: waitingColumn.implicitHeight
            contentY: waiting.atEnd ? Math.max(0, contentHeight - height) : 0

            Column {
                id: waitingColumn
                width: parent.width
                spacing: 8

                Text {
                    width: parent.width
                    visible: waiting.failure !== ""
                    text: waiting.failure
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: SystemColors.palette.text
                }
                Text {
                    objectName: "endedPlaceholder"
                    width: parent.width
                    visible: coordinator.isStalled && typedDocument.shown === null && waiting.failure === ""
                    text: root.placeholder
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: SystemColors.tertiary
                }
                ADFRendererView {
                    width: parent.width
                    visible: typedDocument.shown !== null
                    document: typedDocument.shown
                    mediaContext: root.mediaContext
                }
            }
        }
    }

    // Until the page has the keys, a click anywhere in the box asks for the caret, and a middle
    // click pastes the selection there; after, the page places it and pastes itself.
    MouseArea {
        anchors.fill: parent
        enabled: !root.pageTakesKeys || keyHolder.handingOver
        acceptedButtons: Qt.LeftButton | Qt.MiddleButton
        cursorShape: Qt.IBeamCursor
        onPressed: mouse => {
            root.focusEditor()
            if (mouse.button === Qt.MiddleButton)
                keyHolder.pasteSelection()
        }
    }

    // The page stopped taking what was typed: the user checks where it went. A box whose page was
    // given up on says that it is plain text now, once it shows what was kept: a last read under
    // way still takes what the page was given.
    Rectangle {
        id: inputNotice
        objectName: "editorInputNotice"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: coordinator.inputNotice !== "" || (coordinator.isStalled && !coordinator.isReadingLastEdit)
        height: noticeColumn.implicitHeight + 8
        color: SystemColors.palette.alternateBase

        Column {
            id: noticeColumn
            anchors.fill: parent
            anchors.margins: 4
            spacing: 2

            Text {
                id: noticeText
                width: parent.width
                visible: coordinator.inputNotice !== ""
                text: coordinator.inputNotice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: SystemColors.palette.text
            }
            Text {
                objectName: "plainTextNote"
                width: parent.width
                visible: coordinator.isStalled
                text: qsTr("Formatting and mentions are off in this box until its text is sent or kept.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: SystemColors.secondary
            }
        }
    }

    MentionSuggestionView {
        viewModel: coordinator.mentionPanel
        editorFocused: root.editorFocused
        windowSize: Qt.size(root.Window.width, root.Window.height)
    }

    TabStop {
        id: lastStop
        activeFocusOnTab: !root.editorFocused
        Accessible.name: root.placeholder
        onReached: root.focusEditor()
    }
}
