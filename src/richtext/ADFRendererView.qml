pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI
import Quillmere.RichText

// A description or comment body shown read-only: one block view per top-level node, or
// "No description" when there is nothing to show.
Column {
    id: root

    // The document's ADF JSON, or null.
    property var document: null
    property ADFMediaContext mediaContext: null

    // A click on an image or video, which the media context reports (so each view needs a
    // context of its own); the host opens its lightbox.
    signal mediaActivated(var attachment)

    readonly property var blocks: ADFRendering.blocks(root.document)

    spacing: 8

    Connections {
        target: root.mediaContext
        function onMediaActivated(attachment: var) {
            root.mediaActivated(attachment)
        }
    }

    Label {
        objectName: "noDescription"
        visible: root.blocks.length === 0
        text: qsTr("No description")
        font.italic: true
        color: SystemColors.tertiary
    }

    Repeater {
        model: root.blocks

        delegate: ADFBlockView {
            required property var modelData

            width: root.width
            node: modelData
            mediaContext: root.mediaContext
        }
    }
}
