/*
 * Builds the quotation that opens a reply and the short age text of a comment. The quotation is
 * put together as ADF JSON and then decoded into a document, while the age is worked out from the
 * signed distance in seconds between two instants. The QML method passes its value on to the free
 * function of the same name.
 */
#include "CommentFormat.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextBoundaryFinder>

namespace quillmere {

namespace {

// The first `count` user-perceived characters of a text.
QString leadingCharacters(const QString &text, int count)
{
    // Counting graphemes rather than QChars keeps an emoji or an accented letter made of several
    // code units from being cut in half.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count && boundaries.toNextBoundary() != -1)
        ++taken;
    // Fewer than `count` taken means the text ran out first, so all of it is returned.
    return taken < count ? text : text.left(boundaries.position());
}

QJsonObject textNode(const QString &text, const QJsonArray &marks)
{
    return {{QStringLiteral("type"), QStringLiteral("text")},
            {QStringLiteral("text"), text},
            {QStringLiteral("marks"), marks}};
}

} // namespace

ADFDocument makeReplyQuote(const JiraComment &comment, const QString &authorName)
{
    const QJsonArray italic {QJsonObject {{QStringLiteral("type"), QStringLiteral("em")}}};
    QJsonArray runs;
    if (comment.body) {
        runs.append(textNode(authorName + QStringLiteral(" wrote: "), italic));
        // ADF allows no empty text: a comment without text (only an image) is quoted by its author line.
        const QString excerpt = leadingCharacters(comment.body->plainText(), 200);
        if (!excerpt.isEmpty())
            runs.append(textNode(excerpt, QJsonArray()));
    } else {
        runs.append(textNode(authorName + QStringLiteral(" wrote: (empty comment)"), italic));
    }
    const QJsonObject paragraph {{QStringLiteral("type"), QStringLiteral("paragraph")},
                                 {QStringLiteral("content"), runs}};
    const QJsonObject quote {{QStringLiteral("type"), QStringLiteral("blockquote")},
                             {QStringLiteral("content"), QJsonArray {paragraph}}};
    const QJsonObject empty {{QStringLiteral("type"), QStringLiteral("paragraph")}};
    const QJsonObject document {{QStringLiteral("version"), 1},
                                {QStringLiteral("type"), QStringLiteral("doc")},
                                {QStringLiteral("content"), QJsonArray {quote, empty}}};
    // Decoding throws when the JSON does not fit the record, and nothing here catches that.
    return JsonReader(document).decode<ADFDocument>();
}

QString relativeTime(const std::optional<QString> &created, const QDateTime &now)
{
    if (!created)
        return QString();
    QDateTime when = QDateTime::fromString(*created, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(*created, Qt::ISODate);
    if (!when.isValid())
        return *created;

    // Positive for a time in the past, negative for one still to come; the units are chosen by the
    // size alone.
    const qint64 seconds = when.secsTo(now);
    const qint64 span = std::abs(seconds);
    struct Unit
    {
        qint64 seconds;
        const char *one;
        const char *many;
    };
    // The order matters: the first unit that fits wins, so the largest must come first. Division
    // drops the remainder: 5400 seconds give "1 hr.", and 364 days, short of a year, give "12 mo."
    static constexpr Unit units[] = {{365 * 86400, "yr.", "yr."}, {30 * 86400, "mo.", "mo."},
                                     {7 * 86400, "wk.", "wk."},   {86400, "day", "days"},
                                     {3600, "hr.", "hr."},        {60, "min.", "min."},
                                     {1, "sec.", "sec."}};
    // Stands when no unit fits, which happens only for a span of 0: "0 sec. ago".
    qint64 amount = 0;
    const char *name = "sec.";
    for (const Unit &unit : units) {
        if (span >= unit.seconds) {
            amount = span / unit.seconds;
            name = amount == 1 ? unit.one : unit.many;
            break;
        }
    }
    const QString phrase = QStringLiteral("%1 %2").arg(amount).arg(QLatin1String(name));
    return seconds < 0 ? QStringLiteral("in ") + phrase : phrase + QStringLiteral(" ago");
}

QString CommentFormat::relativeTime(const QVariant &created) const
{
    // Null and undefined from QML both count as no date and give an empty text.
    if (created.isNull() || !created.isValid())
        return quillmere::relativeTime(std::nullopt);
    return quillmere::relativeTime(created.toString());
}

} // namespace quillmere
