import QtQuick
import Quillmere.BoardUI

// The service's icon of an issue type or priority, or the symbol chosen by its name while the
// icon loads or when it cannot be had.
Item {
    id: icon

    property string iconUrl
    // {symbol, color} from the name table
    property var symbolChoice: ({symbol: "minus", color: "secondary"})
    property real size: 14

    implicitWidth: icon.size
    implicitHeight: icon.size

    SymbolIcon {
        anchors.centerIn: parent
        visible: !picture.ready
        width: icon.size * 0.8
        height: icon.size * 0.8
        name: icon.symbolChoice.symbol
        color: SystemColors.named(icon.symbolChoice.color)
    }

    RemoteImage {
        id: picture
        anchors.fill: parent
        source: icon.iconUrl
    }
}
