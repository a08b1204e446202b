import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App

// Asked before quitting while changes are still on their way to Jira (sent and not answered,
// or waiting to be sent again): wait for them and quit, or quit now and lose them. Escape
// keeps the application open.
Dialog {
    id: root

    required property AppState appState

    // The user chose to wait: the application quits once the last change is answered.
    property bool waiting: false

    signal quitConfirmed()

    title: qsTr("Changes Still on Their Way")
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(460, Overlay.overlay ? Overlay.overlay.width - 32 : 460)
    closePolicy: Popup.CloseOnEscape
    onClosed: waiting = false

    function waitThenQuit() {
        waiting = true;
        if (appState.writesInFlight === 0)
            quitConfirmed();
    }

    Connections {
        target: root.appState

        function onWritesInFlightChanged() {
            if (root.waiting && root.appState.writesInFlight === 0)
                root.quitConfirmed();
        }
    }

    contentItem: Label {
        objectName: "quitConfirmationMessage"
        text: root.waiting
              ? qsTr("Waiting for %n change(s) to reach Jira; Quillmere quits when they have.", "",
                     root.appState.writesInFlight)
              : qsTr("%n change(s) you made have not reached Jira yet. Quitting now loses them.", "",
                     root.appState.writesInFlight)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "quitNowButton"
            text: qsTr("Quit Now")
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
            onClicked: root.quitConfirmed()
        }
        Button {
            objectName: "waitThenQuitButton"
            text: qsTr("Wait and Quit")
            enabled: !root.waiting
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: root.waitThenQuit()
        }
        Button {
            objectName: "keepOpenButton"
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
