import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App

// A write found not made after the user turned away from where they made it, told over the whole
// window wherever the user is. Show goes back to where it was made, with what was typed; Close
// or Escape lets it go. The next notice follows.
Dialog {
    id: dialog

    required property WriteNotices notices
    // Whether a create form can be shown again now: not while another create sheet is open.
    property bool canShowForm: true

    signal showIssue(key: string)
    signal showForm(form: QtObject)

    objectName: "writeNotice"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, dialog.parent.width - 40)
    modal: true
    closePolicy: Popup.CloseOnEscape
    visible: dialog.notices.hasNotice
    onClosed: {
        if (dialog.notices.hasNotice)
            dialog.notices.dismiss()
    }

    // Drawn as written, as everything the notice says.
    header: Label {
        objectName: "writeNoticeTitle"
        text: dialog.notices.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.bold: true
        padding: 12
        bottomPadding: 0
    }

    contentItem: BoundedMessage {
        objectName: "writeNoticeText"
        maximumHeight: Math.max(80, dialog.parent.height / 2)
        text: dialog.notices.message
    }

    // The buttons at the right; Show only where there is something to go back to.
    footer: Item {
        implicitHeight: buttons.implicitHeight + 24

        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Button {
                objectName: "writeNoticeShow"
                text: qsTr("Show")
                visible: dialog.notices.hasForm || dialog.notices.issueKey !== ""
                enabled: !dialog.notices.hasForm || dialog.canShowForm
                onClicked: {
                    if (dialog.notices.hasForm) {
                        dialog.showForm(dialog.notices.takeForm())
                        return
                    }
                    const key = dialog.notices.issueKey
                    dialog.notices.dismiss()
                    dialog.showIssue(key)
                }
            }
            Button {
                objectName: "writeNoticeClose"
                text: qsTr("Close")
                onClicked: dialog.notices.dismiss()
            }
        }
    }
}
