import QtQuick

// Holds the editor of the issue shown, made the moment it becomes active and filling the slot: a
// Loader inside the panel makes its item over later frames while the panel's rows are still being
// made, and the keys typed right after the click that opened an editor then find no editor to
// hold them.
// An editor belongs for its whole life to the issue it was made for. Let go while it still has
// something of its own under way (its page being read, a send waiting for the page), it is
// retired: out of sight, without the keyboard and bound to nothing shown, it finishes for its own
// issue, and goes once it is done. The issue shown next gets a fresh editor; shown again while
// its retired editor is still at work, it gets one that holds what is typed until that one is done.
Item {
    id: slot

    property bool active: false
    property Component sourceComponent
    // Given to each item as it is made.
    property var initialProperties: ({})
    // An IssueEditorFrame.
    property Item item: null
    // The editor shown or a retired one still has work under way: the slot must stay.
    readonly property bool busy: shelf.children.length > 0 || ((slot.item as IssueEditorFrame)?.busy ?? false)
    // How tall the notice under the shown editor's text is: the slot's height is asked for above
    // it, or a notice that wraps to several lines in a narrow panel covers the text.
    readonly property real noticeHeight: (slot.item as IssueEditorFrame)?.noticeHeight ?? 0

    function follow() {
        if (slot.active === (slot.item !== null))
            return
        if (slot.active) {
            const made = slot.sourceComponent.createObject(slot, slot.initialProperties)
            made.anchors.fill = slot
            made.followsEarlier = Qt.binding(() => slot.atWorkBefore(made))
            slot.item = made
        } else {
            slot.letGo()
        }
    }

    // The editor shown goes: retired while it has work of its own under way, at once otherwise.
    // The slot makes another once it is wanted again (follow()).
    function letGo() {
        const gone = slot.item as IssueEditorFrame
        if (!gone)
            return
        slot.item = null
        gone.visible = false
        if (!gone.busy) {
            gone.destroy()
            return
        }
        // It keeps its size: its page lays out as the user left it.
        const width = gone.width
        const height = gone.height
        gone.anchors.fill = undefined
        gone.width = width
        gone.height = height
        gone.retired = true
        gone.parent = shelf
    }

    // Whether an editor retired before `frame` for the same issue is still at work: what it reads
    // is that issue's text before anything typed into `frame`.
    function atWorkBefore(frame): bool {
        const retired = shelf.children
        for (let i = 0; i < retired.length; ++i) {
            const earlier = retired[i] as IssueEditorFrame
            if (earlier === frame)
                return false
            if (earlier && earlier.issueKey === frame.issueKey)
                return true
        }
        return false
    }

    onActiveChanged: slot.follow()
    Component.onCompleted: slot.follow()

    // Where retired editors finish their work, out of sight; each goes once it is done.
    Item {
        id: shelf
        visible: false
    }
}
