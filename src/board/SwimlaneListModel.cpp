/*
 * Shows one column's lanes as rows, each with a nested model of its cards. sync() hands syncRows
 * the steps for reading a lane's key, making a row, updating a row and dropping one. Updating
 * keeps the row's card model and syncs it in place, so whoever holds that model through the issues
 * role can go on using it.
 */
#include "SwimlaneListModel.h"

namespace quillmere {

SwimlaneListModel::SwimlaneListModel(const QString &columnId, QObject *parent)
    : KeyedListModel(parent)
    , m_columnId(columnId)
{
}

QVariant SwimlaneListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SwimlaneEntry &entry = m_rows.at(index.row());
    switch (role) {
    case LaneIdRole:
        return entry.key;
    case NameRole:
        return entry.name;
    case ColorRole:
        return entry.color ? QVariant(*entry.color) : QVariant();
    case IssueCountRole:
        return entry.issues->rowCount();
    case IsCollapsedRole:
        return entry.isCollapsed;
    case IssuesRole:
        return QVariant::fromValue(entry.issues);
    }
    return {};
}

QHash<int, QByteArray> SwimlaneListModel::roleNames() const
{
    return {
        {LaneIdRole, "laneId"},
        {NameRole, "name"},
        {ColorRole, "color"},
        {IssueCountRole, "issueCount"},
        {IsCollapsedRole, "isCollapsed"},
        {IssuesRole, "issues"},
    };
}

void SwimlaneListModel::sync(const QList<Swimlane> &lanes, const QSet<QString> &collapsedIds,
                             const CardPresentation &cards)
{
    syncRows(
        lanes, [](const Swimlane &lane) { return lane.id; },
        [&](const Swimlane &lane) {
            // Parented to this model, so card models still in rows are deleted along with it.
            auto *issues = new IssueCardListModel(m_columnId, this);
            issues->sync(lane.issues, cards);
            return SwimlaneEntry {lane.id, lane.name, lane.color, collapsedIds.contains(lane.id), issues};
        },
        [&](SwimlaneEntry &entry, const Swimlane &lane) {
            // Taken before the cards are synced, because the issueCount role reads the nested
            // model's live count. Going from 3 cards to 4 marks the row as changed; swapping one
            // card for another does not, as the count stays the same.
            const int countBefore = entry.issues->rowCount();
            entry.issues->sync(lane.issues, cards);
            const bool collapsed = collapsedIds.contains(lane.id);
            const bool changed = entry.name != lane.name || entry.color != lane.color
                || entry.isCollapsed != collapsed || entry.issues->rowCount() != countBefore;
            entry.name = lane.name;
            entry.color = lane.color;
            entry.isCollapsed = collapsed;
            // Deletion waits for the event loop, so the model outlives the current call for code
            // that still refers to it.
            return changed;
        },
        [](SwimlaneEntry &&entry) { entry.issues->deleteLater(); });
}

} // namespace quillmere
