pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App
import Quillmere.BoardUI
import Quillmere.Settings

// The settings window's content: five tabs in a fixed order, 450 × 550. Every control writes
// its setting at once; there is nothing to apply or save.
Item {
    id: view

    required property AppState appState
    property AnalyticsClient analytics: null

    implicitWidth: 450
    implicitHeight: 550

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabs
            objectName: "settingsTabs"
            Layout.alignment: Qt.AlignHCenter

            Repeater {
                model: [
                    {title: qsTr("Account"), symbol: "person.circle"},
                    {title: qsTr("Card Appearance"), symbol: "rectangle.stack"},
                    {title: qsTr("Filters"), symbol: "line.3.horizontal.decrease.circle"},
                    {title: qsTr("Board"), symbol: "rectangle.3.group"},
                    {title: qsTr("Refresh"), symbol: "arrow.clockwise"},
                ]
                delegate: TabButton {
                    id: tabButton
                    required property var modelData
                    objectName: "tab:" + tabButton.modelData.title
                    text: tabButton.modelData.title
                    // Each title as wide as it reads: equal shares of 450 pixels cut the longest.
                    width: implicitWidth
                    horizontalPadding: 12
                    contentItem: ColumnLayout {
                        spacing: 2
                        SymbolIcon {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: 16
                            implicitHeight: 16
                            name: tabButton.modelData.symbol
                            color: tabButton.checked ? SystemColors.accent : SystemColors.palette.windowText
                        }
                        Label {
                            Layout.alignment: Qt.AlignHCenter
                            textFormat: Text.PlainText
                            text: tabButton.text
                            font.pixelSize: 11
                            color: tabButton.checked ? SystemColors.accent : SystemColors.palette.windowText
                        }
                    }
                }
            }
        }

        StackLayout {
            objectName: "settingsPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            AccountSettingsTab {
                objectName: "accountTab"
                appState: view.appState
                analytics: view.analytics
            }
            CardConfigurationView {
                objectName: "cardAppearanceTab"
                appState: view.appState
            }
            FilterSettingsTab {
                objectName: "filtersTab"
                appState: view.appState
            }
            BoardSettingsTab {
                objectName: "boardTab"
                appState: view.appState
            }
            RefreshSettingsTab {
                objectName: "refreshTab"
                appState: view.appState
            }
        }
    }
}
