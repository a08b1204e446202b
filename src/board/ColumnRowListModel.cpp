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

// One row to be: a lane's header, or a card of the lane.
struct RowTarget
{
    QString key;
    const Swimlane *lane = nullptr;
    const JiraIssue *issue = nullptr; // null for the header
    bool isFirst = false;
    bool isLast = false;
};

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
    // Rows not reached yet still point into the previous lanes: they stay alive until the end.
    const QList<Swimlane> previous = std::exchange(m_lanes, lanes);
    const bool presentationChanged = cards != m_presentation;
    m_presentation = cards;

    QList<RowTarget> targets;
    for (const Swimlane &lane : std::as_const(m_lanes)) {
        const bool collapsed = collapsedIds.contains(lane.id);
        if (!lane.name.isEmpty() && !lane.issues.isEmpty())
            targets.append({laneRowKey(lane.id), &lane});
        if (collapsed && !lane.name.isEmpty())
            continue;
        const qsizetype count = lane.issues.size();
        for (qsizetype i = 0; i < count; ++i) {
            const JiraIssue &issue = lane.issues.at(i);
            targets.append({issue.key, &lane, &issue, i == 0, i == count - 1});
        }
    }

    const auto describeLane = [&](ColumnRowEntry &entry, const Swimlane &lane) {
        const bool collapsed = collapsedIds.contains(lane.id);
        const int count = int(lane.issues.size());
        const bool changed = entry.name != lane.name || entry.color != lane.color
            || entry.isCollapsed != collapsed || entry.issueCount != count;
        entry.name = lane.name;
        entry.color = lane.color;
        entry.isCollapsed = collapsed;
        entry.issueCount = count;
        return changed;
    };
    const auto describeCard = [&](ColumnRowEntry &entry, const RowTarget &target, bool issueChanged) {
        bool changed = issueChanged || entry.isFirstInGroup != target.isFirst
            || entry.isLastInGroup != target.isLast || entry.laneId != target.lane->id;
        entry.issue = target.issue;
        entry.laneId = target.lane->id;
        entry.isFirstInGroup = target.isFirst;
        entry.isLastInGroup = target.isLast;
        if (issueChanged || presentationChanged) {
            QString storyPoints = storyPointsTextOf(*target.issue, cards.estimationFieldId);
            QVariantList additionalFields = additionalFieldsOf(*target.issue, cards);
            changed =
                changed || storyPoints != entry.storyPointsText || additionalFields != entry.additionalFields;
            entry.storyPointsText = std::move(storyPoints);
            entry.additionalFields = std::move(additionalFields);
        }
        return changed;
    };

    syncRows(
        targets, [](const RowTarget &target) { return target.key; },
        [&](const RowTarget &target) {
            ColumnRowEntry entry {target.key, target.lane->id, !target.issue};
            if (target.issue) {
                entry.storyPointsText = storyPointsTextOf(*target.issue, cards.estimationFieldId);
                entry.additionalFields = additionalFieldsOf(*target.issue, cards);
                describeCard(entry, target, false);
            } else {
                describeLane(entry, *target.lane);
            }
            return entry;
        },
        [&](ColumnRowEntry &entry, const RowTarget &target) {
            if (!target.issue)
                return describeLane(entry, *target.lane);
            // Lanes shared with the last sync hold the very same issues: no need to compare them.
            const bool issueChanged = entry.issue != target.issue && *entry.issue != *target.issue;
            return describeCard(entry, target, issueChanged);
        },
        [](ColumnRowEntry &&) {});

    // Read without detaching: the card rows point into these lanes.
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
