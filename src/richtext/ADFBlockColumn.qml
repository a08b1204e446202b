pragma ComponentBehavior: Bound
import QtQuick
import Quillmere.RichText

// The children of a container block, one block view each. Block views nest to any depth, so
// each is loaded by address rather than named here.
Column {
    id: column

    required property var nodes
    property ADFMediaContext mediaContext: null

    Repeater {
        model: column.nodes

        delegate: Loader {
            required property var modelData

            width: column.width
            visible: modelData.kind !== "none"
            Component.onCompleted: setSource(Qt.resolvedUrl("ADFBlockView.qml"), {
                node: modelData,
                mediaContext: column.mediaContext
            })
        }
    }
}
