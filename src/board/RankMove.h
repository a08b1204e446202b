#pragma once

#include "JiraIssue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmere {

// The card menu's rank commands.
enum class MoveDirection { Top, Up, Down, Bottom };

// "top", "up", "down", "bottom", as the card menu names them; anything else gives nothing.
std::optional<MoveDirection> moveDirectionFromName(const QString &name);

// The neighbour a card is ranked against, and on which side of it.
struct RankAnchor
{
    QString anchorKey;
    bool before = true;

    friend bool operator==(const RankAnchor &, const RankAnchor &) = default;
};

// Where `direction` takes the card `issueKey` within the cards the user sees around it: top and
// up rank before the first or the previous card, down and bottom after the next or the last.
// Nothing at the edges, and nothing when the card is not in the group.
std::optional<RankAnchor> rankAnchor(const QList<JiraIssue> &group, const QString &issueKey,
                                     MoveDirection direction);

// Moves the card `issueKey` right before or after `anchor.anchorKey`, leaving every other card
// where it is relative to the others. False, with `issues` unchanged, when either is missing.
bool moveNextTo(QList<JiraIssue> &issues, const QString &issueKey, const RankAnchor &anchor);

// Puts the card `issueKey` back where it stood in `formerOrder` (the column's keys before it
// moved), among the cards now in `issues`: right after its nearest former predecessor still
// there, else right before its nearest former successor, else last. No other card moves.
// False, with `issues` unchanged, when the card is not in `issues` or not in `formerOrder`.
bool restoreFormerPlace(QList<JiraIssue> &issues, const QString &issueKey, const QStringList &formerOrder);

} // namespace quillmere
