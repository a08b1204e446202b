pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// The issue's type (a button with its picker), key, copy-link button and priority (a button
// with its picker).
RowLayout {
    id: keyRow

    required property IssueDetailViewModel viewModel
    // The issue shown, as JSON.
    required property var issue
    property string siteUrl

    property bool showIssueTypePopover: false
    property bool showPriorityPopover: false
    property bool showCopiedTooltip: false

    // Copies the issue's browse address and shows "Copied" for three seconds; each copy hides
    // it three seconds later, whatever copies came between.
    function copyIssueURL(issueKey: string) {
        if (keyRow.siteUrl === "")
            return
        BoardFormat.copyText(BoardFormat.browseLink(keyRow.siteUrl, issueKey))
        keyRow.showCopiedTooltip = true
        hideCopiedLater.createObject(keyRow)
    }

    spacing: 8

    Component {
        id: hideCopiedLater
        Timer {
            interval: 3000
            running: true
            onTriggered: {
                keyRow.showCopiedTooltip = false
                destroy()
            }
        }
    }

    AbstractButton {
        id: issueTypeButton
        objectName: "issueTypeButton"
        implicitWidth: 20
        implicitHeight: 20
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Change issue type")
        contentItem: IssueTypeIconView {
            issueType: keyRow.issue?.fields?.issuetype ?? null
            size: 20
        }
        onClicked: {
            keyRow.viewModel.beginEditing(IssueDetailViewModel.IssueType)
            keyRow.showIssueTypePopover = true
        }

        DetailPopover {
            objectName: "issueTypePopover"
            width: 220
            height: 260
            visible: keyRow.showIssueTypePopover
            onClosed: keyRow.showIssueTypePopover = false

            IssueTypePickerPopover {
                anchors.fill: parent
                issueTypes: keyRow.viewModel.availableIssueTypes
                isLoading: keyRow.viewModel.isLoadingIssueTypes
                currentIssueType: keyRow.issue?.fields?.issuetype ?? null
                onSelect: issueType => {
                    keyRow.showIssueTypePopover = false
                    keyRow.viewModel.startChangeIssueType(issueType)
                }
            }
        }
    }

    Label {
        objectName: "issueKey"
        text: keyRow.issue?.key ?? ""
        textFormat: Text.PlainText
        font.bold: true
        color: SystemColors.secondary
    }

    AbstractButton {
        objectName: "copyLinkButton"
        implicitWidth: 20
        implicitHeight: 20
        hoverEnabled: true
        ToolTip.visible: hovered && !keyRow.showCopiedTooltip
        ToolTip.text: qsTr("Copy issue URL")
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                width: 12
                height: 12
                name: "link"
                color: SystemColors.secondary
            }
        }
        onClicked: keyRow.copyIssueURL(keyRow.issue?.key ?? "")

        Label {
            objectName: "copiedLabel"
            visible: keyRow.showCopiedTooltip
            anchors.horizontalCenter: parent.horizontalCenter
            y: -22
            z: 1
            text: qsTr("Copied")
            font.pixelSize: 11
            color: "white"
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            background: Rectangle {
                radius: 4
                color: Qt.rgba(0, 0, 0, 0.75)
            }
        }
    }

    Item { Layout.fillWidth: true }

    AbstractButton {
        objectName: "priorityButton"
        implicitWidth: 16
        implicitHeight: 16
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Change priority")
        contentItem: PriorityIconView {
            priority: keyRow.issue?.fields?.priority ?? null
            size: 16
        }
        onClicked: {
            keyRow.viewModel.beginEditing(IssueDetailViewModel.Priority)
            keyRow.showPriorityPopover = true
        }

        DetailPopover {
            objectName: "priorityPopover"
            x: parent.width - width
            width: 200
            height: 250
            visible: keyRow.showPriorityPopover
            onClosed: keyRow.showPriorityPopover = false

            PriorityPickerPopover {
                anchors.fill: parent
                priorities: keyRow.viewModel.availablePriorities
                isLoading: keyRow.viewModel.isLoadingPriorities
                currentPriority: keyRow.issue?.fields?.priority ?? null
                onSelect: priority => {
                    keyRow.showPriorityPopover = false
                    keyRow.viewModel.startSaveField("priority", {id: String(priority.id)})
                }
            }
        }
    }
}
