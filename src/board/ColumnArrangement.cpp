/*
 * Puts a board's columns in the saved order of their names and gives columns that share an id
 * distinct ones.
 */
#include "ColumnArrangement.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace quillmere {

void sortByColumnOrder(QList<BoardColumn> &columns, const QStringList &order)
{
    // Walked backwards, so a name listed twice ends at its first position.
    QHash<QString, qsizetype> position;
    for (qsizetype i = order.size() - 1; i >= 0; --i)
        position.insert(order.at(i), i);

    // Unlisted names all rank at the maximum and so tie; only a stable sort keeps ties in their
    // current order.
    const auto rank = [&](const BoardColumn &column) {
        return position.value(column.name, std::numeric_limits<qsizetype>::max());
    };
    std::stable_sort(columns.begin(), columns.end(),
                     [&](const BoardColumn &a, const BoardColumn &b) { return rank(a) < rank(b); });
}

void makeColumnIdsUnique(QList<BoardColumn> &columns)
{
    // Ids of later columns count as taken from the start, so a new id cannot collide with one
    // further on: Done, Done, Done #2 becomes Done, Done #3, Done #2.
    QSet<QString> taken;
    for (const BoardColumn &column : std::as_const(columns))
        taken.insert(column.id);
    if (taken.size() == columns.size())
        return;

    QSet<QString> used;
    for (BoardColumn &column : columns) {
        if (!used.contains(column.id)) {
            used.insert(column.id);
            continue;
        }
        QString candidate;
        for (int suffix = 2;; ++suffix) {
            candidate = column.id + QStringLiteral(" #") + QString::number(suffix);
            if (!taken.contains(candidate) && !used.contains(candidate))
                break;
        }
        column.id = candidate;
        used.insert(candidate);
    }
}

} // namespace quillmere
