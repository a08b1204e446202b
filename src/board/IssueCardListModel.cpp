/*
 * Turns a lane's issues into card rows and answers the view's reads of them. sync() takes over the
 * issue list and lets the base class match old rows to new by issue key; cardEntry() works out the
 * texts of a row once, while data() builds the issue's JSON and the drag item afresh on each read
 * through the row's pointer. That pointer leads into m_issues, so the rows and the list have to be
 * replaced together.
 */
#include "IssueCardListModel.h"

#include "CardFieldDisplay.h"
#include "IssueTransferItem.h"
#include "StoryPoints.h"

namespace quillmere {

namespace {

QString storyPointsTextOf(const JiraIssue &issue, const std::optional<QString> &estimationFieldId)
{
    // An estimate of 0 is still an estimate and goes through storyPointsLabel; only a missing one
    // gives the empty text.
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

IssueCardEntry cardEntry(const JiraIssue &issue, const CardPresentation &presentation)
{
    return IssueCardEntry {issue.key, storyPointsTextOf(issue, presentation.estimationFieldId),
                           additionalFieldsOf(issue, presentation), &issue};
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
    // No null check is needed: cardEntry() sets the pointer of each row, and the blank entries
    // syncRows() inserts for a moment are overwritten before it ends the insertion.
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
    case AdditionalFieldsRole:
        return entry.additionalFields;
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
        {AdditionalFieldsRole, "additionalFields"},
    };
}

void IssueCardListModel::sync(const QList<JiraIssue> &issues, const CardPresentation &presentation)
{
    // Rows not reached yet still point into the previous list: it stays alive until the end.
    const QList<JiraIssue> previous = std::exchange(m_issues, issues);
    // Compared before m_presentation is overwritten, or a change of presentation would go
    // unnoticed and kept rows would hold on to their old texts.
    const bool presentationChanged = presentation != m_presentation;
    m_presentation = presentation;

    syncRows(
        m_issues, [](const JiraIssue &issue) { return issue.key; },
        [&](const JiraIssue &issue) { return cardEntry(issue, presentation); },
        [&](IssueCardEntry &entry, const JiraIssue &issue) {
            // Compared while the entry still points into the previous list. The pointer then moves
            // even for an equal issue, since the previous list may be freed when sync() returns.
            const bool issueChanged = *entry.issue != issue;
            entry.issue = &issue;
            if (!issueChanged && !presentationChanged)
                return false;
            IssueCardEntry updated = cardEntry(issue, presentation);
            // A changed issue counts even when both texts stay the same, because data() reads
            // other roles straight from the issue. If only the presentation changed, a row whose
            // label was "5" and still is, with the same field lines, reports no change and the
            // view leaves it alone.
            const bool changed = issueChanged || updated.storyPointsText != entry.storyPointsText
                || updated.additionalFields != entry.additionalFields;
            entry = std::move(updated);
            return changed;
        },
        [](IssueCardEntry &&) {});
}

} // namespace quillmere
