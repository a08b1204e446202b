/*
 * Indexes a board's issues by id and swaps equal fetched issues for them.
 */
#include "KnownIssues.h"

namespace quillmere {

KnownIssues::KnownIssues(const QList<BoardColumn> &columns)
    : m_columns(columns)
{
    for (const BoardColumn &column : std::as_const(m_columns)) {
        for (const JiraIssue &issue : column.issues)
            m_byId.insert(issue.id, &issue);
    }
}

void KnownIssues::adopt(QList<JiraIssue> &fetched) const
{
    if (m_byId.isEmpty())
        return;
    for (JiraIssue &issue : fetched) {
        const JiraIssue *known = m_byId.value(issue.id);
        // The same id is not enough: an issue that changed since stays as fetched.
        if (known && *known == issue)
            issue = *known;
    }
}

} // namespace quillmere
