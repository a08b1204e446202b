import QtQuick
import QtQuick.Controls
import QtTest
import Quillmere.IssueDetail

// The date button: its calendar opens on the day shown, a picked day keeps the time of day,
// and the calendar goes when it closes.
TestCase {
    id: testCase
    name: "DatePicker"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: pickerComponent
        DatePickerField {}
    }

    SignalSpy { id: pickedSpy; signalName: "picked" }

    function test_pickingADayKeepsTheTime() {
        const picker = createTemporaryObject(pickerComponent, testCase, {date: new Date(2026, 10, 14, 9, 30)})
        pickedSpy.target = picker
        pickedSpy.clear()
        verify(!findChild(picker, "calendarPopup"))

        mouseClick(picker)
        const popup = findChild(picker, "calendarPopup")
        verify(popup)
        tryCompare(popup, "opened", true)
        const grid = findChild(popup.contentItem, "monthGrid")
        compare(grid.month, 10)
        compare(grid.year, 2026)

        const next = findChild(popup.contentItem, "nextMonth")
        mouseClick(next)
        compare(grid.month, 11)
        const cells = grid.contentItem.children
        let cell = null
        for (let i = 0; i < cells.length && !cell; ++i) {
            if (cells[i].day === 20 && cells[i].month === 11)
                cell = cells[i]
        }
        verify(cell)
        mouseClick(cell)
        compare(pickedSpy.count, 1)
        const chosen = pickedSpy.signalArguments[0][0]
        compare(chosen.getFullYear(), 2026)
        compare(chosen.getMonth(), 11)
        compare(chosen.getDate(), 20)
        compare(chosen.getHours(), 9)
        compare(chosen.getMinutes(), 30)
        tryVerify(() => !findChild(picker, "calendarPopup"))
    }
}
