import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail
import Quillmere.RichText

// The description: rendered from its document, or, while it is edited, the rich-text editor
// with "Cancel" and "Save".
ColumnLayout {
    id: section

    required property IssueDetailViewModel viewModel
    property ADFMediaContext mediaContext: null
    // For @mentions in the editor.
    property UserService userService

    signal cancelEditing()
    signal mediaActivated(var attachment)

    readonly property bool isEditing: section.viewModel.editingField === IssueDetailViewModel.Description
    // A description the service sent but that cannot be read is said to be so, never shown as empty.
    readonly property bool isUnreadable: section.viewModel.isDescriptionUnreadable
    readonly property var description: section.viewModel.description

    spacing: 8

    // Opens the editor with the caret in it, for the keys the user types next.
    function startEditing() {
        section.viewModel.beginEditing(IssueDetailViewModel.Description)
        // A description that cannot be read opens no editor.
        const editor = editorLoader.item as DescriptionEditor
        editor?.focusEditor()
    }

    // The editor's page is read once more, or an editor closed with its work under way finishes
    // it, hidden: the panel stays until that is done.
    readonly property bool readingLastEdit: editorLoader.busy

    // Saves the draft, with what the editor's page makes of the keys typed.
    function saveDraft() {
        const editor = editorLoader.item as DescriptionEditor
        if (editor)
            editor.save(section.viewModel.issueKey)
        else
            section.viewModel.startSaveDescription()
    }
    Connections {
        target: editorLoader.item as DescriptionEditor
        function onSaveAsked() {
            if (!section.viewModel.isSaving)
                section.saveDraft()
        }
    }

    // Keys typed belong to the issue they were typed for, also those the page has not told yet.
    Connections {
        target: section.viewModel
        function onLeavingIssue() {
            (editorLoader.item as DescriptionEditor)?.keepLastEdit(section.viewModel.issueKey)
        }
        function onPuttingAwayDescription(key: string) {
            (editorLoader.item as DescriptionEditor)?.keepLastEdit(key)
        }
    }

    // The section reads as one area: a double click anywhere on it, on its header as on the
    // text and the gaps between its lines, starts editing; the rendered text keeps its own
    // clicks (a word selected, a link or a picture opened).
    DoubleClickArea {
        Layout.fillWidth: true
        implicitHeight: readColumn.implicitHeight
        reporting: !section.isEditing
        onDoubleClicked: section.startEditing()

        ColumnLayout {
            id: readColumn
            width: parent.width
            spacing: section.spacing

            RowLayout {
                Layout.fillWidth: true

                Label {
                    objectName: "descriptionHeading"
                    text: qsTr("Description")
                    font.bold: true
                }
                Item { Layout.fillWidth: true }
                AbstractButton {
                    objectName: "editDescription"
                    visible: !section.isEditing
                    implicitWidth: 16
                    implicitHeight: 16
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Edit description")
                    contentItem: SymbolIcon {
                        name: "pencil"
                        color: SystemColors.secondary
                    }
                    onClicked: section.startEditing()
                }
                Button {
                    objectName: "cancelDescription"
                    visible: section.isEditing
                    text: qsTr("Cancel")
                    onClicked: section.cancelEditing()
                }
                SaveButton {
                    objectName: "saveDescription"
                    visible: section.isEditing
                    isSaving: section.viewModel.isSaving
                    onClicked: section.saveDraft()
                }
            }

            Item {
                objectName: "descriptionReader"
                visible: !section.isEditing
                Layout.fillWidth: true
                implicitHeight: section.description ? renderer.implicitHeight : noDescription.implicitHeight

                ADFRendererView {
                    id: renderer
                    width: parent.width
                    visible: !!section.description
                    document: section.description
                    mediaContext: section.mediaContext
                    onMediaActivated: attachment => section.mediaActivated(attachment)
                }
                EmptyValueText {
                    id: noDescription
                    objectName: "noDescription"
                    visible: !section.description
                    text: section.isUnreadable ? qsTr("This description cannot be read here") : qsTr("No description")
                }
            }
        }
    }

    // The editor is a web page: it exists only while the description is edited, made anew each
    // time with its inputs, for the issue shown. An edit still open when the panel was closed is
    // there as it opens. Closed with its work under way, it finishes it out of sight.
    EditorSlot {
        id: editorLoader
        objectName: "descriptionEditor"
        active: section.isEditing
        visible: section.isEditing
        Layout.fillWidth: true
        Layout.preferredHeight: 300 + editorLoader.noticeHeight
        Layout.minimumHeight: 300 + editorLoader.noticeHeight
        Layout.maximumHeight: 600 + editorLoader.noticeHeight
        sourceComponent: DescriptionEditor {}
        initialProperties: ({viewModel: section.viewModel, userService: section.userService,
                             mediaContext: section.mediaContext, issueKey: section.viewModel.issueKey})
    }
}
