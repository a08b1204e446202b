import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App

// Asked before quitting while changes are still on their way to Jira (sent and not answered,
// waiting to be sent again, or waiting to be read back because Jira's answer did not say whether
// it made them): wait for them and quit, quit now and lose them, or stay. A window of its own,
// modal for the whole application, so that it can be answered while a sheet that blocks the main
// window is open. It goes once nothing is left to wait for, and without quitting once a change
// waited for fails or is found not made.
Window {
    id: root

    required property AppState appState
    // The window it is shown over.
    property Window over

    // The user chose to wait: the application quits once the last change is answered, and reads
    // back meanwhile what waits to be read back.
    property bool waiting: false

    signal quitConfirmed()

    title: qsTr("Changes Still on Their Way")
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    width: 460
    height: pane.implicitHeight
    minimumWidth: 320
    onWaitingChanged: root.appState.waitingToQuit = root.waiting
    onVisibleChanged: {
        if (!visible)
            waiting = false;
    }

    function open() {
        if (over) {
            x = over.x + (over.width - width) / 2;
            y = over.y + (over.height - height) / 2;
        }
        show();
        requestActivate();
    }

    function waitThenQuit() {
        waiting = true;
        if (appState.changesInFlight === 0)
            quitConfirmed();
    }

    Connections {
        target: root.appState

        function onChangesInFlightChanged() {
            if (root.appState.changesInFlight > 0)
                return;
            if (root.waiting)
                root.quitConfirmed();
            else
                root.close();
        }

        // What the user waited for is theirs to try again: the application stays and shows why.
        function onChangeNotMade() {
            if (!root.waiting)
                return;
            root.waiting = false;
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
                text: root.waiting
                      ? qsTr("Waiting for your changes to reach Jira; Quillmere quits when they have.")
                      : allNamed && count === 1
                        ? (mayBeMade
                           ? qsTr("%1 may have reached Jira, but Jira has not confirmed it. Quitting now may lose it.")
                           : qsTr("%1 has not reached Jira yet. Quitting now loses it."))
                              .arg(names[0].charAt(0).toUpperCase() + names[0].slice(1))
                        : allNamed && count > 1
                          ? (mayBeMade
                             ? qsTr("These changes may have reached Jira, but Jira has not confirmed them: %1. Quitting now may lose them.")
                             : qsTr("These changes have not reached Jira yet: %1. Quitting now loses them."))
                                .arg(names.join("; "))
                          : count === 1
                            ? (mayBeMade
                               ? qsTr("A change you made may have reached Jira, but Jira has not confirmed it. Quitting now may lose it.")
                               : qsTr("A change you made has not reached Jira yet. Quitting now loses it."))
                            : (mayBeMade
                               ? qsTr("%1 changes you made may have reached Jira, but Jira has not confirmed them. Quitting now may lose them.")
                               : qsTr("%1 changes you made have not reached Jira yet. Quitting now loses them."))
                                  .arg(count)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8

                Button {
                    objectName: "quitNowButton"
                    text: qsTr("Quit Now")
                    onClicked: root.quitConfirmed()
                }
                Button {
                    objectName: "waitThenQuitButton"
                    text: qsTr("Wait and Quit")
                    enabled: !root.waiting
                    onClicked: root.waitThenQuit()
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
