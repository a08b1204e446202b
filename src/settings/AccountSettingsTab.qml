import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App
import Quillmere.BoardUI
import Quillmere.Settings

// The connected site, the sharing of anonymous usage data, and signing out.
SettingsPage {
    id: tab

    required property AppState appState
    // Where the sharing choice goes; without one the switch stays on and does nothing.
    property AnalyticsClient analytics: null

    onVisibleChanged: if (visible) connection.reload()

    AccountConnectionModel {
        id: connection
        appState: tab.appState
    }

    SettingsSection {
        header: qsTr("Jira Connection")

        RowLayout {
            objectName: "connectedSiteRow"
            visible: connection.siteUrl !== null
            Layout.fillWidth: true
            Label { text: qsTr("Connected Site") }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "connectedSite"
                text: BoardFormat.shownName(connection.siteUrl ?? "")
                textFormat: Text.PlainText
                color: SystemColors.secondary
                elide: Text.ElideMiddle
                Layout.maximumWidth: 260
            }
        }
        RowLayout {
            objectName: "cloudIdRow"
            visible: connection.cloudId !== null
            Layout.fillWidth: true
            Label { text: qsTr("Cloud ID") }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "cloudId"
                text: BoardFormat.shownName(connection.cloudId ?? "")
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: SystemColors.tertiary
                elide: Text.ElideMiddle
                Layout.maximumWidth: 260
            }
        }
    }

    SettingsSection {
        header: qsTr("Privacy")
        footer: qsTr("Counts which features are used. Never includes issue content or account details.")

        SettingsToggleRow {
            objectName: "shareUsageData"
            text: qsTr("Share anonymous usage data")
            checked: tab.analytics ? tab.analytics.sharingEnabled : true
            enabled: tab.analytics !== null
            onToggled: checked => tab.analytics.sharingEnabled = checked
        }
    }

    SettingsSection {
        Button {
            objectName: "signOutButton"
            text: qsTr("Sign Out")
            palette.buttonText: SystemColors.named("red")
            onClicked: tab.appState.requestSignOut()
        }
    }
}
