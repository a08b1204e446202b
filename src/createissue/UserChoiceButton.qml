import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A user field's button: the chosen user (or "Unassigned") and a chevron.
ItemDelegate {
    id: button

    property var user: null

    Layout.fillWidth: true

    contentItem: RowLayout {
        spacing: 8
        AvatarView { user: button.user; size: 24 }
        Label {
            objectName: "userName"
            Layout.fillWidth: true
            text: button.user ? BoardFormat.shownName(button.user.displayName ?? "") : qsTr("Unassigned")
            textFormat: Text.PlainText
            color: button.user ? SystemColors.palette.windowText : SystemColors.secondary
            elide: Text.ElideRight
        }
        SymbolIcon {
            implicitWidth: 10
            implicitHeight: 10
            name: "chevron.down"
            color: SystemColors.tertiary
        }
    }
}
