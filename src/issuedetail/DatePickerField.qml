pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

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
        const popup = calendarComponent.createObject(field) as DayCalendarPopup
        popup.closed.connect(popup.destroy)
        popup.open()
    }

    Component {
        id: calendarComponent

        DayCalendarPopup {
            y: field.height + 4
            year: field.date.getFullYear()
            month: field.date.getMonth()
            day: field.date.getDate()
            onPicked: (year, month, day) => {
                const chosen = new Date(field.date.getTime())
                chosen.setFullYear(year, month, day)
                field.picked(chosen)
            }
        }
    }
}
