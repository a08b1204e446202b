#pragma once

#include "BoardColumn.h"
#include "JiraIssue.h"

#include <QHash>
#include <QList>
#include <QString>

namespace quillmere {

// The issues of the board on screen while that board is read again. A fetched issue equal to
// one of them is kept as the known one, whose texts and values the board already holds, and the
// page's own copy is freed at once: a refresh holds one board plus what changed, not two.
class KnownIssues
{
public:
    KnownIssues() = default;
    explicit KnownIssues(const QList<BoardColumn> &columns);

    // Replaces each issue of `fetched` that equals a known one by the known one.
    void adopt(QList<JiraIssue> &fetched) const;

private:
    QList<BoardColumn> m_columns; // shares the board's lists, never changed: the pointers hold
    QHash<QString, const JiraIssue *> m_byId;
};

} // namespace quillmere
