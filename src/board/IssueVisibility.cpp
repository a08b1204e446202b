/*
 * Decides which issues and columns the board shows. The constructor works out once what would
 * otherwise be repeated for each issue: the lowered search text, whether the filter is active and
 * the expiry cut-off. keeps() tests one issue, narrow() a list, and filteredColumns() applies that
 * to each column it doesn't hide. An IssueVisibility refers to the caller's filter without copying
 * it, so the filter must outlive it and stay unchanged meanwhile.
 */
#include "IssueVisibility.h"

#include "JiraDateTime.h"
#include "ShownName.h"

namespace quillmere {

namespace {

const QString doneCategoryKey = QStringLiteral("done");

// When a done issue was finished: its resolution date, else its last update.
std::optional<QDateTime> completionDate(const JiraIssueFields &fields)
{
    // A resolution date that can't be parsed falls through to the last update instead of leaving
    // the issue without a date.
    if (fields.resolutiondate) {
        if (auto resolved = parseJiraDateTime(*fields.resolutiondate))
            return resolved;
    }
    if (fields.updated)
        return parseJiraDateTime(*fields.updated);
    return std::nullopt;
}

} // namespace

bool matchesFilter(const JiraIssue &issue, const FilterState &filter)
{
    // With 0 days no cut-off is set, so the null date passed here is never used.
    return IssueVisibility(filter, 0, {}).matchesFilter(issue);
}

IssueVisibility::IssueVisibility(const FilterState &filter, int expirationDays, const QDateTime &now)
    : m_filter(filter)
    , m_filterActive(filter.isActive())
    , m_loweredSearch(filter.searchText.toLower())
{
    if (expirationDays > 0) {
        const QDateTime cutoff = now.addDays(-expirationDays);
        m_cutoff = cutoff.isValid() ? cutoff : now;
    }
}

bool IssueVisibility::matchesFilter(const JiraIssue &issue) const
{
    const FilterState &filter = m_filter;
    const JiraIssueFields &fields = *issue.fields;
    if (!filter.hiddenIssueTypeIds.isEmpty() && fields.issuetype
        && filter.hiddenIssueTypeIds.contains(fields.issuetype->id))
        return false;

    // The two choices add up: accounts A and B plus unassigned shows the issues of A, of B and of
    // nobody. With only unassigned chosen the account set is empty, so an issue with an assignee
    // fails.
    if (!filter.userAccountIds.isEmpty() || filter.includeUnassigned) {
        const bool shown = fields.assignee ? filter.userAccountIds.contains(fields.assignee->accountId)
                                           : filter.includeUnassigned;
        if (!shown)
            return false;
    }

    if (m_loweredSearch.isEmpty())
        return true;
    // The summary as the card shows it, so what the user reads is what they find.
    return issue.key.toLower().contains(m_loweredSearch)
        || shownName(fields.summary).toLower().contains(m_loweredSearch);
}

bool IssueVisibility::isExpired(const JiraIssue &issue) const
{
    if (!m_cutoff)
        return false;
    const auto &status = issue.fields->status;
    if (!status || !status->statusCategory || status->statusCategory->key != doneCategoryKey)
        return false;
    const std::optional<QDateTime> finished = completionDate(*issue.fields);
    // With 14 days and now at noon on 20 March, the cut-off is noon on 6 March: an issue finished
    // on 5 March goes, one finished exactly at the cut-off stays. A done issue without a usable
    // date never expires.
    return finished && *finished < *m_cutoff;
}

bool IssueVisibility::keeps(const JiraIssue &issue) const
{
    // Expiry comes first and applies without an active filter too, so a search can't bring back an
    // expired issue.
    if (isExpired(issue))
        return false;
    return !m_filterActive || matchesFilter(issue);
}

QList<JiraIssue> IssueVisibility::narrow(const QList<JiraIssue> &issues) const
{
    if (!narrows())
        return issues;
    QList<JiraIssue> kept;
    kept.reserve(issues.size());
    for (const JiraIssue &issue : issues) {
        if (keeps(issue))
            kept.append(issue);
    }
    // Kept whole, the list stays shared: the column's rows then point at the very issues they
    // showed before, and comparing them costs nothing.
    return kept.size() == issues.size() ? issues : kept;
}

QList<BoardColumn> filteredColumns(const QList<BoardColumn> &columns, const FilterState &filter,
                                   int expirationDays, const QDateTime &now)
{
    const IssueVisibility visibility(filter, expirationDays, now);
    // Hidden statuses alone make the filter active, so this shortcut can't skip a column that has
    // to be hidden.
    if (!visibility.narrows())
        return columns;

    QList<BoardColumn> shown;
    shown.reserve(columns.size());
    for (const BoardColumn &column : columns) {
        // One hidden status is enough: a column mapping statuses 3 and 4 goes when only 4 is
        // hidden, along with its issues in status 3.
        const bool hidden =
            std::any_of(column.statusIds.cbegin(), column.statusIds.cend(),
                        [&](const QString &id) { return filter.hiddenStatusIds.contains(id); });
        if (hidden)
            continue;
        BoardColumn narrowed = column;
        narrowed.issues = visibility.narrow(column.issues);
        shown.append(std::move(narrowed));
    }
    return shown;
}

} // namespace quillmere
