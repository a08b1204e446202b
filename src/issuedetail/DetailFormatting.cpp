#include "DetailFormatting.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace quillmere {

namespace {

// The locale's long date without the weekday and with short month names ("MMM d, yyyy").
QString mediumDateFormat(const QLocale &locale)
{
    static const QRegularExpression weekday(QStringLiteral("[,\\s]*dddd[,\\s]*"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    const auto match = weekday.match(format);
    if (match.hasMatch()) {
        // Keep one separator only when the weekday stood between two other parts.
        const bool inside = match.capturedStart() > 0 && match.capturedEnd() < format.size();
        format.replace(match.capturedStart(), match.capturedLength(),
                       inside ? QStringLiteral(" ") : QString());
    }
    return format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM")).trimmed();
}

} // namespace

QString statusCategoryColorName(const QVariantMap &status)
{
    const QString key =
        status.value(QStringLiteral("statusCategory")).toMap().value(QStringLiteral("key")).toString();
    if (key == QLatin1String("indeterminate"))
        return QStringLiteral("blue");
    if (key == QLatin1String("done"))
        return QStringLiteral("green");
    return QStringLiteral("gray");
}

QString formatTimestamp(const QString &text, const QLocale &locale, const QTimeZone &zone)
{
    // Internet date-times only: a zone designator is required, the fraction is optional.
    static const QRegularExpression internetDateTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:?\\d{2})$"));
    if (!internetDateTime.match(text).hasMatch())
        return text;
    const QDateTime instant = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!instant.isValid())
        return text;
    const QDateTime local = instant.toTimeZone(zone);
    //: A date followed by a time of day, as in "Jan 15, 2024 at 10:30 AM".
    return QCoreApplication::translate("DetailFormat", "%1 at %2")
        .arg(locale.toString(local.date(), mediumDateFormat(locale)),
             locale.toString(local.time(), QLocale::ShortFormat));
}

QString formatDueDate(const QString &text, const QLocale &locale)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return text;
    return locale.toString(date, mediumDateFormat(locale));
}

QString storyPointsText(double points, const QLocale &locale)
{
    const bool whole = std::isfinite(points) && points == std::trunc(points);
    // Whole numbers beyond 64 bits have no integer text: the shortest double form serves.
    if (whole && points >= -0x1p63 && points < 0x1p63)
        return locale.toString(static_cast<qint64>(points));
    return locale.toString(points, 'g', QLocale::FloatingPointShortest);
}

QVariantList fixVersionsValue(const QStringList &versionIds)
{
    QVariantList value;
    value.reserve(versionIds.size());
    for (const QString &id : versionIds)
        value.append(QVariantMap {{QStringLiteral("id"), id}});
    return value;
}

LabelAddition addLabel(const QStringList &labels, const QString &input)
{
    const QString label = input.trimmed();
    if (label.isEmpty() || labels.contains(label))
        return {labels, input, {}};
    // Jira refuses labels with white space; saying so here keeps the whole draft savable.
    static const QRegularExpression space(QStringLiteral("\\s"));
    if (label.contains(space))
        return {labels, input, QCoreApplication::translate("DetailFormat", "Labels cannot contain spaces")};
    return {labels + QStringList {label}, QString(), {}};
}

} // namespace quillmere
