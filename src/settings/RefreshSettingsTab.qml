pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App
import Quillmere.Settings

// Automatic refresh of the board and its interval, and the keyboard shortcuts for reference.
SettingsPage {
    id: tab

    required property AppState appState
    readonly property AppSettings settings: tab.appState.settings

    readonly property var intervalChoices: [
        {label: qsTr("1 minute"), minutes: 1},
        {label: qsTr("2 minutes"), minutes: 2},
        {label: qsTr("5 minutes"), minutes: 5},
        {label: qsTr("10 minutes"), minutes: 10},
        {label: qsTr("15 minutes"), minutes: 15},
        {label: qsTr("30 minutes"), minutes: 30},
    ]

    function intervalIndex(): int {
        const minutes = tab.settings.autoRefreshInterval
        return tab.intervalChoices.findIndex(choice => choice.minutes === minutes)
    }

    SettingsSection {
        header: qsTr("Board Auto-Refresh")
        footer: qsTr("Automatically refresh the board data at the specified interval.")

        SettingsToggleRow {
            objectName: "autoRefreshEnabled"
            text: qsTr("Enable Auto-Refresh")
            checked: tab.settings.autoRefreshEnabled
            onToggled: checked => tab.settings.autoRefreshEnabled = checked
        }
        RowLayout {
            objectName: "intervalRow"
            visible: tab.settings.autoRefreshEnabled
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("Refresh Interval")
            }
            ComboBox {
                objectName: "intervalPicker"
                model: tab.intervalChoices
                textRole: "label"
                valueRole: "minutes"
                // A stored interval that is not one of the choices shows no choice, and stays.
                currentIndex: tab.intervalIndex()
                onActivated: {
                    tab.settings.autoRefreshInterval = currentValue
                    currentIndex = Qt.binding(() => tab.intervalIndex())
                }
            }
        }
    }

    SettingsSection {
        header: qsTr("Keyboard Shortcuts")

        KeyboardShortcutRow { shortcut: "Ctrl+N"; action: "Create new issue" }
        KeyboardShortcutRow { shortcut: "Ctrl+R"; action: "Refresh board" }
        KeyboardShortcutRow { shortcut: "Ctrl+F"; action: "Focus search field" }
        KeyboardShortcutRow { shortcut: "Ctrl+,"; action: "Open settings" }
    }
}
