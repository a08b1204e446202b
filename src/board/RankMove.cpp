/*
 * Works out rank moves on plain lists of issues, finding cards by key with a linear search.
 * rankAnchor turns a menu direction into a neighbour and a side, moveNextTo applies such an anchor
 * to a list, and restoreFormerPlace puts a card back from a remembered key order. Both
 * list-changing functions report false and leave the list alone when a key they need is missing.
 */
#include "RankMove.h"

#include <QHash>

#include <algorithm>

namespace quillmere {

namespace {

qsizetype indexOfKey(const QList<JiraIssue> &issues, const QString &key)
{
    const auto found = std::find_if(issues.cbegin(), issues.cend(),
                                    [&](const JiraIssue &issue) { return issue.key == key; });
    return found == issues.cend() ? -1 : found - issues.cbegin();
}

} // namespace

std::optional<MoveDirection> moveDirectionFromName(const QString &name)
{
    static const QHash<QString, MoveDirection> directions {
        {QStringLiteral("top"), MoveDirection::Top},
        {QStringLiteral("up"), MoveDirection::Up},
        {QStringLiteral("down"), MoveDirection::Down},
        {QStringLiteral("bottom"), MoveDirection::Bottom},
    };
    const auto found = directions.constFind(name);
    return found == directions.cend() ? std::nullopt : std::optional(*found);
}

std::optional<RankAnchor> rankAnchor(const QList<JiraIssue> &group, const QString &issueKey,
                                     MoveDirection direction)
{
    // The position counts within the group passed in, so the neighbour is taken from that group
    // alone. In a group A, B, C, moving B down gives C with before false, while moving A up gives
    // nothing.
    const qsizetype position = indexOfKey(group, issueKey);
    if (position < 0)
        return std::nullopt;
    const qsizetype last = group.size() - 1;
    switch (direction) {
    case MoveDirection::Top:
        return position > 0 ? std::optional(RankAnchor {group.first().key, true}) : std::nullopt;
    case MoveDirection::Up:
        return position > 0 ? std::optional(RankAnchor {group.at(position - 1).key, true}) : std::nullopt;
    case MoveDirection::Down:
        return position < last ? std::optional(RankAnchor {group.at(position + 1).key, false}) : std::nullopt;
    case MoveDirection::Bottom:
        return position < last ? std::optional(RankAnchor {group.last().key, false}) : std::nullopt;
    }
    return std::nullopt;
}

bool moveNextTo(QList<JiraIssue> &issues, const QString &issueKey, const RankAnchor &anchor)
{
    const qsizetype from = indexOfKey(issues, issueKey);
    if (from < 0)
        return false;
    // Works on a copy, so that a missing anchor found after the card is taken out still leaves the
    // caller's list as it was.
    QList<JiraIssue> reordered = issues;
    const JiraIssue moved = reordered.takeAt(from);
    // Looked up after the removal, so the index already fits the shortened list. Moving A after C
    // in A, B, C leaves B, C with the anchor at 1, and inserting at 2 gives B, C, A. A card
    // anchored to itself is not found here and gives false.
    const qsizetype anchorAt = indexOfKey(reordered, anchor.anchorKey);
    if (anchorAt < 0)
        return false;
    reordered.insert(anchor.before ? anchorAt : anchorAt + 1, moved);
    issues = std::move(reordered);
    return true;
}

bool restoreFormerPlace(QList<JiraIssue> &issues, const QString &issueKey, const QStringList &formerOrder)
{
    const qsizetype formerAt = formerOrder.indexOf(issueKey);
    const qsizetype from = indexOfKey(issues, issueKey);
    if (formerAt < 0 || from < 0)
        return false;
    // Both lookups have succeeded by now, and each path below puts the card back, so it cannot get
    // lost.
    const JiraIssue card = issues.takeAt(from);
    // Goes backwards to meet the nearest predecessor first. With former order A, B, C, D and a
    // list now D, A, C, restoring C skips the absent B, finds A at 1 and gives D, A, C.
    for (qsizetype k = formerAt - 1; k >= 0; --k) {
        const qsizetype predecessor = indexOfKey(issues, formerOrder.at(k));
        if (predecessor >= 0) {
            issues.insert(predecessor + 1, card);
            return true;
        }
    }
    for (qsizetype k = formerAt + 1; k < formerOrder.size(); ++k) {
        const qsizetype successor = indexOfKey(issues, formerOrder.at(k));
        if (successor >= 0) {
            issues.insert(successor, card);
            return true;
        }
    }
    issues.append(card);
    return true;
}

} // namespace quillmere
