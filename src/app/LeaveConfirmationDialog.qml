import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App

// Asked before quitting or signing out while changes are still on their way to Jira (sent and not
// answered, waiting to be sent again, or waiting to be read back because Jira's answer did not say
// whether it made them): wait for them and leave, leave now and lose them, or stay. A window of
// its own, modal for the whole application, so that it can be answered while a sheet that blocks
// the main window is open. Answered or not, it leaves once nothing is left to wait for, and goes
// without leaving once a change waited for fails or is found not made.
Window {
    id: root

    required property AppState appState
    // The window it is shown over.
    property Window over
    // What leaving is: quitting, or signing out.
    property bool signsOut: false

    // The user chose to wait: the question says so.
    property bool waiting: false
    // Never shorter while open than it has been: its buttons stay under the pointer while the
    // list of changes shortens as they land.
    property real tallest: 0

    signal confirmed()

    title: qsTr("Changes Still on Their Way")
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    width: 460
    height: Math.max(pane.implicitHeight, tallest)
    onHeightChanged: {
        if (visible)
            tallest = Math.max(tallest, height);
    }
    minimumWidth: 320
    // While it is open, what waits to be read back is read back.
    onVisibleChanged: {
        root.appState.waitingToQuit = visible;
        if (!visible) {
            waiting = false;
            tallest = 0;
        }
    }

    function open() {
        if (over) {
            x = over.x + (over.width - width) / 2;
            y = over.y + (over.height - height) / 2;
        }
        show();
        tallest = Math.max(tallest, height);
        requestActivate();
    }

    function waitThenLeave() {
        waiting = true;
        if (appState.changesInFlight === 0)
            confirmed();
    }

    // Left open, the question waits as "Wait" does: the user asked to leave, and nothing they
    // said since takes it back. Closed, it no longer speaks for the user.
    Connections {
        target: root.appState

        function onChangesInFlightChanged() {
            if (root.visible && root.appState.changesInFlight === 0)
                root.confirmed();
        }

        // What the user waited for is theirs to try again: the application stays and shows why.
        function onChangeNotMade() {
            root.close();
        }
    }

    Shortcut {
        sequence: "Escape"
        onActivated: root.close()
    }

    Pane {
        id: pane

        anchors.fill: parent
        padding: 16

        ColumnLayout {
            anchors.fill: parent
            spacing: 16

            Label {
                objectName: "quitConfirmationMessage"
                Layout.fillWidth: true
                // Each change by name where it has one: the issue and what was done to it, or the
                // new issue's summary. A write sent and not answered may have been made.
                readonly property var names: root.appState.changesInFlightNames
                readonly property int count: root.appState.changesInFlight
                readonly property bool allNamed: names.length === count
                readonly property bool mayBeMade: root.appState.changesMayBeMade
                readonly property string leavingNow: root.signsOut ? qsTr("Signing out now") : qsTr("Quitting now")
                text: root.waiting
                      ? (root.signsOut
                         ? qsTr("Waiting for your changes to reach Jira; Quillmere signs you out when they have.")
                         : qsTr("Waiting for your changes to reach Jira; Quillmere quits when they have."))
                      : allNamed && count === 1
                        ? (mayBeMade
                           ? qsTr("%1 may have reached Jira, but Jira has not confirmed it. %2 may lose it.")
                           : qsTr("%1 has not reached Jira yet. %2 loses it."))
                              .arg(names[0].charAt(0).toUpperCase() + names[0].slice(1)).arg(leavingNow)
                        : allNamed && count > 1
                          ? (mayBeMade
                             ? qsTr("These changes may have reached Jira, but Jira has not confirmed them: %1. %2 may lose them.")
                             : qsTr("These changes have not reached Jira yet: %1. %2 loses them."))
                                .arg(names.join("; ")).arg(leavingNow)
                          : count === 1
                            ? (mayBeMade
                               ? qsTr("A change you made may have reached Jira, but Jira has not confirmed it. %1 may lose it.")
                               : qsTr("A change you made has not reached Jira yet. %1 loses it."))
                                .arg(leavingNow)
                            : (mayBeMade
                               ? qsTr("%1 changes you made may have reached Jira, but Jira has not confirmed them. %2 may lose them.")
                               : qsTr("%1 changes you made have not reached Jira yet. %2 loses them."))
                                  .arg(count).arg(leavingNow)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                // Takes the room the window keeps, so that the buttons stay at its foot.
                Layout.fillHeight: true
                verticalAlignment: Text.AlignTop
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8

                Button {
                    objectName: "quitNowButton"
                    text: root.signsOut ? qsTr("Sign Out Now") : qsTr("Quit Now")
                    onClicked: root.confirmed()
                }
                Button {
                    objectName: "waitThenQuitButton"
                    text: root.signsOut ? qsTr("Wait and Sign Out") : qsTr("Wait and Quit")
                    enabled: !root.waiting
                    onClicked: root.waitThenLeave()
                }
                Button {
                    objectName: "keepOpenButton"
                    text: qsTr("Cancel")
                    onClicked: root.close()
                }
            }
        }
    }
}
