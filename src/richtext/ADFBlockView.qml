pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI
import Quillmere.RichText

// One node of a document, drawn by its kind from the block map ADFRendering made of it.
Item {
    id: block

    required property var node
    property ADFMediaContext mediaContext: null

    readonly property string kind: block.node.kind

    visible: block.kind !== "none"
    implicitHeight: block.childrenRect.height

    // The one view of the node's kind, as wide as the block. A repeater rather than a loader
    // creates it, as only that hands the view components their block.
    Repeater {
        model: 1
        onItemAdded: (index, item) => item.width = Qt.binding(() => block.width)
        delegate: {
            switch (block.kind) {
            case "paragraph": return paragraph
            case "task": return task
            case "list": return list
            case "column": return column
            case "codeBlock": return codeBlock
            case "blockquote": return blockquote
            case "panel": return panel
            case "rule": return rule
            case "table": return table
            case "tableRow": return tableRow
            case "tableCell": return tableCell
            case "media": return media
            case "label": return label
            case "inlineCard": return inlineCard
            case "unknown": return unknown
            case "unreadable": return unreadable
            default: return null
            }
        }
    }

    Component {
        id: paragraph

        SelectableText {
            html: block.node.html
            font.pointSize: block.node.pointSize
            font.bold: block.node.bold
            horizontalAlignment: block.node.align === "center" ? TextEdit.AlignHCenter
                : block.node.align === "end" ? TextEdit.AlignRight : TextEdit.AlignLeft
        }
    }

    // A task of a checklist: its box, ticked when done, and its text.
    Component {
        id: task

        Row {
            id: taskRow

            spacing: 8

            Rectangle {
                id: box

                objectName: "taskBox"
                readonly property bool checked: block.node.done

                y: 2
                width: 14
                height: 14
                radius: 3
                color: box.checked ? SystemColors.accent : "transparent"
                border.width: 1
                border.color: box.checked ? SystemColors.accent : SystemColors.secondary

                SymbolIcon {
                    anchors.centerIn: parent
                    width: 10
                    height: 10
                    visible: box.checked
                    name: "checkmark"
                    color: SystemColors.palette.highlightedText
                }
            }
            SelectableText {
                width: taskRow.width - box.width - taskRow.spacing
                html: block.node.html
                font.pointSize: block.node.pointSize
            }
        }
    }

    Component {
        id: list

        Column {
            leftPadding: 8
            spacing: 4

            Repeater {
                model: block.node.children

                delegate: Row {
                    id: row

                    required property var modelData
                    required property int index

                    spacing: 8
                    width: block.width - 8

                    Label {
                        id: marker

                        textFormat: Text.PlainText
                        text: block.node.ordered ? (row.index + 1) + "." : "\u2022"
                        color: SystemColors.secondary
                    }
                    ADFBlockColumn {
                        width: row.width - marker.width - row.spacing
                        nodes: [row.modelData]
                        mediaContext: block.mediaContext
                    }
                }
            }
        }
    }

    Component {
        id: column

        ADFBlockColumn {
            nodes: block.node.children
            spacing: block.node.spacing
            mediaContext: block.mediaContext
        }
    }

    Component {
        id: codeBlock

        Column {
            spacing: 4

            Label {
                visible: block.node.language.length > 0
                text: block.node.language.toUpperCase()
                textFormat: Text.PlainText
                font.pointSize: ADFRendering.captionPointSize
                color: SystemColors.secondary
            }
            Rectangle {
                width: block.width
                height: code.implicitHeight + 24
                radius: 6
                color: Qt.alpha(SystemColors.palette.base, 0.5)

                SelectableText {
                    id: code

                    x: 12
                    y: 12
                    width: parent.width - 24
                    plain: true
                    html: block.node.code
                    font.family: ADFRendering.monospaceFamily
                }
            }
        }
    }

    Component {
        id: blockquote

        Row {
            topPadding: 4
            bottomPadding: 4

            Rectangle {
                width: 3
                height: quoted.implicitHeight
                color: Qt.alpha(SystemColors.accent, 0.5)
            }
            ADFBlockColumn {
                id: quoted

                leftPadding: 12
                width: block.width - 3
                spacing: 4
                nodes: block.node.children
                mediaContext: block.mediaContext
            }
        }
    }

    Component {
        id: panel

        Rectangle {
            readonly property color tint: SystemColors.named(block.node.color)

            implicitHeight: panelBody.implicitHeight + 24
            radius: 6
            color: Qt.alpha(tint, 0.1)

            SymbolIcon {
                x: 12
                y: 12
                width: 16
                height: 16
                name: block.node.icon
                color: parent.tint
            }
            ADFBlockColumn {
                id: panelBody

                x: 12 + 16 + 8
                y: 12
                width: parent.width - x - 12
                spacing: 4
                nodes: block.node.children
                mediaContext: block.mediaContext
            }
        }
    }

    Component {
        id: rule

        Item {
            implicitHeight: 17

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: Qt.alpha(SystemColors.palette.windowText, 0.15)
            }
        }
    }

    Component {
        id: table

        Rectangle {
            implicitHeight: rows.implicitHeight
            radius: 6
            color: SystemColors.palette.button
            border.width: 1
            border.color: Qt.alpha(SystemColors.named("gray"), 0.3)

            ADFBlockColumn {
                id: rows

                width: parent.width
                nodes: block.node.children
                mediaContext: block.mediaContext
            }
        }
    }

    Component {
        id: tableRow

        Item {
            id: cells

            readonly property int count: block.node.children.length
            // Every row shares out its own width; columns line up only for equal cell counts.
            readonly property real cellWidth: count > 0 ? (width - (count - 1)) / count : 0

            implicitHeight: cellRow.implicitHeight

            Row {
                id: cellRow

                Repeater {
                    model: block.node.children

                    delegate: Row {
                        id: cell

                        required property var modelData
                        required property int index

                        ADFBlockColumn {
                            anchors.verticalCenter: parent.verticalCenter
                            width: cells.cellWidth
                            nodes: [cell.modelData]
                            mediaContext: block.mediaContext
                            }
                        Rectangle {
                            visible: cell.index < cells.count - 1
                            width: 1
                            height: cellRow.height
                            color: Qt.alpha(SystemColors.named("gray"), 0.3)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: tableCell

        Rectangle {
            implicitHeight: cellBody.implicitHeight + 16
            color: block.node.header ? Qt.alpha(SystemColors.named("gray"), 0.1) : "transparent"

            ADFBlockColumn {
                id: cellBody

                x: 8
                y: 8
                width: parent.width - 16
                spacing: 4
                nodes: block.node.children
                mediaContext: block.mediaContext
            }
        }
    }

    Component {
        id: media

        ADFMediaView {
            mediaId: block.node.mediaId
            mediaWidth: block.node.mediaWidth
            mediaHeight: block.node.mediaHeight
            context: block.mediaContext
        }
    }

    Component {
        id: label

        Label {
            text: block.node.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: block.node.accent ? SystemColors.accent : SystemColors.palette.windowText
        }
    }

    Component {
        id: inlineCard

        Item {
            implicitHeight: cardRow.implicitHeight

            Row {
                id: cardRow

                spacing: 4
                width: parent.width

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    name: block.node.icon
                    color: ADFRendering.linkColor
                }
                Label {
                    width: parent.width - 16
                    text: block.node.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: ADFRendering.linkColor
                }
            }
            MouseArea {
                anchors.fill: cardRow
                cursorShape: Qt.PointingHandCursor
                onClicked: ADFRendering.openLink(block.node.url)
            }
        }
    }

    Component {
        id: unknown

        Column {
            spacing: 4

            Label {
                text: block.node.label
                textFormat: Text.PlainText
                font.pointSize: ADFRendering.captionPointSize
                color: SystemColors.secondary
            }
            ADFBlockColumn {
                width: block.width
                nodes: block.node.children
                mediaContext: block.mediaContext
            }
        }
    }

    Component {
        id: unreadable

        Label {
            textFormat: Text.PlainText
            text: block.node.text
            wrapMode: Text.Wrap
            font.italic: true
            color: SystemColors.secondary
        }
    }
}
