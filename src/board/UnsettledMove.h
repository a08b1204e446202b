#pragma once

#include "BoardColumn.h"
#include "MoveIssueError.h"
#include "RankMove.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillmere {

// A move, a status change or a rank of the board whose outcome Jira's answer left unknown. The
// board it was made on, read again, tells whether it was made; until then its hold keeps quitting
// from going ahead unasked.
class UnsettledMove
{
public:
    // The issue taken to a status among `statusIds` (a column's, or a transition's target).
    static UnsettledMove transition(qint64 boardId, const QString &issueKey, const QStringList &statusIds,
                                    std::shared_ptr<void> change);
    static UnsettledMove rank(qint64 boardId, const QString &issueKey, const RankAnchor &anchor,
                              std::shared_ptr<void> change);

    // Whether the board, as Jira holds it now, shows the change made; none when it cannot tell
    // (the issue, or a rank's anchor, is not where the change would have put it beside).
    std::optional<bool> isMadeIn(const QList<BoardColumn> &columns) const;

    // The board the move was made on: another board may not show the issue, or not where this
    // one would.
    qint64 boardId() const { return m_boardId; }
    const QString &issueKey() const { return m_issueKey; }
    // The hold, while the move waits to be read back.
    const std::shared_ptr<void> &change() const { return m_change; }

private:
    UnsettledMove() = default;

    qint64 m_boardId = 0;
    QString m_issueKey;
    QStringList m_statusIds; // a transition's
    std::optional<RankAnchor> m_anchor; // a rank's
    std::shared_ptr<void> m_change;
};

} // namespace quillmere
