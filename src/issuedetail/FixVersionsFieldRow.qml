pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// The issue's fix versions as chips; the editor ticks the project's unreleased, unarchived
// versions.
EditableFieldView {
    id: row

    required property IssueDetailViewModel viewModel
    required property var fixVersions

    signal cancelEditing()

    function setSelected(versionId: string, selected: bool) {
        const ids = Array.from(row.viewModel.selectedVersionIds).filter(id => id !== versionId)
        if (selected)
            ids.push(versionId)
        row.viewModel.selectedVersionIds = ids
    }

    objectName: "fixVersionsRow"
    isEditing: row.viewModel.editingField === IssueDetailViewModel.FixVersions
    isSaving: row.viewModel.isSaving
    onBeginEdit: row.viewModel.beginEditing(IssueDetailViewModel.FixVersions)
    onSave: row.viewModel.startSaveField("fixVersions", DetailFormat.fixVersionsValue(row.viewModel.selectedVersionIds))
    onCancel: row.cancelEditing()

    label: DetailFieldLabel {
        text: qsTr("Fix Versions")
    }

    readContent: Item {
        Layout.fillWidth: true
        implicitHeight: chips.visible ? chips.implicitHeight : none.implicitHeight

        EmptyValueText {
            id: none
            visible: row.fixVersions.length === 0
        }
        FlowLayout {
            id: chips
            width: parent.width
            visible: row.fixVersions.length > 0
            spacing: 4
            Repeater {
                model: row.fixVersions
                delegate: LabelChip {
                    required property var modelData
                    text: BoardFormat.shownName(modelData.name ?? "")
                    tint: "green"
                    maximumWidth: chips.width
                }
            }
        }
    }

    editContent: ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        BusyIndicator {
            objectName: "loadingVersions"
            visible: row.viewModel.isLoadingVersions
            running: visible
            scale: 0.7
        }
        LoadFailureRow {
            objectName: "versionsFailure"
            visible: !row.viewModel.isLoadingVersions && row.viewModel.versionsError !== ""
            Layout.fillWidth: true
            headline: qsTr("Could not load versions")
            message: row.viewModel.versionsError
            onRetry: row.viewModel.startLoadVersions()
        }
        Label {
            objectName: "noVersions"
            visible: !row.viewModel.isLoadingVersions && row.viewModel.versionsError === ""
                     && row.viewModel.availableVersions.length === 0
            text: qsTr("No versions available")
            font.pixelSize: 11
            color: SystemColors.tertiary
        }
        Repeater {
            // Released and archived versions are not offered.
            model: row.viewModel.isLoadingVersions ? []
                 : Array.from(row.viewModel.availableVersions).filter(version => !version.released && !version.archived)
            delegate: CheckBox {
                id: versionBox
                required property var modelData
                required property int index
                objectName: "version_" + modelData.id
                // The first version offered takes the keys, also when the versions come after
                // the editor opened.
                focus: versionBox.index === 0
                Layout.fillWidth: true
                text: BoardFormat.shownName(modelData.name ?? "")
                font.pixelSize: 12
                checked: row.viewModel.selectedVersionIds.indexOf(modelData.id) >= 0
                onToggled: row.setSelected(modelData.id, checked)
                // The style's label would render a version named "<img src=…>" as markup.
                contentItem: Text {
                    leftPadding: versionBox.indicator.width + versionBox.spacing
                    text: versionBox.text
                    textFormat: Text.PlainText
                    font: versionBox.font
                    color: versionBox.palette.windowText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
