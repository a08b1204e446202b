pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quillmere.BoardUI

// One issue as a card: key, summary, icons and the rows the card settings switch on. It draws
// and changes nothing itself; the reorderable card around it handles clicks, drags and the menu.
Rectangle {
    id: card

    // The issue as the board hands it to its cards, its texts already as shown.
    property var issue: ({key: "", fields: {summary: ""}})
    // The estimate as the board writes it ("3 pts"); empty without one.
    property string storyPointsText
    // The additional fields the user chose, as lines {id, name, kind, text, flag, avatarURL}
    // (kind "text", "flag" or "user"), in the chosen order, their texts as shown; empty when none
    // applies.
    property var additionalFields: []
    property var settings: null
    property string sourceColumnId
    property var fieldDefinitions: ({})
    property bool isSelected: false
    property bool isDragging: false

    // A row the list hands from a lane's header to a card may pass by without an issue.
    readonly property var fields: card.issue?.fields ?? ({})
    readonly property real scale_: card.settings ? card.settings.fontSizeScale : 1
    readonly property var labels: card.fields.labels ?? []
    readonly property var fixVersions: card.fields.fixVersions ?? []
    readonly property var epic: card.fields.epic ?? null

    implicitWidth: 260
    implicitHeight: content.implicitHeight + 20
    radius: 8
    color: card.isSelected ? Qt.alpha(SystemColors.accent, 0.1) : SystemColors.palette.base
    border.width: card.isSelected ? 2 : 1
    border.color: card.isSelected ? SystemColors.accent : Qt.alpha(SystemColors.named("gray"), 0.2)
    opacity: card.isDragging ? 0.5 : 1

    // The shadow: black at 5 %, one point down.
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        radius: parent.radius
        color: Qt.rgba(0, 0, 0, 0.05)
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        spacing: 6

        RowLayout {
            spacing: 6
            Layout.fillWidth: true

            IssueTypeIconView {
                visible: card.settings?.cardShowIssueType ?? true
                issueType: card.fields.issuetype ?? null
                size: 14 * card.scale_
            }
            // Takes the room between the icons, so the priority sits at the right edge.
            Text {
                objectName: "cardKey"
                Layout.fillWidth: true
                text: card.issue?.key ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 11 * card.scale_
                font.weight: Font.Medium
                color: SystemColors.secondary
            }
            PriorityIconView {
                objectName: "cardPriority"
                visible: (card.settings?.cardShowPriority ?? true) && !!card.fields.priority
                priority: card.fields.priority ?? null
                size: 14 * card.scale_
            }
        }

        Text {
            objectName: "cardSummary"
            Layout.fillWidth: true
            text: card.fields.summary ?? ""
            textFormat: Text.PlainText
            font.pixelSize: 13 * card.scale_
            color: SystemColors.palette.windowText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        // The rows the card settings switch on are made only while they have something to show
        // (a repeater of one or none): most cards show none of them, and a card is made whenever
        // it scrolls into view.
        Repeater {
            model: (card.settings?.cardShowLabels ?? false) && card.labels.length > 0 ? 1 : 0
            delegate: FlowLayout {
                objectName: "cardLabels"
                Layout.fillWidth: true
                spacing: 4

                Repeater {
                    model: card.labels.slice(0, 3)
                    // A label longer than the card is cut with "…" inside it.
                    delegate: Rectangle {
                        required property string modelData
                        implicitWidth: Math.min(chip.implicitWidth + 12, content.width)
                        implicitHeight: chip.implicitHeight + 4
                        radius: 4
                        color: Qt.alpha(SystemColors.named("purple"), 0.15)
                        Text {
                            id: chip
                            objectName: "cardLabel"
                            anchors.centerIn: parent
                            width: Math.min(chip.implicitWidth, parent.width - 12)
                            elide: Text.ElideRight
                            text: parent.modelData
                            textFormat: Text.PlainText
                            font.pixelSize: 10 * card.scale_
                            color: SystemColors.named("purple")
                        }
                    }
                }
                Text {
                    visible: card.labels.length >= 4
                    text: "+" + (card.labels.length - 3)
                    textFormat: Text.PlainText
                    font.pixelSize: 10 * card.scale_
                    color: SystemColors.secondary
                }
            }
        }

        Repeater {
            model: (card.settings?.cardShowFixVersion ?? false) && card.fixVersions.length > 0 ? 1 : 0
            delegate: RowLayout {
                Layout.fillWidth: true
                spacing: 4
                SymbolIcon {
                    implicitWidth: 10 * card.scale_
                    implicitHeight: 10 * card.scale_
                    name: "tag"
                    color: SystemColors.secondary
                }
                Text {
                    objectName: "cardFixVersions"
                    Layout.fillWidth: true
                    text: card.fixVersions.map(version => version.name ?? "").join(", ")
                    textFormat: Text.PlainText
                    font.pixelSize: 10 * card.scale_
                    color: SystemColors.secondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        Repeater {
            model: (card.settings?.cardShowEpic ?? false) && card.epic !== null ? 1 : 0
            delegate: Rectangle {
                id: epicBadge

                readonly property color epicColor: SystemColors.named(
                                                       BoardFormat.epicColorName(card.epic?.color?.key ?? ""))
                readonly property string epicText: card.epic?.name ?? card.epic?.summary ?? ""

                objectName: "cardEpic"
                Layout.maximumWidth: content.width
                implicitWidth: epicRow.implicitWidth + 12
                implicitHeight: epicRow.implicitHeight + 4
                radius: 4
                color: Qt.alpha(epicBadge.epicColor, 0.1)

                RowLayout {
                    id: epicRow
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 12)
                    spacing: 4
                    SymbolIcon {
                        implicitWidth: 10 * card.scale_
                        implicitHeight: 10 * card.scale_
                        name: "bolt.fill"
                        color: epicBadge.epicColor
                    }
                    Text {
                        visible: !!card.epic?.key
                        text: card.epic?.key ?? ""
                        textFormat: Text.PlainText
                        font.pixelSize: 10 * card.scale_
                        font.weight: Font.Medium
                        color: epicBadge.epicColor
                    }
                    Text {
                        visible: epicBadge.epicText !== ""
                        Layout.fillWidth: true
                        text: epicBadge.epicText
                        textFormat: Text.PlainText
                        font.pixelSize: 10 * card.scale_
                        color: SystemColors.secondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }

        Repeater {
            model: card.additionalFields.length > 0 ? 1 : 0
            delegate: ColumnLayout {
                objectName: "cardAdditionalFields"
                Layout.fillWidth: true
                spacing: 4

                Repeater {
                    model: card.additionalFields
                    delegate: RowLayout {
                        id: fieldLine

                        required property var modelData

                        objectName: "cardField:" + fieldLine.modelData.id
                        Layout.fillWidth: true
                        spacing: 4

                        Text {
                            Layout.maximumWidth: content.width * 0.5
                            text: fieldLine.modelData.name
                            textFormat: Text.PlainText
                            font.pixelSize: 10 * card.scale_
                            color: SystemColors.secondary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            text: ":"
                            font.pixelSize: 10 * card.scale_
                            color: SystemColors.secondary
                        }
                        SymbolIcon {
                            objectName: "cardFieldFlag"
                            visible: fieldLine.modelData.kind === "flag"
                            implicitWidth: 10 * card.scale_
                            implicitHeight: 10 * card.scale_
                            name: fieldLine.modelData.flag ? "checkmark.circle.fill" : "circle"
                            color: fieldLine.modelData.flag ? SystemColors.named("green") : SystemColors.secondary
                        }
                        Item {
                            visible: fieldLine.modelData.kind === "user" && fieldLine.modelData.avatarURL !== ""
                            implicitWidth: 14
                            implicitHeight: 14
                            Rectangle {
                                anchors.fill: parent
                                radius: 7
                                color: Qt.alpha(SystemColors.named("gray"), 0.3)
                                visible: !fieldAvatar.ready
                            }
                            RemoteImage {
                                id: fieldAvatar
                                anchors.fill: parent
                                source: parent.visible ? fieldLine.modelData.avatarURL : ""
                                circular: true
                                fill: true
                            }
                        }
                        Text {
                            objectName: "cardFieldValue"
                            visible: fieldLine.modelData.kind !== "flag"
                            Layout.fillWidth: true
                            text: fieldLine.modelData.text
                            textFormat: Text.PlainText
                            font.pixelSize: 10 * card.scale_
                            color: SystemColors.palette.windowText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Item {
                            visible: fieldLine.modelData.kind === "flag"
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }

        // The footer's chips are always made and only shown or hidden, in a positioner of their
        // own: Qt 6.4's row layout, given a new width before the next frame, lays out without a
        // part that was just made or shown (a card built a piece at a time, a switch turned on),
        // and would draw the date over the estimate.
        RowLayout {
            Layout.fillWidth: true

            Row {
                spacing: 5

                Rectangle {
                    objectName: "cardStoryPoints"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: (card.settings?.cardShowStoryPoints ?? false) && card.storyPointsText !== ""
                    implicitWidth: points.implicitWidth + 12
                    implicitHeight: points.implicitHeight + 4
                    radius: 4
                    color: Qt.alpha(SystemColors.named("blue"), 0.1)
                    Text {
                        id: points
                        anchors.centerIn: parent
                        text: card.storyPointsText
                        textFormat: Text.PlainText
                        font.pixelSize: 10 * card.scale_
                        color: SystemColors.secondary
                    }
                }
                Text {
                    objectName: "cardDueDate"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: (card.settings?.cardShowDueDate ?? false) && !!card.fields.duedate
                    text: BoardFormat.dueDateText(card.fields.duedate ?? "")
                    textFormat: Text.PlainText
                    font.pixelSize: 10 * card.scale_
                    color: SystemColors.named(BoardFormat.dueDateColorName(card.fields.duedate ?? ""))
                }
            }
            Item { Layout.fillWidth: true }
            AvatarView {
                objectName: "cardAvatar"
                visible: card.settings?.cardShowAssignee ?? true
                user: card.fields.assignee ?? null
                size: 20 * card.scale_
            }
        }
    }
}
