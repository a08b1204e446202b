pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.Auth

// The window's content while nobody is signed in: the product, the start-up notice, and the
// one action a signed-out user has.
Item {
    id: root

    required property OAuthManager authManager
    // Left by the start-up checks ("Session expired. Please log in again."); empty for none.
    property string startupError

    readonly property int stateKind: authManager.authState.kind

    implicitWidth: Math.max(400, content.implicitWidth) + 120
    implicitHeight: Math.max(400, content.implicitHeight) + 120

    ColumnLayout {
        id: content

        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 120)
        spacing: 24

        Row {
            objectName: "logo"
            Layout.alignment: Qt.AlignHCenter
            spacing: 4

            Repeater {
                model: 3

                Rectangle {
                    width: 18
                    height: 56
                    radius: 4
                    color: "transparent"
                    border.color: "#1e6fd9"
                    border.width: 4
                }
            }
        }

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Quillmere")
            font.pointSize: 26
            font.bold: true
        }

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("A native Kanban board for Jira Cloud")
            font.pointSize: 15
            color: root.palette.placeholderText
        }

        Item {
            Layout.preferredHeight: 40
        }

        NoticeRow {
            objectName: "startupNotice"
            visible: root.startupError.length > 0
            symbol: "i"
            tint: "orange"
            text: root.startupError
            textColor: root.palette.placeholderText
        }

        Button {
            objectName: "connectButton"
            Layout.alignment: Qt.AlignHCenter
            visible: root.stateKind === AuthStateKind.LoggedOut
            text: qsTr("Connect to Jira")
            highlighted: true
            font.pointSize: 15
            leftPadding: 24
            rightPadding: 24
            topPadding: 12
            bottomPadding: 12
            onClicked: root.authManager.startLogin()
        }

        ColumnLayout {
            objectName: "connecting"
            Layout.alignment: Qt.AlignHCenter
            visible: root.stateKind === AuthStateKind.Authenticating
            spacing: 12

            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: parent.visible
            }

            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Connecting to Jira...")
            }

            Button {
                objectName: "cancelButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Cancel")
                flat: true
                onClicked: root.authManager.cancelLogin()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            visible: root.stateKind === AuthStateKind.Error
            spacing: 16

            NoticeRow {
                objectName: "errorRow"
                symbol: "!"
                tint: "red"
                text: root.authManager.authState.message
                textColor: "red"
            }

            Button {
                objectName: "tryAgainButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Try Again")
                highlighted: true
                onClicked: root.authManager.startLogin()
            }
        }
    }

    // A round badge with a sign and a text that may wrap, on a lightly tinted rounded background.
    component NoticeRow: Control {
        id: notice

        property string symbol
        property color tint
        property string text
        property color textColor

        Layout.fillWidth: true
        padding: 8

        background: Rectangle {
            radius: 8
            color: Qt.rgba(notice.tint.r, notice.tint.g, notice.tint.b, 0.1)
        }

        contentItem: RowLayout {
            spacing: 8

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 16
                implicitHeight: 16
                radius: 8
                color: notice.tint

                Label {
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: notice.symbol
                    color: "white"
                    font.bold: true
                    font.pixelSize: 12
                }
            }

            Label {
                Layout.fillWidth: true
                text: notice.text
                color: notice.textColor
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }
}
