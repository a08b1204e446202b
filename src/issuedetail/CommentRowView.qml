import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail
import Quillmere.RichText

// One comment as a card: the author's avatar and name, how long ago it was written, its body
// with its pictures found among the issue's attachments, and "Reply" when the list offers it.
Rectangle {
    id: row
    objectName: "commentRow"

    // The comment's JSON.
    required property var comment
    // The list's context: the issue's attachments and the REST client; null when there is none.
    property ADFMediaContext mediaContext: null
    property bool canReply: false

    signal reply(var comment)
    signal mediaActivated(var attachment)

    readonly property var body: row.comment.body ?? null

    implicitHeight: content.implicitHeight + 24
    radius: 8
    color: SystemColors.palette.base

    // This comment's own context: the list's attachments and client, its media paired with the
    // attachments its HTML names, pictures in the compact size.
    ADFMediaContext {
        id: commentMedia
        attachments: row.mediaContext ? row.mediaContext.attachments : []
        apiClient: row.mediaContext ? row.mediaContext.apiClient : null
        mediaIdToAttachmentId: commentMedia.buildMediaIdMap(row.body, row.comment.renderedBody ?? null)
        compactMedia: true
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AvatarView {
                user: row.comment.author ?? null
                size: 28
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    objectName: "commentAuthor"
                    Layout.fillWidth: true
                    text: row.comment.author ? BoardFormat.shownName(row.comment.author.displayName ?? "") : qsTr("Unknown")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.weight: Font.Medium
                }
                Label {
                    objectName: "commentTime"
                    text: CommentFormat.relativeTime(row.comment.created ?? null)
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: SystemColors.secondary
                }
            }
            ToolButton {
                objectName: "replyButton"
                visible: row.canReply
                font.pixelSize: 11
                contentItem: RowLayout {
                    spacing: 4
                    SymbolIcon {
                        implicitWidth: 12
                        implicitHeight: 12
                        name: "arrowshape.turn.up.left"
                        color: SystemColors.secondary
                    }
                    Label {
                        text: qsTr("Reply")
                        font.pixelSize: 11
                        color: SystemColors.secondary
                    }
                }
                onClicked: row.reply(row.comment)
            }
        }

        ADFRendererView {
            objectName: "commentBody"
            Layout.fillWidth: true
            visible: row.body !== null
            document: row.body
            mediaContext: row.mediaContext ? commentMedia : null
            onMediaActivated: attachment => row.mediaActivated(attachment)
        }
        Label {
            objectName: "emptyComment"
            visible: row.body === null
            text: qsTr("(empty comment)")
            font.italic: true
            color: SystemColors.tertiary
        }
    }
}
