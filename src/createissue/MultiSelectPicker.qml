pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A collapsible group of checkboxes over a field's allowed values. It keeps no copy of the
// choice: each check or uncheck hands the whole new selection to its owner.
ColumnLayout {
    id: picker

    required property string title
    property var options: []
    property var selection: []
    property bool isExpanded: false

    signal selectionEdited(var selection)

    function optionText(option: var): string {
        return BoardFormat.shownName(option.name ?? option.value ?? option.id)
    }
    function isChosen(id: string): bool {
        return picker.selection.some(value => value.id === id)
    }
    function setChosen(option: var, chosen: bool) {
        if (chosen) {
            if (!picker.isChosen(option.id))
                picker.selectionEdited(picker.selection.concat([option]))
        } else {
            picker.selectionEdited(picker.selection.filter(value => value.id !== option.id))
        }
    }

    spacing: 4

    ItemDelegate {
        objectName: "multiSelectHeader"
        Layout.fillWidth: true
        onClicked: picker.isExpanded = !picker.isExpanded
        contentItem: MultiSelectHeaderRow {
            title: picker.title
            count: picker.selection.length
            isExpanded: picker.isExpanded
        }
    }

    ListView {
        objectName: "multiSelectOptions"
        visible: picker.isExpanded
        Layout.fillWidth: true
        Layout.leftMargin: 20
        implicitHeight: contentHeight
        interactive: false
        model: picker.isExpanded ? picker.options : []
        delegate: CheckBox {
            id: box
            required property var modelData
            width: ListView.view.width
            text: picker.optionText(box.modelData)
            checked: picker.selection.some(value => value.id === box.modelData.id)
            onToggled: picker.setChosen(box.modelData, box.checked)
            contentItem: Label {
                objectName: "optionName"
                leftPadding: box.indicator.width + box.spacing
                text: box.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
