import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// What the panel shows instead of an issue: loading, a failed load with its retry, or nothing
// selected.
Item {
    id: placeholder

    // "loading", "error" or "empty"
    required property string mode
    property string errorText

    signal retry()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, placeholder.width - 32)
        spacing: 16

        BusyIndicator {
            objectName: "loadingIndicator"
            visible: placeholder.mode === "loading"
            running: visible
            scale: 1.5
            Layout.alignment: Qt.AlignHCenter
        }
        SymbolIcon {
            visible: placeholder.mode !== "loading"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 32
            implicitHeight: 32
            name: placeholder.mode === "error" ? "exclamationmark.triangle" : "doc.text"
            color: placeholder.mode === "error" ? SystemColors.named("red") : SystemColors.secondary
        }
        Label {
            objectName: "placeholderTitle"
            Layout.alignment: Qt.AlignHCenter
            font.bold: true
            color: placeholder.mode === "loading" ? SystemColors.secondary : SystemColors.palette.windowText
            text: placeholder.mode === "loading" ? qsTr("Loading issue...")
                : placeholder.mode === "error" ? qsTr("Failed to load issue")
                : qsTr("Select an issue")
        }
        BoundedMessage {
            objectName: "placeholderDetail"
            visible: placeholder.mode !== "loading"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 12
            color: SystemColors.secondary
            text: placeholder.mode === "error" ? placeholder.errorText : qsTr("Click on a card to view its details")
        }
        Button {
            objectName: "retryButton"
            visible: placeholder.mode === "error"
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            text: qsTr("Retry")
            onClicked: placeholder.retry()
        }
    }
}
