import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Quillmere.IssueDetail

// The read/edit row: double click to edit, Save and Cancel, and the saving state.
TestCase {
    id: testCase
    name: "EditableField"
    width: 300
    height: 200
    visible: true
    when: windowShown

    Component {
        id: rowComponent
        EditableFieldView {
            width: 280
            label: Label { text: "Labels" }
            readContent: Item {
                objectName: "value"
                Layout.fillWidth: true
                implicitHeight: 40
                Label { text: "short" }
            }
            editContent: TextField { objectName: "editor" }
        }
    }

    SignalSpy { id: beginSpy; signalName: "beginEdit" }
    SignalSpy { id: saveSpy; signalName: "save" }
    SignalSpy { id: cancelSpy; signalName: "cancel" }

    function make(editing, saving) {
        const row = createTemporaryObject(rowComponent, testCase, {isEditing: editing, isSaving: saving})
        for (const spy of [beginSpy, saveSpy, cancelSpy]) {
            spy.target = row
            spy.clear()
        }
        return row
    }

    function test_doubleClickAnywhereOnTheValueBeginsEditing() {
        const row = make(false, false)
        const value = findChild(row, "readContent")
        mouseClick(value, value.width - 10, value.height - 5)
        compare(beginSpy.count, 0)
        // The double click that follows counts once: the single click left nothing pending.
        mouseDoubleClickSequence(value, value.width - 10, value.height - 5)
        compare(beginSpy.count, 1)
        // The row does not switch itself.
        verify(!findChild(row, "editContent").visible)
    }

    function test_modes_data() {
        return [
            {tag: "reading while saving", editing: false, saving: true, buttons: false},
            {tag: "editing", editing: true, saving: false, buttons: true, spinner: false, enabled: true},
            {tag: "editing while saving", editing: true, saving: true, buttons: true, spinner: true, enabled: false},
        ]
    }

    function test_modes(data) {
        const row = make(data.editing, data.saving)
        const save = findChild(row, "saveButton")
        const cancel = findChild(row, "cancelButton")
        compare(save.visible, data.buttons)
        compare(cancel.visible, data.buttons)
        if (!data.buttons)
            return
        compare(findChild(row, "saveSpinner").visible, data.spinner)
        compare(save.enabled, data.enabled)
        compare(cancel.enabled, data.enabled)
        mouseClick(save)
        mouseClick(cancel)
        compare(saveSpy.count, data.enabled ? 1 : 0)
        compare(cancelSpy.count, data.enabled ? 1 : 0)
    }

    function test_keysInTheEditorDoNothing() {
        const row = make(true, false)
        mouseClick(findChild(row, "editor"))
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Escape)
        compare(saveSpy.count, 0)
        compare(cancelSpy.count, 0)
        verify(findChild(row, "editContent").visible)
    }
}
