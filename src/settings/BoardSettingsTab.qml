pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App
import Quillmere.BoardUI
import Quillmere.Settings

// The loaded board's column order, how long completed issues stay, and the card text size.
SettingsPage {
    id: tab

    required property AppState appState
    readonly property AppSettings settings: tab.appState.settings

    readonly property var expirationChoices: [
        {label: qsTr("Show all"), days: 0},
        {label: qsTr("7 days"), days: 7},
        {label: qsTr("14 days"), days: 14},
        {label: qsTr("30 days"), days: 30},
        {label: qsTr("60 days"), days: 60},
        {label: qsTr("90 days"), days: 90},
    ]
    readonly property var fontPresets: [
        {label: "Small", scale: 0.85},
        {label: "Default", scale: 1.0},
        {label: "Large", scale: 1.2},
        {label: "Extra Large", scale: 1.4},
    ]

    function expirationIndex(): int {
        const days = tab.settings.doneColumnExpirationDays
        return tab.expirationChoices.findIndex(choice => choice.days === days)
    }

    ColumnOrderModel {
        id: order
        settings: tab.settings
    }

    SettingsSection {
        header: qsTr("Column Order")
        footer: qsTr("Drag to reorder columns on the board.")

        SettingsMessage {
            objectName: "noBoard"
            visible: tab.settings.availableColumnNames.length === 0
            text: qsTr("Load a board to configure column order.")
        }

        ColumnOrderList {
            visible: tab.settings.availableColumnNames.length > 0
            Layout.fillWidth: true
            columnOrder: order
        }

        Button {
            objectName: "resetColumnOrder"
            visible: tab.settings.availableColumnNames.length > 0 && order.hasSavedOrder
            text: qsTr("Reset to Default")
            onClicked: order.resetOrder()
        }
    }

    SettingsSection {
        header: qsTr("Done Column Expiration")
        footer: qsTr("Automatically hide completed issues resolved longer ago than the selected period "
                     + "(issues without a resolution date count from their last update).")

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("Hide completed issues after")
            }
            ComboBox {
                objectName: "expirationPicker"
                model: tab.expirationChoices
                textRole: "label"
                valueRole: "days"
                // A stored number that is not one of the choices shows no choice, and stays.
                currentIndex: tab.expirationIndex()
                onActivated: {
                    tab.settings.doneColumnExpirationDays = currentValue
                    currentIndex = Qt.binding(() => tab.expirationIndex())
                }
            }
        }
    }

    SettingsSection {
        header: qsTr("Font Size")

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: "A"
                font.pixelSize: 10
                color: SystemColors.secondary
            }
            Slider {
                objectName: "fontSizeSlider"
                Layout.fillWidth: true
                from: 0.8
                to: 1.5
                value: tab.settings.fontSizeScale
                onMoved: {
                    tab.settings.fontSizeScale = value
                    value = Qt.binding(() => tab.settings.fontSizeScale)
                }
            }
            Label {
                text: "A"
                font.pixelSize: 18
                color: SystemColors.secondary
            }
        }

        RowLayout {
            Label {
                text: qsTr("Preview:")
                color: SystemColors.secondary
            }
            Label {
                objectName: "fontPreview"
                text: qsTr("Issue Card Text")
                font.pixelSize: 13 * tab.settings.fontSizeScale
            }
        }

        RowLayout {
            spacing: 8
            Repeater {
                model: tab.fontPresets
                delegate: Button {
                    id: preset
                    required property var modelData
                    readonly property bool current: Math.abs(tab.settings.fontSizeScale - preset.modelData.scale) < 0.01
                    objectName: "preset:" + preset.modelData.label
                    text: preset.modelData.label
                    highlighted: preset.current
                    onClicked: tab.settings.fontSizeScale = preset.modelData.scale
                }
            }
        }
    }
}
