#pragma once

#include "BoardColumn.h"
#include "FilterState.h"
#include "JiraIssue.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace quillmere {

// Whether an issue passes the hidden issue types, the assignee filter and the search.
// Hidden statuses act on whole columns, not here.
bool matchesFilter(const JiraIssue &issue, const FilterState &filter);

// Decides which issues the board shows: done issues older than the expiry leave it, and
// with an active filter only matching issues stay. Built once per pass over the board, so the
// cut-off is computed once.
class IssueVisibility
{
public:
    // `expirationDays` of 0 or less turns the expiry off; `now` is the moment it counts from.
    IssueVisibility(const FilterState &filter, int expirationDays, const QDateTime &now);

    // False when every issue stays: no active filter and no expiry.
    bool narrows() const { return m_filterActive || m_cutoff.has_value(); }
    bool isExpired(const JiraIssue &issue) const;
    bool matchesFilter(const JiraIssue &issue) const;
    bool keeps(const JiraIssue &issue) const;
    // The kept issues, in their order.
    QList<JiraIssue> narrow(const QList<JiraIssue> &issues) const;

private:
    const FilterState &m_filter;
    bool m_filterActive;
    QString m_loweredSearch;
    std::optional<QDateTime> m_cutoff;
};

// The columns as the board shows them: each column's issues narrowed, and every column that
// maps a hidden status left out. A column whose issues all fail stays, empty.
QList<BoardColumn> filteredColumns(const QList<BoardColumn> &columns, const FilterState &filter,
                                   int expirationDays, const QDateTime &now);

} // namespace quillmere
