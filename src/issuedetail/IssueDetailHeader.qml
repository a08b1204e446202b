pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// The panel's top row: the issue actions menu (open in the browser, archive, delete, each
// confirmed first) and the close button. The confirmations name the issue shown when the
// action was chosen, and that is the issue they act on.
RowLayout {
    id: headerRow

    // The key of the issue shown.
    required property string issueKey
    property bool isPerformingDestructiveAction: false

    signal openInBrowser(string key)
    signal archive(string key)
    signal remove(string key)
    signal close()

    spacing: 8

    Item { Layout.fillWidth: true }

    HeaderIconButton {
        id: actionsButton
        objectName: "issueActions"
        symbol: "ellipsis"
        enabled: !headerRow.isPerformingDestructiveAction
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Issue actions")
        onClicked: actionsMenu.popup(actionsButton, 0, actionsButton.height)
    }

    HeaderIconButton {
        objectName: "closeDetail"
        symbol: "xmark"
        onClicked: headerRow.close()
    }

    Menu {
        id: actionsMenu
        objectName: "issueActionsMenu"

        MenuItem {
            objectName: "openInBrowser"
            text: qsTr("Open in browser")
            icon.source: "qrc:/qt/qml/Quillmere/BoardUI/icons/compass.svg"
            onTriggered: headerRow.openInBrowser(headerRow.issueKey)
        }
        MenuSeparator {}
        MenuItem {
            objectName: "archiveIssue"
            text: qsTr("Archive")
            icon.source: "qrc:/qt/qml/Quillmere/BoardUI/icons/archive.svg"
            onTriggered: headerRow.confirm(archiveConfirmation)
        }
        MenuItem {
            objectName: "deleteIssue"
            text: qsTr("Delete")
            icon.source: "qrc:/qt/qml/Quillmere/BoardUI/icons/trash-2.svg"
            palette.windowText: SystemColors.named("red")
            onTriggered: headerRow.confirm(deleteConfirmation)
        }
    }

    // Asks before acting on the issue shown now. The question is made when asked and goes
    // when it closes, or when another issue is shown: it acts only on the issue it names.
    function confirm(question: Component) {
        const dialog = question.createObject(headerRow, {confirmedKey: headerRow.issueKey}) as ConfirmationDialog
        dialog.closed.connect(dialog.destroy)
        headerRow.issueKeyChanged.connect(dialog.close)
        dialog.open()
    }

    Component {
        id: archiveConfirmation

        ConfirmationDialog {
            id: dialog
            objectName: "archiveConfirmation"
            parent: Overlay.overlay
            title: qsTr("Archive %1?").arg(dialog.confirmedKey)
            message: qsTr("The issue will be archived and removed from the board. You can restore it from Jira.")
            actionText: qsTr("Archive")
            onConfirmed: headerRow.archive(dialog.confirmedKey)
        }
    }

    Component {
        id: deleteConfirmation

        ConfirmationDialog {
            id: dialog
            objectName: "deleteConfirmation"
            parent: Overlay.overlay
            title: qsTr("Delete %1?").arg(dialog.confirmedKey)
            message: qsTr("This permanently deletes the issue. This action cannot be undone.")
            actionText: qsTr("Delete")
            destructive: true
            onConfirmed: headerRow.remove(dialog.confirmedKey)
        }
    }
}
