/*
 * Gives QML one object for the board's formatting rules, passing calls on to free functions that
 * hold those rules and turning the results into values QML can read. Enums become plain strings, a
 * symbol with its colour becomes a map, and a negative limit becomes an absent one. The only state
 * is the day that due dates are judged against, which setToday can fix and dueDateColorName reads
 * through today().
 */
#include "BoardFormat.h"

#include "CardFormat.h"
#include "ColumnLimits.h"
#include "DetailPanelWidth.h"
#include "FileSizeText.h"
#include "IconSymbols.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quillmere {

namespace {

QVariantMap toMap(const SymbolChoice &choice)
{
    return {{QStringLiteral("symbol"), choice.symbol}, {QStringLiteral("color"), choice.color}};
}

// Zero is a real limit, not an absent one: with a maximum of 0, a count of 1 is over.
std::optional<int> limit(int value)
{
    return value < 0 ? std::nullopt : std::optional<int>(value);
}

} // namespace

BoardFormat::BoardFormat(QObject *parent)
    : QObject(parent)
{
}

// Reads the clock on each call while no valid day is set; handing setToday an invalid date returns
// to the clock.
QDate BoardFormat::today() const
{
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void BoardFormat::setToday(const QDate &today)
{
    if (m_today == today)
        return;
    m_today = today;
    emit todayChanged();
}

QString BoardFormat::epicColorName(const QString &colorKey) const
{
    // The qualifier is needed here and in the wrappers below that share a free function's name:
    // the member hides that function, so the bare name would call this method again.
    return quillmere::epicColorName(colorKey);
}

QString BoardFormat::dueDateText(const QString &dueDate) const
{
    return formattedDueDate(dueDate);
}

QString BoardFormat::dueDateColorName(const QString &dueDate) const
{
    switch (dueDateTone(dueDate, today())) {
    case DueDateTone::Overdue:
        return QStringLiteral("red");
    case DueDateTone::Today:
        return QStringLiteral("orange");
    case DueDateTone::Later:
        break;
    }
    return QStringLiteral("secondary");
}

QVariantMap BoardFormat::issueTypeSymbol(const QString &typeName) const
{
    return toMap(quillmere::issueTypeSymbol(typeName));
}

QVariantMap BoardFormat::prioritySymbol(const QString &priorityName) const
{
    return toMap(quillmere::prioritySymbol(priorityName));
}

QString BoardFormat::boardTypeSymbol(const QString &boardType) const
{
    return quillmere::boardTypeSymbol(boardType);
}

QString BoardFormat::avatarAddress(const QVariantMap &avatarUrls) const
{
    return quillmere::avatarAddress(avatarUrls);
}

QString BoardFormat::avatarInitial(const QString &displayName) const
{
    return quillmere::avatarInitial(displayName);
}

QString BoardFormat::shownName(const QString &name) const
{
    return quillmere::shownName(name);
}

QString BoardFormat::fileSizeText(const QVariant &bytes) const
{
    bool ok = false;
    const qint64 size = bytes.toLongLong(&ok);
    // A missing size must not pass as 0, which would be shown as "Zero KB"; text that is not a
    // number is caught by ok.
    if (!bytes.isValid() || bytes.isNull() || !ok)
        return QStringLiteral("Unknown size");
    return quillmere::fileSizeText(size);
}

QString BoardFormat::limitState(int count, int minLimit, int maxLimit) const
{
    // A count of 5 with limits 2 and 4 is "over"; a count of 1 with limits 2 and -1 is "under", as
    // -1 drops the maximum.
    switch (quillmere::limitState(count, limit(minLimit), limit(maxLimit))) {
    case LimitState::Over:
        return QStringLiteral("over");
    case LimitState::Under:
        return QStringLiteral("under");
    case LimitState::Within:
        break;
    }
    return QStringLiteral("within");
}

QString BoardFormat::browseLink(const QString &siteUrl, const QString &issueKey) const
{
    return quillmere::browseLink(siteUrl, issueKey);
}

void BoardFormat::copyText(const QString &text) const
{
    QGuiApplication::clipboard()->setText(text);
}

double BoardFormat::detailPanelWidth(double columnWidth, double storedWidth) const
{
    return quillmere::detailPanelWidth(columnWidth, storedWidth);
}

double BoardFormat::detailPanelRangeLower(double columnWidth) const
{
    // The range is a plain struct without properties for QML, so its two ends are handed out by
    // separate calls.
    return detailPanelRange(columnWidth).lower;
}

double BoardFormat::detailPanelRangeUpper(double columnWidth) const
{
    return detailPanelRange(columnWidth).upper;
}

double BoardFormat::draggedPanelWidth(double startWidth, double translation, double columnWidth) const
{
    return quillmere::draggedPanelWidth(startWidth, translation, detailPanelRange(columnWidth));
}

} // namespace quillmere
