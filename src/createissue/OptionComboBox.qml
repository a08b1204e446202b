pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A menu of values from the service: an entry of its own first ("None", "Select..."), then the
// values, each with its icon when it has a kind. Names are shown as written, never as markup.
ComboBox {
    id: picker

    // The entry before the values.
    required property string noneText
    // Records with an id, a name or a value, and an optional iconUrl.
    property var values: []
    // "issueType", "priority", or empty for no icons.
    property string iconKind: ""

    function valueText(value: var): string {
        return BoardFormat.shownName(value.name ?? value.value ?? value.id)
    }

    // As wide as the chosen value, at most its row: a long one is cut inside the box.
    Layout.fillWidth: true
    Layout.maximumWidth: implicitWidth
    model: [picker.noneText, ...picker.values.map(value => picker.valueText(value))]
    // The list opens under the box, so the pointer that opened it rests on no entry and the
    // chosen entry is the highlighted one.
    popup.y: picker.height
    contentItem: ChosenNameText {
        control: picker
    }

    delegate: ItemDelegate {
        id: entry

        required property int index
        required property string modelData
        readonly property var value: entry.index > 0 ? picker.values[entry.index - 1] : null

        width: ListView.view.width
        highlighted: picker.highlightedIndex === entry.index
        contentItem: RowLayout {
            spacing: 6
            IssueTypeIconView {
                visible: picker.iconKind === "issueType" && entry.value !== null
                size: 16
                issueType: entry.value
            }
            PriorityIconView {
                visible: picker.iconKind === "priority" && entry.value !== null
                size: 16
                priority: entry.value
            }
            Label {
                Layout.fillWidth: true
                text: entry.modelData
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
        }
    }
}
