/*
 * Parses the service's fixed-width date-time text by position instead of by a format string. The
 * length decides where the offset starts, the separators are checked next, and the digit groups
 * are then read and validated. The local time is finally shifted by its offset to give UTC.
 */
#include "JiraDateTime.h"

#include <QTimeZone>

namespace quillmere {

namespace {

// The value of `count` ASCII digits at `position`, or -1 when any of them is not a digit.
int digits(QStringView text, qsizetype position, qsizetype count)
{
    int value = 0;
    for (qsizetype i = position; i < position + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        // Shifts the earlier digits one decimal place: "12" gives 1, then 1 * 10 + 2 = 12.
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

std::optional<QDateTime> parseJiraDateTime(QStringView text)
{
    // yyyy-MM-ddTHH:mm:ss[.SSS]±HHMM
    constexpr qsizetype withoutFraction = 24;
    constexpr qsizetype withFraction = 28;
    // This must come before any indexing, since the fixed positions below are read without further
    // bounds checks.
    if (text.size() != withoutFraction && text.size() != withFraction)
        return std::nullopt;
    const bool fractional = text.size() == withFraction;
    // The date and time take 19 characters; ".123" adds four more and moves the sign from 19 to
    // 23.
    const qsizetype offsetAt = fractional ? 23 : 19;

    if (text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    if (fractional && text[19] != u'.')
        return std::nullopt;
    const QChar sign = text[offsetAt];
    if (sign != u'+' && sign != u'-')
        return std::nullopt;

    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    const int millisecond = fractional ? digits(text, 20, 3) : 0;
    const int offsetHours = digits(text, offsetAt + 1, 2);
    const int offsetMinutes = digits(text, offsetAt + 3, 2);
    // A year of -1 must be caught here because QDate accepts negative years. The hour, minute and
    // second need no test: QTime is invalid for -1.
    if (year < 0 || month < 0 || day < 0 || millisecond < 0 || offsetHours < 0 || offsetMinutes < 0
        || offsetHours > 23 || offsetMinutes > 59)
        return std::nullopt;

    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    // The offset is subtracted to reach UTC: 09:12:44+0130 gives 5400 seconds and so 07:42:44,
    // while -0500 gives -18000 and moves the time five hours on.
    const int offsetSeconds = (sign == u'-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    return QDateTime(date, time, QTimeZone::utc()).addSecs(-offsetSeconds);
}

} // namespace quillmere
