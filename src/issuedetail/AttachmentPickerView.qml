pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// Collects files for upload into the owner's list: "Add files..." opens the file dialog (several
// files at once), files can be dropped on the zone, and pasting into the zone adds the
// clipboard's files and image. Each file shows as a tile that can be removed.
ColumnLayout {
    id: picker

    required property PendingAttachmentListModel attachments
    readonly property bool isDraggingOver: dropArea.containsDrag
    // Why the file dialog could not be shown, empty when it could.
    property string fileDialogError

    // Without a file dialog of the desktop's, Qt shows its own, which crashes on opening when it
    // cannot be loaded: that is asked first, and the user is told to drag files instead.
    function openFileDialog() {
        if (!FileDialogAvailability.canShow()) {
            picker.fileDialogError = qsTr("Files cannot be chosen in a dialog here. Drag them onto this area instead.")
            return
        }
        picker.fileDialogError = ""
        const dialog = fileDialogComponent.createObject(picker)
        dialog.open()
    }

    spacing: 12

    ListView {
        objectName: "pendingFiles"
        Layout.fillWidth: true
        Layout.preferredHeight: 104
        visible: count > 0
        orientation: ListView.Horizontal
        spacing: 8
        topMargin: 4
        bottomMargin: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: picker.attachments

        delegate: PendingAttachmentTile {
            onRemove: picker.attachments.remove(attachmentId)
        }
    }

    Item {
        id: zone
        objectName: "dropZone"
        Layout.fillWidth: true
        implicitHeight: zoneRow.implicitHeight + 24
        activeFocusOnTab: true

        Keys.onPressed: event => {
            if (event.matches(StandardKey.Paste)) {
                picker.attachments.addFromClipboard()
                event.accepted = true
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: picker.isDraggingOver ? Qt.alpha(SystemColors.accent, 0.1) : "transparent"
        }

        Canvas {
            id: border
            anchors.fill: parent
            readonly property color strokeColor: picker.isDraggingOver ? SystemColors.accent
                                                 : zone.activeFocus ? Qt.alpha(SystemColors.accent, 0.6)
                                                                    : Qt.alpha(SystemColors.secondary, 0.3)
            onStrokeColorChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const context = getContext("2d")
                context.reset()
                context.strokeStyle = border.strokeColor
                context.lineWidth = 2
                context.setLineDash([3, 1.5])
                context.beginPath()
                context.roundedRect(1, 1, width - 2, height - 2, 8, 8)
                context.stroke()
            }
        }

        RowLayout {
            id: zoneRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: 12

            Button {
                objectName: "addFiles"
                contentItem: RowLayout {
                    spacing: 6
                    SymbolIcon {
                        implicitWidth: 14
                        implicitHeight: 14
                        name: "paperclip"
                        color: SystemColors.palette.buttonText
                    }
                    Label {
                        text: qsTr("Add files...")
                    }
                }
                onClicked: {
                    zone.forceActiveFocus()
                    picker.openFileDialog()
                }
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("or drag files here")
                font.pixelSize: 11
                color: SystemColors.secondary
            }
        }

        TapHandler {
            onTapped: zone.forceActiveFocus()
        }

        DropArea {
            id: dropArea
            anchors.fill: parent
            keys: ["text/uri-list"]
            onDropped: drop => {
                picker.attachments.addFiles(drop.urls)
                drop.accept(Qt.CopyAction)
            }
        }
    }

    Label {
        objectName: "fileDialogError"
        Layout.fillWidth: true
        visible: picker.fileDialogError.length > 0
        text: picker.fileDialogError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: SystemColors.named("red")
    }

    Component {
        id: fileDialogComponent
        FileDialog {
            objectName: "attachmentFileDialog"
            fileMode: FileDialog.OpenFiles
            currentFolder: picker.attachments.homeFolder
            onAccepted: {
                picker.attachments.addFiles(selectedFiles)
                destroy()
            }
            onRejected: destroy()
        }
    }
}
