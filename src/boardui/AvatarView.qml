import QtQuick
import Quillmere.BoardUI

// A user's round picture, or their initial (or a person symbol) on a grey disc.
Item {
    id: avatar

    property var user: null
    property real size: 20

    readonly property string address: avatar.user && avatar.user.avatarUrls
                                      ? BoardFormat.avatarAddress(avatar.user.avatarUrls) : ""
    readonly property string initial: avatar.user ? BoardFormat.avatarInitial(avatar.user.displayName ?? "") : ""

    implicitWidth: avatar.size
    implicitHeight: avatar.size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.alpha(SystemColors.named("gray"), 0.3)
        visible: !picture.ready

        Text {
            anchors.centerIn: parent
            visible: avatar.initial !== ""
            text: avatar.initial
            textFormat: Text.PlainText
            font.pixelSize: avatar.size * 0.5
            font.weight: Font.Medium
            color: SystemColors.secondary
        }

        SymbolIcon {
            anchors.centerIn: parent
            visible: avatar.initial === ""
            width: avatar.size * 0.5
            height: avatar.size * 0.5
            name: "person.fill"
            color: SystemColors.secondary
        }
    }

    RemoteImage {
        id: picture
        anchors.fill: parent
        source: avatar.address
        circular: true
        fill: true
    }
}
