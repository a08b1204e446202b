import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A confirmation before a destructive action: the question as its title, the consequence, the
// action, then "Cancel". Escape and clicks outside cancel.
Dialog {
    id: dialog

    // The key of the issue the question names; the action acts on it.
    property string confirmedKey
    property string message
    property string actionText
    property bool destructive: false

    signal confirmed()

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.max(240, Math.min(380, (dialog.parent?.width ?? 420) - 32))
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The title names the issue by its key, a text from Jira: drawn as written.
    header: Label {
        objectName: "confirmationTitle"
        visible: dialog.title !== ""
        text: dialog.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.bold: true
        padding: 6
    }

    Label {
        objectName: "confirmationMessage"
        width: dialog.availableWidth
        textFormat: Text.PlainText
        text: dialog.message
        wrapMode: Text.Wrap
    }

    footer: RowLayout {
        spacing: 8

        Item { Layout.fillWidth: true }
        Button {
            objectName: "confirmButton"
            text: dialog.actionText
            palette.buttonText: dialog.destructive ? SystemColors.named("red") : SystemColors.palette.buttonText
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
        }
        Button {
            objectName: "cancelButton"
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            text: qsTr("Cancel")
            onClicked: dialog.close()
        }
    }
}
