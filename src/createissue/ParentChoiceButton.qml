pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.CreateIssue

// The parent issue's button: its key and summary (or "None"), and the parent picker, made when
// it opens. Every parent-type field edits the one chosen parent.
ItemDelegate {
    id: button

    required property CreateIssueViewModel viewModel
    // The sheet, which keeps which picker is open.
    required property var host

    readonly property var parent_: button.viewModel.selectedParent

    objectName: "parentChoice"
    Layout.fillWidth: true
    onClicked: {
        button.host.showParentPicker = true
        picker.createObject(button, {y: button.height})
        button.viewModel.startLoadParentCandidates()
    }

    contentItem: RowLayout {
        spacing: 8
        Label {
            visible: !!button.parent_
            text: button.parent_ ? button.parent_.key : ""
            textFormat: Text.PlainText
            color: SystemColors.secondary
        }
        Label {
            Layout.fillWidth: true
            text: button.parent_ ? (button.parent_.fields?.summary ?? "") : qsTr("None")
            textFormat: Text.PlainText
            color: button.parent_ ? SystemColors.palette.windowText : SystemColors.secondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        SymbolIcon {
            implicitWidth: 10
            implicitHeight: 10
            name: "chevron.down"
            color: SystemColors.tertiary
        }
    }

    // Made when the button is pressed, gone when it closes.
    Component {
        id: picker
        ParentPickerPopover {
            visible: true
            candidates: button.viewModel.parentCandidates
            isLoading: button.viewModel.isLoadingParents
            filter: button.host.parentFilter
            selected: button.viewModel.selectedParent
            onFilterEdited: text => button.host.parentFilter = text
            onClosed: {
                button.host.showParentPicker = false
                destroy()
            }
            onSelect: issue => {
                button.viewModel.selectedParent = issue
                close()
            }
            onClear: {
                button.viewModel.selectedParent = null
                close()
            }
        }
    }
}
