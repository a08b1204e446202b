import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// One row of the assignee filter: a user (or "Unassigned" when there is no user), ticked or not.
ItemDelegate {
    id: row

    property var user: null
    property bool isSelected: false

    signal toggle()

    horizontalPadding: 12
    verticalPadding: 8
    onClicked: row.toggle()

    background: Rectangle {
        color: row.isSelected ? Qt.alpha(SystemColors.accent, 0.1) : "transparent"
    }

    contentItem: RowLayout {
        spacing: 8

        AvatarView {
            visible: row.user !== null
            user: row.user
            size: 24
        }
        SymbolIcon {
            visible: row.user === null
            implicitWidth: 24
            implicitHeight: 24
            name: "person.slash"
            color: SystemColors.secondary
        }
        Text {
            Layout.fillWidth: true
            text: row.user ? BoardFormat.shownName(row.user.displayName ?? "") : qsTr("Unassigned")
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: SystemColors.palette.windowText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        SymbolIcon {
            objectName: "checkmark"
            visible: row.isSelected
            implicitWidth: 11
            implicitHeight: 11
            name: "checkmark"
            color: SystemColors.named("blue")
        }
    }
}
