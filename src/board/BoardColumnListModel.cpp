/*
 * Keeps a list of board columns in step with freshly computed ones and hands their values to QML
 * by role. arrange() works out the card rows ahead without touching the model; sync() then merges
 * the whole set by column id, and syncColumn() a single column. carryCard() moves one card between
 * two columns directly, ahead of such a sync. The shared state is m_rows: describe() copies a
 * column's plain values into an entry, while its cards live in a nested ColumnRowListModel.
 */
#include "BoardColumnListModel.h"

#include <algorithm>
#include <numeric>

namespace quillmere {

namespace {

// Tests the optional, not the number: a limit of 0 stays 0, while a missing one becomes an invalid
// QVariant, which QML reads as undefined.
QVariant limit(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

QVariant BoardColumnListModel::data(const QModelIndex &index, int role) const
{
    // The list is flat, so an index with a parent is refused as well as an invalid one, before
    // at() uses its row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BoardColumnEntry &entry = m_rows.at(index.row());
    switch (role) {
    case ColumnIdRole:
        return entry.key;
    case NameRole:
        return entry.name;
    case StatusIdsRole:
        return entry.statusIds;
    case MinLimitRole:
        return limit(entry.minLimit);
    case MaxLimitRole:
        return limit(entry.maxLimit);
    case IssueCountRole:
        return entry.issueCount;
    case RowsRole:
        return QVariant::fromValue(entry.rows);
    }
    return {};
}

// Delegates read the values under these names and data() answers the same roles, so a new role
// needs an entry in both.
QHash<int, QByteArray> BoardColumnListModel::roleNames() const
{
    return {
        {ColumnIdRole, "columnId"}, {NameRole, "name"},         {StatusIdsRole, "statusIds"},
        {MinLimitRole, "minLimit"}, {MaxLimitRole, "maxLimit"}, {IssueCountRole, "issueCount"},
        {RowsRole, "rows"},
    };
}

bool BoardColumnListModel::describe(BoardColumnEntry &entry, const BoardColumn &column)
{
    // Compared before the assignments below overwrite the old values; afterwards nothing would
    // differ.
    const bool changed = entry.name != column.name || entry.statusIds != column.statusIds
        || entry.minLimit != column.minLimit || entry.maxLimit != column.maxLimit
        || entry.issueCount != column.issues.size();
    entry.name = column.name;
    entry.statusIds = column.statusIds;
    entry.minLimit = column.minLimit;
    entry.maxLimit = column.maxLimit;
    entry.issueCount = int(column.issues.size());
    return changed;
}

void BoardColumnListModel::sync(const QList<ColumnPresentation> &columns,
                                const QSet<QString> &collapsedLaneIds, const CardPresentation &cards)
{
    sync(arrange(columns, collapsedLaneIds, cards));
}

QList<ArrangedColumn> BoardColumnListModel::arrange(const QList<ColumnPresentation> &columns,
                                                    const QSet<QString> &collapsedLaneIds,
                                                    const CardPresentation &cards)
{
    QList<ArrangedColumn> arranged;
    arranged.reserve(columns.size());
    for (const ColumnPresentation &shown : columns)
        arranged.append({shown.column, ColumnRowListModel::arrange(shown.lanes, collapsedLaneIds, cards)});
    return arranged;
}

QList<ColumnRows> BoardColumnListModel::sync(QList<ArrangedColumn> columns)
{
    QList<ColumnRows> letGo;
    // Columns are matched by id. A new one gets its own row model, a known one keeps its row model
    // and syncs it, so views bound to it stay attached.
    syncRows(
        columns, [](const ArrangedColumn &shown) { return shown.column.id; },
        [&](const ArrangedColumn &shown) {
            BoardColumnEntry entry {shown.column.id};
            describe(entry, shown.column);
            entry.rows = new ColumnRowListModel(shown.column.id, this);
            entry.rows->sync(shown.rows);
            return entry;
        },
        [&](BoardColumnEntry &entry, const ArrangedColumn &shown) {
            // Collects what a column that stays lets go; a column that is removed adds nothing to
            // letGo.
            letGo.append(entry.rows->sync(shown.rows));
            return describe(entry, shown.column);
        },
        [](const BoardColumnEntry &entry) { entry.rows->deleteLater(); });
    return letGo;
}

qsizetype BoardColumnListModel::indexOfColumn(const QString &columnId) const
{
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                    [&](const BoardColumnEntry &entry) { return entry.key == columnId; });
    return found == m_rows.cend() ? -1 : found - m_rows.cbegin();
}

std::optional<ColumnRows> BoardColumnListModel::syncColumn(ArrangedColumn column)
{
    const qsizetype found = indexOfColumn(column.column.id);
    if (found < 0)
        return std::nullopt;
    // Moves out the rows alone, so column.column is still whole for describe() below.
    ColumnRows letGo = m_rows.at(found).rows->sync(std::move(column.rows));
    if (describe(m_rows[found], column.column)) {
        const QModelIndex changed = index(int(found));
        emit dataChanged(changed, changed);
    }
    return letGo;
}

void BoardColumnListModel::carryCard(const QString &issueKey, const QString &sourceId,
                                     const QString &targetId, const JiraIssue &issue)
{
    const qsizetype source = indexOfColumn(sourceId);
    std::optional<CarriedCard> carried =
        source >= 0 ? m_rows.at(source).rows->takeCard(issueKey) : std::nullopt;
    // No card was taken out, so neither count may change.
    if (!carried)
        return;
    // Counts of 4 in the source and 2 in the target become 3 and 3. Since m_rows then holds the
    // new number, a later describe() with 3 issues finds the count unchanged.
    const auto countChanged = [&](qsizetype column, int by) {
        m_rows[column].issueCount += by;
        const QModelIndex changed = index(int(column));
        emit dataChanged(changed, changed, {IssueCountRole});
    };
    countChanged(source, -1);
    // A hidden column shows nothing of it.
    if (const qsizetype target = indexOfColumn(targetId); target >= 0) {
        m_rows.at(target).rows->putCard(std::move(*carried), issue);
        countChanged(target, 1);
    }
}

QHash<QString, ShownColumnRows> BoardColumnListModel::shownRows() const
{
    QHash<QString, ShownColumnRows> shown;
    // Rows and revision are read together, so a plan made from them can be matched to the state it
    // started from.
    for (const BoardColumnEntry &entry : m_rows)
        shown.insert(entry.key, {entry.rows->entries(), entry.rows->revision()});
    return shown;
}

int BoardColumnListModel::shownIssueCount() const
{
    return std::accumulate(m_rows.cbegin(), m_rows.cend(), 0,
                           [](int sum, const BoardColumnEntry &entry) { return sum + entry.issueCount; });
}

} // namespace quillmere
