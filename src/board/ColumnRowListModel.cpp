#include "ColumnRowListModel.h"

#include "CardFieldDisplay.h"
#include "IssueCardData.h"
#include "IssueTransferItem.h"
#include "StoryPoints.h"

namespace quillmere {

namespace {

QString storyPointsTextOf(const JiraIssue &issue, const std::optional<QString> &estimationFieldId)
{
    const std::optional<double> estimate = storyPointEstimate(issue, estimationFieldId);
    return estimate ? storyPointsLabel(*estimate) : QString();
}

// Only the chosen fields reach the card, already reduced to what it draws.
QVariantList additionalFieldsOf(const JiraIssue &issue, const CardPresentation &presentation)
{
    QVariantList lines;
    if (presentation.extraFieldIds.isEmpty())
        return lines;
    const QList<CardFieldEntry> entries = additionalFieldEntries(
        issue.fields.additionalFields, presentation.extraFieldIds, presentation.fieldDefinitions);
    for (const CardFieldEntry &entry : entries)
        lines.append(entry.toVariant());
    return lines;
}

} // namespace

ColumnRowListModel::ColumnRowListModel(const QString &columnId, QObject *parent)
    : KeyedListModel(parent)
    , m_columnId(columnId)
{
}

QString ColumnRowListModel::laneRowKey(const QString &laneId)
{
    // Issue keys hold no control characters.
    return QChar(0x1) + laneId;
}

QVariant ColumnRowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ColumnRowEntry &entry = m_rows.at(index.row());
    switch (role) {
    case RowKindRole:
        return entry.isLane ? QStringLiteral("lane") : QStringLiteral("card");
    case LaneIdRole:
        return entry.laneId;
    case NameRole:
        return entry.name;
    case ColorRole:
        return entry.color ? QVariant(*entry.color) : QVariant();
    case IssueCountRole:
        return entry.issueCount;
    case IsCollapsedRole:
        return entry.isCollapsed;
    case IssueKeyRole:
        return entry.isLane ? QString() : entry.key;
    case IssueRole:
        return entry.issue ? QVariant(issueCardData(*entry.issue)) : QVariant();
    case TransferItemRole: {
        if (!entry.issue)
            return {};
        const auto &status = entry.issue->fields.status;
        return QVariant::fromValue(IssueTransferItem {entry.issue->key, entry.issue->id, m_columnId,
                                                      status ? status->id : QString()});
    }
    case StoryPointsTextRole:
        return entry.storyPointsText;
    case AdditionalFieldsRole:
        return entry.additionalFields;
    case IsFirstInGroupRole:
        return entry.isFirstInGroup;
    case IsLastInGroupRole:
        return entry.isLastInGroup;
    }
    return {};
}

QHash<int, QByteArray> ColumnRowListModel::roleNames() const
{
    return {
        {RowKindRole, "rowKind"},
        {LaneIdRole, "laneId"},
        {NameRole, "name"},
        {ColorRole, "color"},
        {IssueCountRole, "issueCount"},
        {IsCollapsedRole, "isCollapsed"},
        {IssueKeyRole, "issueKey"},
        {IssueRole, "issue"},
        {TransferItemRole, "transferItem"},
        {StoryPointsTextRole, "storyPointsText"},
        {AdditionalFieldsRole, "additionalFields"},
        {IsFirstInGroupRole, "isFirstInGroup"},
        {IsLastInGroupRole, "isLastInGroup"},
    };
}

void ColumnRowListModel::sync(const QList<Swimlane> &lanes, const QSet<QString> &collapsedIds,
                              const CardPresentation &cards)
{
    sync(arrange(lanes, collapsedIds, cards));
}

ColumnRows ColumnRowListModel::arrange(const QList<Swimlane> &lanes, const QSet<QString> &collapsedIds,
                                       const CardPresentation &cards)
{
    ColumnRows rows {lanes, {}};
    // Read without detaching: the card entries point into these lanes.
    for (const Swimlane &lane : std::as_const(rows.lanes)) {
        const bool collapsed = collapsedIds.contains(lane.id);
        const int count = int(lane.issues.size());
        if (!lane.name.isEmpty() && count > 0) {
            ColumnRowEntry header {laneRowKey(lane.id), lane.id, true,     lane.name,
                                   lane.color,          count,   collapsed};
            rows.entries.append(std::move(header));
        }
        if (collapsed && !lane.name.isEmpty())
            continue;
        for (qsizetype i = 0; i < count; ++i) {
            const JiraIssue &issue = lane.issues.at(i);
            ColumnRowEntry card {issue.key, lane.id};
            card.issue = &issue;
            card.storyPointsText = storyPointsTextOf(issue, cards.estimationFieldId);
            card.additionalFields = additionalFieldsOf(issue, cards);
            card.isFirstInGroup = i == 0;
            card.isLastInGroup = i == count - 1;
            rows.entries.append(std::move(card));
        }
    }
    return rows;
}

void ColumnRowListModel::sync(ColumnRows rows)
{
    // Rows not reached yet still point into the previous lanes: they stay alive until the end.
    const QList<Swimlane> previous = std::exchange(m_lanes, std::move(rows.lanes));

    syncRows(
        rows.entries, [](const ColumnRowEntry &target) { return target.key; },
        [](const ColumnRowEntry &target) { return target; },
        [](ColumnRowEntry &entry, const ColumnRowEntry &target) {
            // Lanes shared with the last sync hold the very same issues: no need to compare them.
            const bool issueChanged = entry.issue != target.issue
                && (!entry.issue || !target.issue || *entry.issue != *target.issue);
            const bool changed = issueChanged || entry.laneId != target.laneId || entry.name != target.name
                || entry.color != target.color || entry.issueCount != target.issueCount
                || entry.isCollapsed != target.isCollapsed || entry.storyPointsText != target.storyPointsText
                || entry.additionalFields != target.additionalFields
                || entry.isFirstInGroup != target.isFirstInGroup
                || entry.isLastInGroup != target.isLastInGroup;
            entry = target;
            return changed;
        },
        [](ColumnRowEntry &&) {});

    const bool grouped = m_lanes.size() > 1 || (m_lanes.size() == 1 && !m_lanes.constFirst().name.isEmpty());
    const QString landing = !grouped && !m_lanes.isEmpty() && !m_lanes.constFirst().issues.isEmpty()
        ? m_lanes.constFirst().issues.constLast().key
        : QString();
    if (landing != m_landingKey) {
        m_landingKey = landing;
        emit landingKeyChanged();
    }
}

} // namespace quillmere
