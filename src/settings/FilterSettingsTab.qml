pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App
import Quillmere.BoardUI
import Quillmere.Settings

// Which issue types and statuses of the loaded board the board shows. A switch writes the
// hidden sets at once and the board follows while the window is open.
SettingsPage {
    id: tab

    required property AppState appState
    readonly property AppSettings settings: tab.appState.settings

    FilterSettingsModel {
        id: filters
        appState: tab.appState
    }

    SettingsSection {
        header: qsTr("Show Issue Types")
        footer: qsTr("Toggle issue types to show or hide them from the board.")

        SettingsMessage {
            objectName: "noIssueTypes"
            visible: filters.issueTypes.length === 0
            text: qsTr("Load a board to see available issue types.")
        }
        Repeater {
            model: filters.issueTypes
            delegate: SettingsToggleRow {
                id: typeRow
                required property var modelData
                objectName: "issueType:" + typeRow.modelData.id
                checked: !tab.settings.hiddenIssueTypeIds.includes(typeRow.modelData.id)
                onToggled: checked => filters.setIssueTypeShown(typeRow.modelData.id, checked)

                IssueTypeIconView {
                    issueType: typeRow.modelData
                    size: 16
                }
                Label {
                    Layout.fillWidth: true
                    text: BoardFormat.shownName(typeRow.modelData.name)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
            }
        }
    }

    SettingsSection {
        header: qsTr("Show Statuses")
        footer: qsTr("Toggle statuses (columns) to show or hide them from the board.")

        SettingsMessage {
            objectName: "noStatuses"
            visible: filters.statuses.length === 0
            text: qsTr("Load a board to see available statuses.")
        }
        Repeater {
            model: filters.statuses
            delegate: SettingsToggleRow {
                id: statusRow
                required property var modelData
                objectName: "status:" + statusRow.modelData.id
                text: BoardFormat.shownName(statusRow.modelData.name)
                checked: !tab.settings.hiddenStatusIds.includes(statusRow.modelData.id)
                onToggled: checked => filters.setStatusShown(statusRow.modelData.id, checked)
            }
        }
    }

    // Statuses hidden on another board stay hidden there; here they can be shown again.
    SettingsSection {
        objectName: "otherHiddenStatuses"
        visible: filters.otherHiddenStatusIds.length > 0
        header: qsTr("Hidden on Other Boards")
        footer: qsTr("Statuses hidden while another board was loaded. Turn one on to show it again.")

        Repeater {
            model: filters.otherHiddenStatusIds
            delegate: SettingsToggleRow {
                id: hiddenRow
                required property string modelData
                objectName: "otherStatus:" + hiddenRow.modelData
                text: qsTr("Status %1").arg(hiddenRow.modelData)
                checked: false
                onToggled: checked => filters.setStatusShown(hiddenRow.modelData, checked)
            }
        }
    }
}
