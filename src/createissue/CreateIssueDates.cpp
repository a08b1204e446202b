#include "CreateIssueViewModel.h"
#include "JiraDateTime.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

// The create-issue view model's date fields and due date: days as the user types, picks and
// sees them, read as calendar days.

namespace quillmere {

namespace {

const QString dayFormat = QStringLiteral("yyyy-MM-dd");

// The day in the local time zone, as Jira's date fields take it.
QString dayText(const QDateTime &date)
{
    return date.toLocalTime().date().toString(dayFormat);
}

// The user's short date form with the year written out: "dd.MM.yyyy" for a German user.
QString longYearFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// A day as the user is asked to write it: "24.12.2026" for a German user.
QString shownDay(QDate day)
{
    const QLocale locale;
    return locale.toString(day, longYearFormat(locale));
}

// A date format that takes a day and a month of one digit too: "d.M.yy" reads "9.12.26" as it
// reads "09.12.26".
QString withOneDigitDayAndMonth(QString format)
{
    static const QRegularExpression twoDigitDay(QStringLiteral("\\bdd\\b"));
    static const QRegularExpression twoDigitMonth(QStringLiteral("\\bMM\\b"));
    return format.replace(twoDigitDay, QStringLiteral("d")).replace(twoDigitMonth, QStringLiteral("M"));
}

// Typed text as a calendar day: "2026-12-24", or the user's short form with the year written
// out ("24.12.2026", "1.1.2027") or in two digits ("24.12.26", "9.12.26", this century). Never
// read as an instant, so no time zone moves it.
QDate dayOf(const QString &text)
{
    const QString typed = text.trimmed();
    const QLocale locale;
    if (const QDate day = QDate::fromString(typed, dayFormat); day.isValid())
        return day;
    // Two-digit years read as 19xx. Tried first: the written-out year would take "26" as the
    // year 26.
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    if (!shortFormat.contains(QLatin1String("yyyy"))) {
        if (const QDate day = locale.toDate(typed, withOneDigitDayAndMonth(shortFormat)); day.isValid())
            return day.addYears(100);
    }
    return locale.toDate(typed, withOneDigitDayAndMonth(longYearFormat(locale)));
}

QString dateProblemText(const QString &fieldName, const QString &typed)
{
    return QStringLiteral("%1: \u201c%2\u201d is not a date; write dates like %3")
        .arg(fieldName, typed.trimmed(), shownDay(QDate::currentDate()));
}

// "2026-12-13T09:30:00.000+0100": the instant with the local offset, as Jira's date-time fields
// take it.
QString dateTimeText(const QDateTime &date)
{
    const QDateTime local = date.toLocalTime();
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + (offset < 0 ? u'-' : u'+')
        + QStringLiteral("%1%2")
              .arg(minutes / 60, 2, 10, QLatin1Char('0'))
              .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<QDateTime> CreateIssueViewModel::dateValue(const QString &fieldId) const
{
    const std::optional<QString> text = m_additionalFieldValues.value(fieldId).stringValue();
    if (!text)
        return std::nullopt;
    const QDate day = QDate::fromString(*text, dayFormat);
    if (day.isValid())
        return day.startOfDay();
    if (const std::optional<QDateTime> instant = parseJiraDateTime(*text))
        return instant->toLocalTime();
    return std::nullopt;
}

void CreateIssueViewModel::setDateValue(const std::optional<QDateTime> &date, const QString &fieldId)
{
    m_dateInputs.remove(fieldId);
    if (!date || !date->isValid()) {
        storeAdditionalValue(fieldId, std::nullopt);
        return;
    }
    // Jira refuses a bare day for a date-time field.
    storeAdditionalValue(fieldId, isDateTimeField(fieldId) ? dateTimeText(*date) : dayText(*date));
}

void CreateIssueViewModel::setDay(const QString &fieldId, QDate day)
{
    if (!isDateTimeField(fieldId)) {
        m_dateInputs.remove(fieldId);
        storeAdditionalValue(fieldId, day.toString(dayFormat));
        return;
    }
    // "Set Date" on a date-time field means now; a day picked later keeps that time of day.
    const std::optional<QDateTime> before = dateValue(fieldId);
    setDateValue(QDateTime(day, before ? before->time() : QTime::currentTime()), fieldId);
}

QString CreateIssueViewModel::dateText(const QString &fieldId) const
{
    if (const auto typed = m_dateInputs.constFind(fieldId); typed != m_dateInputs.constEnd())
        return *typed;
    const std::optional<QDateTime> date = dateValue(fieldId);
    return date ? shownDay(date->date()) : QString();
}

QString CreateIssueViewModel::calendarDay(const QString &fieldId) const
{
    const std::optional<QDateTime> date = dateValue(fieldId);
    return date ? date->date().toString(dayFormat) : QString();
}

void CreateIssueViewModel::pickDayOf(const QString &fieldId, const QString &day)
{
    if (const QDate picked = QDate::fromString(day, dayFormat); picked.isValid())
        setDay(fieldId, picked);
}

void CreateIssueViewModel::setDateTextOf(const QString &fieldId, const QString &text)
{
    const QDate day = dayOf(text);
    if (day.isValid())
        setDay(fieldId, day);
    else
        setDateValue(std::nullopt, fieldId);
    // What is typed stays as typed: "2026-12-2" on its way to "2026-12-24" is never rewritten.
    if (!text.trimmed().isEmpty()) {
        m_dateInputs.insert(fieldId, text);
        emit additionalFieldValuesChanged();
    }
}

std::optional<QString> CreateIssueViewModel::dateProblem(const QString &fieldId) const
{
    const auto typed = m_dateInputs.constFind(fieldId);
    const CreateMetaField *field = metaField(fieldId);
    if (typed == m_dateInputs.constEnd() || !field || dayOf(*typed).isValid())
        return std::nullopt;
    return dateProblemText(field->name, *typed);
}

QString CreateIssueViewModel::dueDateText() const
{
    const QString dueDate = QStringLiteral("duedate");
    if (const auto typed = m_dateInputs.constFind(dueDate); typed != m_dateInputs.constEnd())
        return *typed;
    return m_dueDate ? shownDay(*m_dueDate) : QString();
}

QString CreateIssueViewModel::dayExample() const
{
    return shownDay(QDate::currentDate());
}

QString CreateIssueViewModel::dueCalendarDay() const
{
    return m_dueDate ? m_dueDate->toString(dayFormat) : QString();
}

void CreateIssueViewModel::pickDueDate(const QString &day)
{
    if (const QDate picked = QDate::fromString(day, dayFormat); picked.isValid())
        setDueDate(picked);
}

QString CreateIssueViewModel::dueDateProblem() const
{
    return dateProblem(QStringLiteral("duedate")).value_or(QString());
}

void CreateIssueViewModel::setDueDate(const std::optional<QDate> &date)
{
    const bool hadInput = m_dateInputs.remove(QStringLiteral("duedate"));
    if (m_dueDate == date && !hadInput)
        return;
    m_dueDate = date;
    emit dueDateChanged();
}

void CreateIssueViewModel::setDueDateText(const QString &text)
{
    const QDate day = dayOf(text);
    setDueDate(day.isValid() ? std::optional<QDate>(day) : std::nullopt);
    if (!text.trimmed().isEmpty()) {
        m_dateInputs.insert(QStringLiteral("duedate"), text);
        emit dueDateChanged();
    }
}

} // namespace quillmere
