pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// A date without its time: a button showing the day that opens a month calendar. Picking a day
// keeps the time of day of the date it replaces.
Button {
    id: field

    required property date date

    signal picked(date date)

    objectName: "datePicker"
    text: field.date.toLocaleDateString(Qt.locale(), Locale.ShortFormat)
    // The calendar is made when opened and goes when closed: Qt's month grid logs a warning for
    // each of its days when it is made, which every main window would otherwise pay at start.
    onClicked: {
        const popup = calendarComponent.createObject(field) as Popup
        popup.closed.connect(popup.destroy)
        popup.open()
    }

    Component {
        id: calendarComponent

        Popup {
            id: calendarPopup
            objectName: "calendarPopup"
            y: field.height + 4
            padding: 8

            ColumnLayout {
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    ToolButton {
                        objectName: "previousMonth"
                        text: "‹"
                        onClicked: {
                            const shown = new Date(calendar.year, calendar.month - 1, 1)
                            calendar.month = shown.getMonth()
                            calendar.year = shown.getFullYear()
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: new Date(calendar.year, calendar.month, 1).toLocaleDateString(Qt.locale(), "MMMM yyyy")
                    }
                    ToolButton {
                        objectName: "nextMonth"
                        text: "›"
                        onClicked: {
                            const shown = new Date(calendar.year, calendar.month + 1, 1)
                            calendar.month = shown.getMonth()
                            calendar.year = shown.getFullYear()
                        }
                    }
                }
                DayOfWeekRow {
                    Layout.fillWidth: true
                    delegate: Label {
                        required property string shortName
                        horizontalAlignment: Text.AlignHCenter
                        text: shortName
                        font.pixelSize: 11
                        color: SystemColors.secondary
                    }
                }
                MonthGrid {
                    id: calendar
                    objectName: "monthGrid"
                    Layout.fillWidth: true
                    month: field.date.getMonth()
                    year: field.date.getFullYear()
                    delegate: Label {
                        required property int day
                        required property int month
                        required property int year
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: day
                        opacity: month === calendar.month ? 1 : 0.4
                        font.bold: day === field.date.getDate() && month === field.date.getMonth()
                                   && year === field.date.getFullYear()
                        color: font.bold ? SystemColors.accent : SystemColors.palette.windowText
                    }
                    // The grid hands over the day as UTC midnight: read in local time it is
                    // the day before west of UTC.
                    onClicked: day => {
                        const chosen = new Date(field.date.getTime())
                        chosen.setFullYear(day.getUTCFullYear(), day.getUTCMonth(), day.getUTCDate())
                        calendarPopup.close()
                        field.picked(chosen)
                    }
                }
            }
        }
    }
}
