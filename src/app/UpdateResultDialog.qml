import QtQuick
import QtQuick.Controls
import Quillmere.App

// Tells the user what a check for updates found.
Dialog {
    id: root

    required property SoftwareUpdater updater

    property string message
    property string releaseURL

    title: qsTr("Software Update")
    modal: true
    anchors.centerIn: parent
    standardButtons: Dialog.Ok

    Connections {
        target: root.updater

        function onCheckFinished(updateAvailable, message, releaseURL) {
            root.message = message;
            root.releaseURL = releaseURL.toString();
            root.open();
        }
    }

    contentItem: Column {
        spacing: 12

        Label {
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, 420)
        }

        Button {
            visible: root.releaseURL.length > 0
            text: qsTr("Open Release Page")
            onClicked: Qt.openUrlExternally(root.releaseURL)
        }
    }
}
