import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// The failed save or action, in red, with "Dismiss" unless it must stay.
Rectangle {
    id: banner

    required property string message
    property bool dismissable: true
    // The object name of the text, which tells this banner from another.
    property string textObjectName: "saveErrorText"

    signal dismiss()

    implicitHeight: row.implicitHeight + 16
    radius: 6
    color: Qt.alpha(SystemColors.named("red"), 0.1)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        SymbolIcon {
            implicitWidth: 14
            implicitHeight: 14
            name: "exclamationmark.triangle.fill"
            color: SystemColors.named("red")
        }
        BoundedMessage {
            objectName: banner.textObjectName
            Layout.fillWidth: true
            text: banner.message
            font.pixelSize: 11
            color: SystemColors.named("red")
        }
        Button {
            objectName: "dismissButton"
            visible: banner.dismissable
            flat: true
            font.pixelSize: 11
            text: qsTr("Dismiss")
            onClicked: banner.dismiss()
        }
    }
}
