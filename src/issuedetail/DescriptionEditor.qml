import QtQuick
import Quillmere.IssueDetail
import Quillmere.RichText

// The description's rich-text editor in its frame, editing the view model's draft; Ctrl+Enter
// saves.
IssueEditorFrame {
    id: frame

    required property IssueDetailViewModel viewModel
    // For @mentions.
    property UserService userService
    // Names the files of the description's pictures.
    property ADFMediaContext mediaContext: null
    busy: editor.readingLastEdit
    // Retired, it puts what it holds after what the earlier editor left as its issue's edit.
    onFollowsEarlierChanged: {
        if (!frame.followsEarlier && frame.retired) {
            const edit = frame.viewModel.lastDescriptionEdit(frame.issueKey)
            if (edit !== undefined)
                editor.adfContent = edit
        }
        editor.heldBack = frame.followsEarlier
    }
    pageGivenUp: editor.pageGivenUp
    noticeHeight: editor.noticeHeight

    // The caret goes into the editor; keys typed before its page is ready wait for it.
    function focusEditor() {
        editor.focusEditor()
    }

    // The page is read once more: the frame stays until it is done.
    readonly property bool readingLastEdit: editor.readingLastEdit

    // Everything typed for the issue `key` goes to that issue's draft, also what the page has
    // not told yet, which arrives after the editor closed.
    function keepLastEdit(key: string) {
        editor.keepLastEdit({issue: key, save: false})
    }

    // Ctrl+Enter pressed in the editor.
    signal saveAsked()

    // Saves everything typed for the issue `key`, also what the page has not told yet: the save
    // waits for the page's read. A page that is gone meanwhile saves nothing.
    function save(key: string) {
        if (editor.sendLastEdit({issue: key, save: true}))
            frame.viewModel.holdDescriptionSave(key)
        else
            frame.viewModel.startSaveDescriptionOf(key, editor.adfContent)
    }

    TipTapEditorView {
        id: editor
        objectName: "descriptionEditorView"
        anchors.fill: parent
        anchors.margins: 1
        isEditable: !frame.viewModel.isSaving
        placeholder: qsTr("Enter description...")
        userService: frame.userService
        mediaContext: frame.mediaContext
        // A retired editor's text is its issue's edit, whichever issue is shown.
        onAdfContentChanged: {
            if (frame.retired)
                frame.viewModel.keepLastDescriptionEdit(frame.issueKey, editor.adfContent)
            else
                frame.viewModel.draftDescription = editor.adfContent
        }
        onSendAsked: {
            if (!frame.retired)
                frame.saveAsked()
        }
        onSendKeptUnsent: (tag, document) => {
            frame.viewModel.keepLastDescriptionEdit(tag.issue, document)
            frame.viewModel.keepDescriptionUnsaved(tag.issue, frame.outOfSight)
        }
        onLastEditRead: (tag, document) => {
            frame.viewModel.keepLastDescriptionEdit(tag.issue, document)
            if (tag.save)
                frame.viewModel.startSaveDescriptionOf(tag.issue, document !== undefined ? document : editor.adfContent)
        }
        // A description the page cannot take is never edited blind: the reader stays.
        onContentFailureChanged: {
            if (editor.contentFailure !== "" && !frame.retired)
                frame.viewModel.closeUneditableDescription()
        }
    }
    // The draft reaches the editor also after the editor wrote its own. Retired, the editor
    // takes nothing of the issue shown.
    Binding {
        target: editor
        property: "adfContent"
        value: frame.viewModel.draftDescription
        when: !frame.retired
        restoreMode: Binding.RestoreNone
    }
}
