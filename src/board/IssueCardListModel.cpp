#include "IssueCardListModel.h"

#include "IssueTransferItem.h"
#include "StoryPoints.h"

namespace quillmere {

namespace {

QString storyPointsTextOf(const JiraIssue &issue, const std::optional<QString> &estimationFieldId)
{
    const std::optional<double> estimate = storyPointEstimate(issue, estimationFieldId);
    return estimate ? storyPointsLabel(*estimate) : QString();
}

} // namespace

IssueCardListModel::IssueCardListModel(const QString &columnId, QObject *parent)
    : KeyedListModel(parent)
    , m_columnId(columnId)
{
}

QVariant IssueCardListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const IssueCardEntry &entry = m_rows.at(index.row());
    const JiraIssue &issue = *entry.issue;
    switch (role) {
    case IssueKeyRole:
        return entry.key;
    case IssueRole:
        return issue.toJson().toVariant();
    case TransferItemRole: {
        const auto &status = issue.fields.status;
        return QVariant::fromValue(
            IssueTransferItem {issue.key, issue.id, m_columnId, status ? status->id : QString()});
    }
    case StoryPointsTextRole:
        return entry.storyPointsText;
    }
    return {};
}

QHash<int, QByteArray> IssueCardListModel::roleNames() const
{
    return {
        {IssueKeyRole, "issueKey"},
        {IssueRole, "issue"},
        {TransferItemRole, "transferItem"},
        {StoryPointsTextRole, "storyPointsText"},
    };
}

void IssueCardListModel::sync(const QList<JiraIssue> &issues, const std::optional<QString> &estimationFieldId)
{
    // Rows not reached yet still point into the previous list: it stays alive until the end.
    const QList<JiraIssue> previous = std::exchange(m_issues, issues);
    const bool estimationChanged = estimationFieldId != m_estimationFieldId;
    m_estimationFieldId = estimationFieldId;

    syncRows(
        m_issues, [](const JiraIssue &issue) { return issue.key; },
        [&](const JiraIssue &issue) {
            return IssueCardEntry {issue.key, storyPointsTextOf(issue, estimationFieldId), &issue};
        },
        [&](IssueCardEntry &entry, const JiraIssue &issue) {
            const bool issueChanged = *entry.issue != issue;
            entry.issue = &issue;
            if (!issueChanged && !estimationChanged)
                return false;
            QString storyPoints = storyPointsTextOf(issue, estimationFieldId);
            const bool changed = issueChanged || storyPoints != entry.storyPointsText;
            entry.storyPointsText = std::move(storyPoints);
            return changed;
        },
        [](IssueCardEntry &&) {});
}

} // namespace quillmere
