/*
 * Remembers a board change with an unknown outcome and checks it against columns read later. The
 * two factories fill different members: a transition stores the statuses it may have reached, a
 * rank stores its anchor, and isMadeIn tells them apart by whether the anchor is set. The answer
 * has three values: made, not made, or not to be told.
 */
#include "UnsettledMove.h"

#include <algorithm>

namespace quillmere {

UnsettledMove UnsettledMove::transition(qint64 boardId, const QString &issueKey, const QStringList &statusIds,
                                        std::shared_ptr<void> change)
{
    UnsettledMove move;
    move.m_boardId = boardId;
    move.m_issueKey = issueKey;
    move.m_statusIds = statusIds;
    move.m_change = std::move(change);
    return move;
}

UnsettledMove UnsettledMove::rank(qint64 boardId, const QString &issueKey, const RankAnchor &anchor,
                                  std::shared_ptr<void> change)
{
    UnsettledMove move;
    move.m_boardId = boardId;
    move.m_issueKey = issueKey;
    move.m_anchor = anchor;
    move.m_change = std::move(change);
    return move;
}

std::optional<bool> UnsettledMove::isMadeIn(const QList<BoardColumn> &columns) const
{
    for (const BoardColumn &column : columns) {
        const auto keyAt = [&](qsizetype index) {
            // An index past either end gives an empty key, so a card at the edge of its column
            // needs no special case.
            return index >= 0 && index < column.issues.size() ? column.issues.at(index).key : QString();
        };
        const auto found = std::find_if(column.issues.cbegin(), column.issues.cend(),
                                        [&](const JiraIssue &issue) { return issue.key == m_issueKey; });
        if (found == column.issues.cend())
            continue;
        if (!m_anchor) {
            const auto &status = found->fields->status;
            // An issue found without a status counts as not made, not as unknown.
            return status && m_statusIds.contains(status->id);
        }
        // Jira ranks the issue right beside its anchor; the board lists a column by rank.
        const qsizetype position = found - column.issues.cbegin();
        // A card ranked before B has B just below it: in A, X, B the card X is at 1 and the key at
        // 2 is B, so the rank was made.
        if (keyAt(position + (m_anchor->before ? 1 : -1)) == m_anchor->anchorKey)
            return true;
        const bool anchorHere =
            std::any_of(column.issues.cbegin(), column.issues.cend(),
                        [&](const JiraIssue &issue) { return issue.key == m_anchor->anchorKey; });
        // An anchor elsewhere in this column proves the card is not beside it; an anchor missing
        // from the column proves nothing.
        return anchorHere ? std::optional<bool>(false) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace quillmere
