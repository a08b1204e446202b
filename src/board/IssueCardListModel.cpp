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
    switch (role) {
    case IssueKeyRole:
        return entry.key;
    case IssueRole:
        return entry.issue.toJson().toVariant();
    case TransferItemRole: {
        const auto &status = entry.issue.fields.status;
        return QVariant::fromValue(
            IssueTransferItem {entry.issue.key, entry.issue.id, m_columnId, status ? status->id : QString()});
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
    syncRows(
        issues, [](const JiraIssue &issue) { return issue.key; },
        [&](const JiraIssue &issue) {
            return IssueCardEntry {issue.key, issue, storyPointsTextOf(issue, estimationFieldId)};
        },
        [&](IssueCardEntry &entry, const JiraIssue &issue) {
            QString storyPoints = storyPointsTextOf(issue, estimationFieldId);
            if (entry.issue == issue && entry.storyPointsText == storyPoints)
                return false;
            entry.issue = issue;
            entry.storyPointsText = std::move(storyPoints);
            return true;
        },
        [](IssueCardEntry &&) {});
}

} // namespace quillmere
