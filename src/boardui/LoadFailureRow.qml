import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A list that failed to load: what was asked for, why it failed, and Retry, so an empty list
// never stands for a failure.
ColumnLayout {
    id: failure

    // "Could not load projects"
    property string headline
    // The service's message.
    property string message

    signal retry()

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        SymbolIcon {
            implicitWidth: 14
            implicitHeight: 14
            name: "exclamationmark.triangle"
            color: SystemColors.named("red")
        }
        Text {
            objectName: "loadFailureHeadline"
            Layout.fillWidth: true
            text: failure.headline
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.weight: Font.DemiBold
            color: SystemColors.palette.windowText
        }
    }
    BoundedMessage {
        objectName: "loadFailureMessage"
        Layout.fillWidth: true
        visible: failure.message !== ""
        text: failure.message
        font.pixelSize: 11
        color: SystemColors.secondary
    }
    Button {
        objectName: "retryButton"
        text: qsTr("Retry")
        onClicked: failure.retry()
    }
}
