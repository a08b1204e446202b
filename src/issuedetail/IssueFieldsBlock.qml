pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// The head of the issue: the key row, the summary (edited in place) and the status badge,
// whose double click opens the status picker.
ColumnLayout {
    id: block

    required property IssueDetailViewModel viewModel
    required property var issue
    property string siteUrl

    property bool showStatusPopover: false

    signal cancelEditing()

    // Closing the status picker, by a choice or not, ends the status editing.
    onShowStatusPopoverChanged: {
        if (!block.showStatusPopover && block.viewModel.editingField === IssueDetailViewModel.Status)
            block.cancelEditing()
    }

    spacing: 8

    IssueKeyRow {
        Layout.fillWidth: true
        viewModel: block.viewModel
        issue: block.issue
        siteUrl: block.siteUrl
    }

    EditableFieldView {
        objectName: "summaryRow"
        Layout.fillWidth: true
        isEditing: block.viewModel.editingField === IssueDetailViewModel.Summary
        isSaving: block.viewModel.isSaving
        onBeginEdit: block.viewModel.beginEditing(IssueDetailViewModel.Summary)
        onSave: block.viewModel.startSaveSummary()
        onCancel: block.cancelEditing()
        label: DetailFieldLabel {
            text: qsTr("Summary")
        }
        readContent: Label {
            Layout.fillWidth: true
            objectName: "summaryText"
            text: block.issue?.fields?.summary ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        editContent: TextField {
            Layout.fillWidth: true
            objectName: "summaryField"
            validator: OneLineValidator {}
            placeholderText: qsTr("Summary")
            text: block.viewModel.draftSummary
            font.pixelSize: 17
            font.weight: Font.DemiBold
            onTextEdited: block.viewModel.draftSummary = text
            onAccepted: block.viewModel.startSaveSummary()
            focus: true
        }
    }

    StatusBadgeView {
        id: statusBadge
        objectName: "statusBadge"
        // As wide as its name, at most the panel's width.
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        visible: !!block.issue?.fields?.status
        status: block.issue?.fields?.status ?? null

        ToolTip.visible: statusArea.containsMouse
        ToolTip.text: qsTr("Double-click to change status")

        // A single click does nothing; the pointing hand shows the badge can be acted on.
        MouseArea {
            id: statusArea
            objectName: "statusBadgeArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onDoubleClicked: {
                block.viewModel.beginEditing(IssueDetailViewModel.Status)
                block.showStatusPopover = true
            }
        }

        DetailPopover {
            objectName: "statusPopover"
            width: 220
            height: 240
            visible: block.showStatusPopover
            onClosed: block.showStatusPopover = false

            StatusPickerPopover {
                anchors.fill: parent
                transitions: block.viewModel.availableTransitions
                isLoading: block.viewModel.isLoadingTransitions
                currentStatus: block.issue?.fields?.status ?? null
                onSelect: transition => {
                    block.showStatusPopover = false
                    block.viewModel.startChangeStatus(transition)
                }
            }
        }
    }
}
