import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI
import Quillmere.RichText

// A file attachment in a document: its name in a small tinted row that opens it.
Rectangle {
    id: row

    required property string fileName

    signal clicked()

    implicitWidth: Math.min(360, content.implicitWidth + 16)
    implicitHeight: content.implicitHeight + 8
    radius: 6
    color: Qt.alpha(SystemColors.named("gray"), 0.1)

    Row {
        id: content

        x: 8
        y: 4
        spacing: 6

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            name: "doc"
            color: SystemColors.secondary
        }
        Label {
            width: Math.min(implicitWidth, 330)
            text: row.fileName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pointSize: ADFRendering.captionPointSize
        }
    }
    MouseArea {
        id: area

        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        hoverEnabled: true
        onClicked: row.clicked()

        PlainToolTip {
            visible: area.containsMouse
            text: row.fileName
        }
    }
}
