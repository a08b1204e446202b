pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.Auth

// Shown when the account reaches several Jira Cloud sites: pick one, or cancel and sign out.
Item {
    id: root

    required property OAuthManager authManager
    // The sites of the selecting-site state, in the service's order.
    required property list<cloudSite> sites
    // Whether Cancel leaves signing out to whoever shows the view (cancelled()), which asks
    // first while a change is on its way, as Sign Out does.
    property bool signOutAsked: false

    signal cancelled()

    implicitWidth: Math.max(450, content.implicitWidth) + 80
    implicitHeight: Math.max(400, content.implicitHeight) + 80

    ColumnLayout {
        id: content

        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 80)
        spacing: 24

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8

            Column {
                Layout.alignment: Qt.AlignHCenter
                spacing: 3

                Repeater {
                    model: 3

                    Rectangle {
                        width: 44
                        height: 12
                        radius: 3
                        color: "transparent"
                        border.color: "#1e6fd9"
                        border.width: 3
                    }
                }
            }

            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Select a Jira Site")
                font.pointSize: 20
                font.weight: Font.DemiBold
            }

            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Choose which Jira Cloud site you want to connect to")
                color: root.palette.placeholderText
            }
        }

        Item {
            Layout.preferredHeight: 20
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 400
            Layout.preferredWidth: 400
            spacing: 12

            Repeater {
                model: root.sites

                SiteRowView {
                    required property cloudSite modelData

                    Layout.fillWidth: true
                    site: modelData
                    onClicked: root.authManager.selectSite(modelData)
                }
            }
        }

        Item {
            Layout.preferredHeight: 20
        }

        Button {
            objectName: "cancelButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Cancel")
            flat: true
            onClicked: {
                if (root.signOutAsked)
                    root.cancelled();
                else
                    root.authManager.logout();
            }
        }
    }

    // One site: its avatar, name and address; the whole row is the button.
    component SiteRowView: AbstractButton {
        id: row

        required property cloudSite site

        objectName: "siteRow"
        padding: 16

        background: Rectangle {
            radius: 10
            color: row.palette.base
            border.width: 1
            border.color: Qt.rgba(0.5, 0.5, 0.5, 0.2)
        }

        contentItem: RowLayout {
            spacing: 16

            SiteAvatar {
                source: row.site.avatarSource
                initial: row.site.shownName.length > 0 ? row.site.shownName.charAt(0).toUpperCase() : ""
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    Layout.fillWidth: true
                    text: row.site.shownName
                    font.bold: true
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }

                Label {
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: row.site.hostText
                    font.pointSize: 9
                    color: row.palette.placeholderText
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }

            Label {
                text: "\u203A"
                font.pointSize: 17
                color: row.palette.placeholderText
            }
        }
    }

    // The site's avatar, with a placeholder while it loads, when it fails, or when there is none.
    component SiteAvatar: Rectangle {
        id: avatarBox

        property url source
        property string initial

        implicitWidth: 40
        implicitHeight: 40
        radius: 8
        color: Qt.rgba(0.5, 0.5, 0.5, 0.1)
        clip: true

        Image {
            id: image

            anchors.fill: parent
            source: avatarBox.source
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }

        Label {
            objectName: "avatarPlaceholder"
            anchors.centerIn: parent
            visible: image.status !== Image.Ready
            text: avatarBox.initial
            font.pointSize: 17
            color: avatarBox.palette.placeholderText
            textFormat: Text.PlainText
        }
    }
}
