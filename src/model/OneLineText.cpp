/*
 * Joins the lines of a text with single spaces while keeping a cursor beside the same character.
 * Text without a line break is returned as it is, with the cursor untouched.
 */
#include "OneLineText.h"

#include <QRegularExpression>

#include <optional>

namespace quillmere {

QString oneLineText(const QString &text, qsizetype *cursor)
{
    // Since \s also matches line breaks, a run of blank lines is one match and becomes one space.
    static const QRegularExpression lineBreak(QStringLiteral("\\s*\\R\\s*"));
    QRegularExpressionMatchIterator breaks = lineBreak.globalMatch(text);
    if (!breaks.hasNext())
        return text;
    QString line;
    line.reserve(text.size());
    qsizetype taken = 0;
    std::optional<qsizetype> movedCursor;
    while (breaks.hasNext()) {
        const QRegularExpressionMatch found = breaks.next();
        const qsizetype start = found.capturedStart();
        const qsizetype end = found.capturedEnd();
        line += QStringView(text).sliced(taken, start - taken);
        if (cursor && !movedCursor && *cursor <= start)
            movedCursor = line.size() - (start - *cursor);
        if (start > 0 && end < text.size())
            line += u' ';
        // A cursor within the break stands after what the break became.
        if (cursor && !movedCursor && *cursor < end)
            movedCursor = line.size();
        taken = end;
    }
    // This must precede the final append, while line ends where taken begins. For "ab \n cd" with
    // the cursor at 6, line is "ab " and taken is 5, giving 3 + 1 = 4, still after the c.
    if (cursor)
        *cursor = movedCursor.value_or(line.size() + (*cursor - taken));
    line += QStringView(text).sliced(taken);
    return line;
}

} // namespace quillmere
