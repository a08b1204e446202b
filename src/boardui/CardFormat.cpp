/*
 * Turns raw card data into what a card shows: colour names, due-date text and urgency, avatar
 * addresses and initials, and browse links. The two due-date functions share one strict parser and
 * take its invalid date as the sign to fall back. Nothing is kept between calls except a colour
 * table and a pattern, each built on first use.
 */
#include "CardFormat.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace quillmere {

namespace {

QDate parseDueDate(const QString &dueDate)
{
    // Exactly four, two and two digits, as the service writes a calendar date.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(dueDate).hasMatch())
        return {};
    // The pattern checks only the shape: "2024-02-30" passes it, but is no calendar day and comes
    // out here as an invalid date.
    return QDate::fromString(dueDate, QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString epicColorName(const QString &colorKey)
{
    static const QHash<QString, QString> colours = [] {
        const QStringList names = {"brown",  "yellow", "green",  "teal", "blue",
                                   "purple", "pink",   "orange", "gray"};
        QHash<QString, QString> table;
        for (int i = 0; i < names.size(); ++i) {
            // The keys count from 1 and the list from 0, so "color_1" and "ghx-label-1" both give
            // brown and "color_9" gives gray.
            table.insert(QStringLiteral("color_%1").arg(i + 1), names[i]);
            table.insert(QStringLiteral("ghx-label-%1").arg(i + 1), names[i]);
        }
        return table;
    }();
    return colours.value(colorKey, QStringLiteral("purple"));
}

QString formattedDueDate(const QString &dueDate, const QLocale &locale)
{
    const QDate date = parseDueDate(dueDate);
    if (!date.isValid())
        return dueDate;
    return locale.toString(date, QStringLiteral("MMM d"));
}

DueDateTone dueDateTone(const QString &dueDate, const QDate &today)
{
    const QDate date = parseDueDate(dueDate);
    // An invalid date compares as earlier than a valid one, so without the first test unreadable
    // text would count as overdue.
    if (!date.isValid() || date > today)
        return DueDateTone::Later;
    return date == today ? DueDateTone::Today : DueDateTone::Overdue;
}

QString avatarAddress(const QVariantMap &avatarUrls)
{
    for (const char *size : {"48x48", "32x32", "24x24", "16x16"}) {
        const QVariant entry = avatarUrls.value(QLatin1String(size));
        if (!entry.isValid() || entry.isNull())
            continue;
        const QUrl url(entry.toString(), QUrl::StrictMode);
        if (entry.toString().isEmpty() || !url.isValid() || url.scheme().isEmpty())
            return {};
        return url.toString();
    }
    return {};
}

QString avatarInitial(const QString &displayName)
{
    const QString name = shownName(displayName);
    if (name.isEmpty())
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    // A letter with a combining accent, or an emoji of several code units, stays whole; taking a
    // single QChar could split it.
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

QString browseLink(const QString &siteUrl, const QString &issueKey)
{
    QString base = siteUrl;
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/browse/") + issueKey;
}

} // namespace quillmere
