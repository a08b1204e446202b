import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// The panel beside the board while a card is selected: the resize handle and the selected
// issue. It is as wide as the stored width allows in the detail column.
RowLayout {
    id: panel

    // The detail column's width.
    required property real columnWidth
    required property var settings
    required property string issueKey
    // The selected issue in its JSON form, when the board holds it.
    property var issue: null

    signal close()

    readonly property real panelWidth: BoardFormat.detailPanelWidth(panel.columnWidth, panel.settings.detailPanelWidth)

    spacing: 0

    PanelResizeHandle {
        Layout.fillHeight: true
        columnWidth: panel.columnWidth
        width_: panel.panelWidth
        onWidthWritten: width => panel.settings.detailPanelWidth = width
    }

    Pane {
        objectName: "issueDetail"
        Layout.fillHeight: true
        Layout.preferredWidth: panel.panelWidth
        padding: 16

        ColumnLayout {
            anchors.fill: parent
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "detailKey"
                    Layout.fillWidth: true
                    text: panel.issueKey
                    textFormat: Text.PlainText
                    font.weight: Font.DemiBold
                    color: SystemColors.secondary
                }
                ToolButton {
                    objectName: "closeDetail"
                    contentItem: SymbolIcon {
                        implicitWidth: 14
                        implicitHeight: 14
                        name: "xmark"
                        color: SystemColors.palette.buttonText
                    }
                    onClicked: panel.close()
                }
            }
            Label {
                objectName: "detailSummary"
                Layout.fillWidth: true
                text: panel.issue?.fields?.summary ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                Layout.fillHeight: true
                verticalAlignment: Text.AlignTop
                text: qsTr("Select an issue")
                color: SystemColors.secondary
                visible: panel.issue === null
            }
            Item {
                Layout.fillHeight: true
                visible: panel.issue !== null
            }
        }
    }
}
