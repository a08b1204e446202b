pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI
import Quillmere.RichText

// A description or comment body shown read-only: one block view per top-level node, or
// "No description" when there is nothing to show. The block views are made a frame's share at a
// time, the first ones with the view, and a long document shows its first page until the reader
// asks for more.
Column {
    id: root

    // The document's ADF JSON, or the document itself as its owner shares it, or null.
    property var document: null
    property ADFMediaContext mediaContext: null

    // A click on an image or video, which the media context reports (so each view needs a
    // context of its own); the host opens its lightbox.
    signal mediaActivated(var attachment)

    // The milliseconds of block making a frame may take.
    readonly property int frameShare: 12

    spacing: 8

    Component.onCompleted: blocks.growFor(root.frameShare)

    ADFBlockListModel {
        id: blocks
        document: root.document
    }

    Timer {
        interval: 16
        repeat: true
        running: blocks.count < blocks.shownLimit
        onTriggered: blocks.growFor(root.frameShare)
    }

    Connections {
        target: root.mediaContext
        function onMediaActivated(attachment: var) {
            root.mediaActivated(attachment)
        }
    }

    Label {
        objectName: "noDescription"
        visible: blocks.total === 0
        text: qsTr("No description")
        font.italic: true
        color: SystemColors.tertiary
    }

    Repeater {
        model: blocks

        // Each row's block map arrives as the view's required `node`.
        delegate: ADFBlockView {
            width: root.width
            mediaContext: root.mediaContext
        }
    }

    Button {
        objectName: "showMoreBlocks"
        visible: blocks.count === blocks.shownLimit && blocks.shownLimit < blocks.total
        flat: true
        text: qsTr("Show more (%1 of %2 blocks shown)").arg(blocks.shownLimit.toLocaleString(Qt.locale(), "f", 0))
                                                       .arg(blocks.total.toLocaleString(Qt.locale(), "f", 0))
        onClicked: blocks.showMore()
    }
}
