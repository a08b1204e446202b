/*
 * Chooses a symbol and colour for issue types and priorities, and a symbol for board types, from
 * the names they carry. Issue types and priorities go through firstMatch, which walks an ordered
 * table and takes the first row whose text occurs in the name. Board types must match as a whole
 * word instead.
 */
#include "IconSymbols.h"

#include <QList>

namespace quillmere {

namespace {

struct SymbolRow
{
    // Must be written in lower case, because firstMatch lowers only the name it searches.
    QString contains;
    SymbolChoice choice;
};

SymbolChoice firstMatch(const QList<SymbolRow> &rows, const SymbolChoice &fallback, const QString &name)
{
    const QString lowered = name.toLower();
    for (const SymbolRow &row : rows) {
        if (lowered.contains(row.contains))
            return row.choice;
    }
    // Reached when no row matches, which includes an empty name, since no row has an empty text.
    return fallback;
}

} // namespace

SymbolChoice issueTypeSymbol(const QString &typeName)
{
    // Longer names come before the names they contain ("subtask" before "task").
    static const QList<SymbolRow> rows = {
        {"bug", {"ladybug", "red"}},
        {"story", {"book", "green"}},
        {"subtask", {"square.split.2x1", "cyan"}},
        {"sub-task", {"square.split.2x1", "cyan"}},
        {"task", {"checkmark.square", "blue"}},
        {"epic", {"bolt", "purple"}},
        {"improvement", {"arrow.up.circle", "secondary"}},
        {"feature", {"star", "secondary"}},
    };
    return firstMatch(rows, {"doc.text", "secondary"}, typeName);
}

SymbolChoice prioritySymbol(const QString &priorityName)
{
    // Order matters here too: "highest" contains "high" and "lowest" contains "low", so the longer
    // word must come first. With "high" in front, "Highest" would get the single orange chevron.
    static const QList<SymbolRow> rows = {
        {"highest", {"chevron.up.2", "red"}},   {"blocker", {"chevron.up.2", "red"}},
        {"high", {"chevron.up", "orange"}},     {"critical", {"chevron.up", "orange"}},
        {"medium", {"minus", "yellow"}},        {"normal", {"minus", "yellow"}},
        {"lowest", {"chevron.down.2", "gray"}}, {"low", {"chevron.down", "blue"}},
        {"minor", {"chevron.down", "blue"}},    {"trivial", {"chevron.down.2", "gray"}},
    };
    return firstMatch(rows, {"minus", "secondary"}, priorityName);
}

QString boardTypeSymbol(const QString &boardType)
{
    // The whole name is compared, so "Kanban" is recognised but "kanban board" gets the list
    // symbol.
    const QString lowered = boardType.toLower();
    if (lowered == QLatin1String("kanban"))
        return QStringLiteral("rectangle.3.group");
    if (lowered == QLatin1String("scrum"))
        return QStringLiteral("chart.bar.xaxis");
    return QStringLiteral("list.bullet.rectangle");
}

} // namespace quillmere
