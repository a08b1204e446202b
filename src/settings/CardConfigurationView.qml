pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App
import Quillmere.BoardUI
import Quillmere.Settings

// What a board card shows: the standard elements, and the site's further fields the user adds.
SettingsPage {
    id: view

    required property AppState appState
    readonly property AppSettings settings: view.appState.settings

    // Each showing loads the fields (the service answers from its cache after the first).
    onVisibleChanged: if (visible) configuration.startLoadFields()
    Component.onCompleted: if (visible) configuration.startLoadFields()

    CardConfigurationModel {
        id: configuration
        appState: view.appState
    }

    SettingsSection {
        header: qsTr("Standard Fields")

        SettingsToggleRow {
            objectName: "showIssueType"
            text: qsTr("Issue Type Icon")
            checked: view.settings.cardShowIssueType
            onToggled: checked => view.settings.cardShowIssueType = checked
        }
        SettingsToggleRow {
            objectName: "showAssignee"
            text: qsTr("Assignee Avatar")
            checked: view.settings.cardShowAssignee
            onToggled: checked => view.settings.cardShowAssignee = checked
        }
        SettingsToggleRow {
            objectName: "showPriority"
            text: qsTr("Priority Icon")
            checked: view.settings.cardShowPriority
            onToggled: checked => view.settings.cardShowPriority = checked
        }
        SettingsToggleRow {
            objectName: "showLabels"
            text: qsTr("Labels")
            checked: view.settings.cardShowLabels
            onToggled: checked => view.settings.cardShowLabels = checked
        }
        SettingsToggleRow {
            objectName: "showFixVersion"
            text: qsTr("Fix Version / Release")
            checked: view.settings.cardShowFixVersion
            onToggled: checked => view.settings.cardShowFixVersion = checked
        }
        SettingsToggleRow {
            objectName: "showEpic"
            text: qsTr("Epic Link")
            checked: view.settings.cardShowEpic
            onToggled: checked => view.settings.cardShowEpic = checked
        }
        SettingsToggleRow {
            objectName: "showStoryPoints"
            text: qsTr("Story Points")
            checked: view.settings.cardShowStoryPoints
            onToggled: checked => view.settings.cardShowStoryPoints = checked
        }
        SettingsToggleRow {
            objectName: "showDueDate"
            text: qsTr("Due Date")
            checked: view.settings.cardShowDueDate
            onToggled: checked => view.settings.cardShowDueDate = checked
        }
    }

    SettingsSection {
        header: qsTr("Additional Fields")

        RowLayout {
            objectName: "loadingFields"
            visible: configuration.isLoadingFields
            BusyIndicator {
                running: configuration.isLoadingFields
                scale: 0.8
                implicitWidth: 24
                implicitHeight: 24
            }
            Label {
                text: qsTr("Loading fields...")
                color: SystemColors.secondary
            }
        }

        ColumnLayout {
            objectName: "loadFailure"
            visible: !configuration.isLoadingFields && configuration.loadError !== ""
            Layout.fillWidth: true
            spacing: 4
            Label {
                text: qsTr("Failed to load fields")
                color: SystemColors.named("red")
            }
            // Jira's reason may run to hundreds of lines: it scrolls in a bounded room, with
            // Retry close below it.
            BoundedMessage {
                objectName: "loadError"
                Layout.fillWidth: true
                text: configuration.loadError
                font.pixelSize: 11
                color: SystemColors.secondary
            }
            Button {
                objectName: "retryButton"
                text: qsTr("Retry")
                flat: true
                palette.buttonText: SystemColors.accent
                onClicked: configuration.startLoadFields()
            }
        }

        ColumnLayout {
            objectName: "fieldLists"
            visible: !configuration.isLoadingFields && configuration.loadError === ""
                     && configuration.hasAvailableFields
            Layout.fillWidth: true
            spacing: 6

            Repeater {
                model: configuration.chosenFields
                delegate: CardFieldRow {
                    required property var modelData
                    field: modelData
                    checked: true
                    onShownChanged: (fieldId, shown) => configuration.setFieldShown(fieldId, shown)
                }
            }
            Button {
                objectName: "removeAllButton"
                visible: configuration.chosenFields.length > 0
                text: qsTr("Remove All")
                palette.buttonText: SystemColors.named("red")
                onClicked: configuration.removeAll()
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                SymbolIcon {
                    implicitWidth: 14
                    implicitHeight: 14
                    name: "magnifyingglass"
                    color: SystemColors.secondary
                }
                TextField {
                    objectName: "fieldSearch"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Search fields")
                    text: configuration.searchText
                    onTextEdited: configuration.searchText = text
                }
                ToolButton {
                    objectName: "clearSearch"
                    visible: configuration.searchText !== ""
                    contentItem: SymbolIcon {
                        implicitWidth: 14
                        implicitHeight: 14
                        name: "xmark.circle.fill"
                        color: SystemColors.secondary
                    }
                    onClicked: configuration.searchText = ""
                }
            }

            Repeater {
                model: configuration.candidateFields
                delegate: CardFieldRow {
                    required property var modelData
                    field: modelData
                    checked: false
                    onShownChanged: (fieldId, shown) => configuration.setFieldShown(fieldId, shown)
                }
            }
            SettingsMessage {
                objectName: "moreCandidates"
                visible: configuration.moreCandidateCount > 0
                text: qsTr("%1 more — narrow the search to see them").arg(configuration.moreCandidateCount)
            }
            SettingsMessage {
                objectName: "noCandidates"
                visible: configuration.candidateFields.length === 0
                font.pixelSize: 13
                text: configuration.searchText === ""
                      ? qsTr("All fields are already on the card")
                      : qsTr("No fields match \"%1\"").arg(configuration.searchText)
            }
        }

        SettingsMessage {
            objectName: "noFields"
            visible: !configuration.isLoadingFields && configuration.loadError === ""
                     && !configuration.hasAvailableFields
            font.pixelSize: 13
            text: qsTr("No additional fields available")
        }
    }
}
