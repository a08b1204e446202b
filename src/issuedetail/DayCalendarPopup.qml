pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A month calendar that picks a calendar day. Days go in and out as year, month (0 to 11) and
// day numbers, never as instants, so no time zone moves them.
Popup {
    id: calendarPopup

    // The chosen day, shown in bold, and the month the calendar opens on; 0 for none.
    property int year: 0
    property int month: 0
    property int day: 0

    signal picked(int year, int month, int day)

    objectName: "calendarPopup"
    padding: 8

    ColumnLayout {
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "previousMonth"
                text: "‹"
                onClicked: calendar.showMonth(calendar.year, calendar.month - 1)
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: new Date(calendar.year, calendar.month, 1).toLocaleDateString(Qt.locale(), "MMMM yyyy")
            }
            ToolButton {
                objectName: "nextMonth"
                text: "›"
                onClicked: calendar.showMonth(calendar.year, calendar.month + 1)
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            delegate: Label {
                required property string shortName
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: shortName
                font.pixelSize: 11
                color: SystemColors.secondary
            }
        }
        MonthGrid {
            id: calendar

            function showMonth(shownYear: int, shownMonth: int) {
                const shown = new Date(shownYear, shownMonth, 1)
                calendar.month = shown.getMonth()
                calendar.year = shown.getFullYear()
            }

            objectName: "monthGrid"
            Layout.fillWidth: true
            month: calendarPopup.day > 0 ? calendarPopup.month : new Date().getMonth()
            year: calendarPopup.day > 0 ? calendarPopup.year : new Date().getFullYear()
            delegate: Label {
                required property int day
                required property int month
                required property int year
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: day
                opacity: month === calendar.month ? 1 : 0.4
                font.bold: day === calendarPopup.day && month === calendarPopup.month
                           && year === calendarPopup.year
                color: font.bold ? SystemColors.accent : SystemColors.palette.windowText
            }
            // The grid hands over the day as UTC midnight: read in local time it is the day
            // before west of UTC.
            onClicked: date => {
                calendarPopup.close()
                calendarPopup.picked(date.getUTCFullYear(), date.getUTCMonth(), date.getUTCDate())
            }
        }
    }
}
