import QtQuick
import QtQuick.Layouts
import Quillmere.BoardUI

// A centred message of the board: a symbol, a headline and an explanation.
ColumnLayout {
    id: message

    property string symbol
    property color symbolColor: SystemColors.secondary
    property string headline
    property string detail

    spacing: 16

    SymbolIcon {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 34
        implicitHeight: 34
        name: message.symbol
        color: message.symbolColor
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        text: message.headline
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: SystemColors.palette.windowText
    }
    BoundedMessage {
        objectName: "messageDetail"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 420
        visible: message.detail !== ""
        text: message.detail
        font.pixelSize: 12
        color: SystemColors.secondary
        horizontalAlignment: Text.AlignHCenter
    }
}
