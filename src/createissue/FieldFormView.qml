pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// The editing control of one create-form field. It draws the control of its kind from the value
// it is given and reports every edit at once through the kind's signal; the owner stores it.
Item {
    id: form

    // "select", "text", "number", "labels" or "date".
    required property string fieldType
    // A text field that takes several lines.
    property bool multiline: false
    property var options: []
    property string textValue: ""
    // The number as the owner reads it back from what was typed.
    property string numberText: ""
    property var selectedOption: null
    property var labels: []
    // The date as typed, else the day as the user is asked to write it; empty without a date.
    property string dateText: ""
    // The day as "yyyy-MM-dd", where the calendar opens; empty without one.
    property string calendarDay: ""
    // A day written as the user is asked to write one, shown while the date field is empty.
    property string dayExample: ""

    signal textEdited(string text)
    signal numberTextEdited(string text)
    signal optionChosen(var option)
    signal labelsEdited(var labels)
    // A day typed, as text; empty clears the date.
    signal dateTextEdited(string text)
    // A day set or picked in the calendar, as "yyyy-MM-dd".
    signal dayPicked(string day)

    function optionText(option: var): string {
        return option.name ?? option.value ?? option.id
    }

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight

    // Only the control of the field's kind is shown.
    ColumnLayout {
        id: content
        width: form.width

        OptionComboBox {
            objectName: "selectControl"
            visible: form.fieldType === "select"
            noneText: qsTr("None")
            values: form.options
            currentIndex: form.selectedOption
                          ? form.options.findIndex(option => option.id === form.selectedOption.id) + 1 : 0
            onActivated: index => form.optionChosen(index === 0 ? null : form.options[index - 1])
        }

        TextField {
            objectName: "textControl"
            validator: OneLineValidator {}
            visible: form.fieldType === "text" && !form.multiline
            Layout.fillWidth: true
            placeholderText: qsTr("Value")
            // A value of several lines is the text area's: this field, hidden then, would keep
            // it to one line.
            text: form.multiline ? "" : form.textValue
            onTextEdited: form.textEdited(text)
        }

        TextArea {
            objectName: "textAreaControl"
            visible: form.fieldType === "text" && form.multiline
            Layout.fillWidth: true
            Layout.minimumHeight: 80
            placeholderText: qsTr("Value")
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: form.textValue
            onTextChanged: {
                if (text !== form.textValue)
                    form.textEdited(text)
            }
        }

        // The owner hands back what was typed while it reads as the number kept, so the text
        // under the cursor is never rewritten.
        TextField {
            objectName: "numberControl"
            validator: OneLineValidator {}
            visible: form.fieldType === "number"
            Layout.fillWidth: true
            placeholderText: qsTr("Value")
            text: form.numberText
            onTextEdited: form.numberTextEdited(text)
        }

        ColumnLayout {
            id: labelsEditor
            visible: form.fieldType === "labels"
            Layout.fillWidth: true

            // Jira keeps labels as single words.
            readonly property bool inputHasSpace: /\s/.test(labelInput.text.trim())

            function addLabel() {
                const label = labelInput.text.trim()
                if (label.length === 0 || labelsEditor.inputHasSpace)
                    return
                if (form.labels.indexOf(label) < 0)
                    form.labelsEdited(form.labels.concat([label]))
                labelInput.text = ""
            }

            spacing: 8

            Flow {
                objectName: "labelChips"
                visible: form.labels.length > 0
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: form.fieldType === "labels" ? form.labels : []
                    delegate: Rectangle {
                        id: chip
                        required property string modelData
                        radius: height / 2
                        color: Qt.alpha(SystemColors.named("blue"), 0.2)
                        implicitWidth: chipRow.implicitWidth + 16
                        implicitHeight: chipRow.implicitHeight + 8
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 4
                            Label {
                                text: chip.modelData
                                textFormat: Text.PlainText
                                font.pointSize: Application.font.pointSize - 1
                            }
                            ToolButton {
                                objectName: "removeLabel"
                                implicitWidth: 16
                                implicitHeight: 16
                                padding: 0
                                contentItem: SymbolIcon {
                                    name: "xmark.circle.fill"
                                    color: SystemColors.secondary
                                }
                                onClicked: form.labelsEdited(form.labels.filter(label => label !== chip.modelData))
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                TextField {
                    id: labelInput
                    objectName: "labelInput"
                    validator: OneLineValidator {}
                    Layout.fillWidth: true
                    placeholderText: qsTr("Add label...")
                    onAccepted: labelsEditor.addLabel()
                }
                Button {
                    objectName: "addLabel"
                    text: "+"
                    enabled: labelInput.text.trim().length > 0 && !labelsEditor.inputHasSpace
                    onClicked: labelsEditor.addLabel()
                }
            }

            Label {
                objectName: "labelError"
                visible: labelsEditor.inputHasSpace
                text: qsTr("Labels cannot contain spaces")
                color: SystemColors.named("red")
                font.pointSize: Application.font.pointSize - 1
            }
        }

        RowLayout {
            id: dateEditor
            visible: form.fieldType === "date"

            readonly property bool hasDate: form.dateText !== "" || dateField.activeFocus

            // The day as numbers for the calendar, read from the text, never from an instant.
            function pickedParts(): var {
                const parts = /^(\d{4})-(\d{2})-(\d{2})$/.exec(form.calendarDay)
                return parts ? {year: Number(parts[1]), month: Number(parts[2]) - 1, day: Number(parts[3])}
                             : {year: 0, month: 0, day: 0}
            }

            function dayText(year: int, month: int, day: int): string {
                const pad = (number, width) => String(number).padStart(width, "0")
                return pad(year, 4) + "-" + pad(month + 1, 2) + "-" + pad(day, 2)
            }

            Button {
                objectName: "setDate"
                visible: !dateEditor.hasDate
                text: qsTr("Set Date")
                onClicked: form.dayPicked(Qt.formatDate(new Date(), "yyyy-MM-dd"))
            }
            TextField {
                id: dateField
                objectName: "dateControl"
                validator: OneLineValidator {}
                visible: dateEditor.hasDate
                placeholderText: form.dayExample
                text: form.dateText
                onTextEdited: form.dateTextEdited(text)
            }
            ToolButton {
                id: calendarButton
                objectName: "openCalendar"
                visible: dateEditor.hasDate
                implicitWidth: 24
                implicitHeight: 24
                contentItem: SymbolIcon {
                    name: "calendar"
                    color: SystemColors.secondary
                }
                // Made when opened, gone when closed, as the detail panel's calendar is.
                onClicked: {
                    const chosen = dateEditor.pickedParts()
                    const popup = calendarComponent.createObject(calendarButton, {
                        year: chosen.year, month: chosen.month, day: chosen.day
                    }) as DayCalendarPopup
                    popup.closed.connect(popup.destroy)
                    popup.open()
                }
            }
            ToolButton {
                objectName: "clearDate"
                visible: dateEditor.hasDate
                implicitWidth: 20
                implicitHeight: 20
                contentItem: SymbolIcon {
                    name: "xmark.circle.fill"
                    color: SystemColors.secondary
                }
                onClicked: form.dateTextEdited("")
            }

            Component {
                id: calendarComponent
                DayCalendarPopup {
                    y: calendarButton.height + 4
                    onPicked: (year, month, day) => form.dayPicked(dateEditor.dayText(year, month, day))
                }
            }
        }
    }
}
