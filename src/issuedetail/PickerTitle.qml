import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The headline over a picker's list, and the divider under it.
ColumnLayout {
    id: title

    property alias text: label.text

    spacing: 0

    Label {
        id: label
        Layout.alignment: Qt.AlignHCenter
        Layout.margins: 8
        font.bold: true
    }
    MenuSeparator {
        Layout.fillWidth: true
        padding: 0
    }
}
