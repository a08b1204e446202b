import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App
import Quillmere.Auth

// The signed-in window until the board arrives: which site this is, and the way out.
Item {
    id: root

    required property AppState appState

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16

        Label {
            objectName: "siteName"
            Layout.alignment: Qt.AlignHCenter
            text: root.appState.siteUrl.replace("https://", "").replace("http://", "")
            textFormat: Text.PlainText
            font.pointSize: 18
            font.bold: true
        }

        Button {
            objectName: "signOutButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Sign Out")
            onClicked: root.appState.authManager.logout()
        }
    }
}
