// The user's moves on the board: across columns, within a column and from the card menu.
#include "APIError.h"
#include "BoardIssueActions.h"
#include "BoardLog.h"
#include "BoardService.h"
#include "BoardViewModel.h"
#include "JsonReader.h"
#include "UsageEventSink.h"

#include <QJSEngine>
#include <QJsonValue>
#include <QPointer>

#include <algorithm>

namespace quillmere {

namespace {

// Gives the position of the first issue with this key, or -1, which callers must rule out before
// using at().
qsizetype indexOfIssue(const BoardColumn &column, const QString &issueKey)
{
    const auto found = std::find_if(column.issues.cbegin(), column.issues.cend(),
                                    [&](const JiraIssue &issue) { return issue.key == issueKey; });
    return found == column.issues.cend() ? -1 : found - column.issues.cbegin();
}

bool holdsIssue(const BoardColumn &column, const QString &issueKey)
{
    return indexOfIssue(column, issueKey) >= 0;
}

// The keys in their present order. Callers take this before they move a card, because it is what
// restoreFormerPlace() later puts the card back by.
QStringList issueKeys(const BoardColumn &column)
{
    QStringList keys;
    keys.reserve(column.issues.size());
    for (const JiraIssue &issue : column.issues)
        keys.append(issue.key);
    return keys;
}

// A drag payload from QML: the value type, or a plain object with the same four texts.
std::optional<IssueTransferItem> transferItemFrom(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<IssueTransferItem>())
        return value.value<IssueTransferItem>();
    // An object from JavaScript arrives wrapped in a QJSValue and has to be turned into a plain
    // variant before it can become JSON.
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    try {
        return JsonReader(QJsonValue::fromVariant(plain)).decode<IssueTransferItem>();
    } catch (const DecodingError &error) {
        qCWarning(lcBoardViewModel, "Ignoring a drop without an issue: %s",
                  qUtf8Printable(error.description()));
        return std::nullopt;
    }
}

} // namespace

// What runMove() needs after its waits. It is handed over by value, so it lives in the coroutine
// and does not depend on the drag or on m_columns, which may change meanwhile.
struct BoardViewModel::MoveRecord
{
    IssueTransferItem item;
    BoardColumn target; // as it was when the move began: the transition is chosen against it
    JiraIssue issue;
    QStringList sourceOrder; // the source column's keys before the card left
    // Compared with m_columnsEpoch on failure: if they differ, the columns are left as they are
    // and the card is not put back.
    quint64 columnsEpoch;
    qint64 boardId; // the board it was made on
    std::shared_ptr<void> change; // held until the outcome is known
};

// What runRank() needs to report a reorder or to undo it for this one card, kept by value across
// the wait.
struct BoardViewModel::RankRecord
{
    QString issueKey;
    RankAnchor anchor;
    QString columnId;
    QStringList formerOrder; // the column's keys before the reorder
    quint64 columnsEpoch;
    // Chooses the log wording and the usage source, and lets a menu move through even when the
    // order stays the same.
    bool fromMenu;
    qint64 boardId; // the board it was made on
    std::shared_ptr<void> change; // held until the outcome is known
};

// Like MoveRecord, but the transition is already chosen, and the card may have stayed in its
// column.
struct BoardViewModel::StatusChangeRecord
{
    QString issueKey;
    JiraTransition transition;
    JiraIssue issue;
    QString sourceColumnId;
    QStringList sourceOrder; // the source column's keys before the card left
    bool moved; // the card went to another column at once
    quint64 columnsEpoch;
    qint64 boardId; // the board it was made on
    std::shared_ptr<void> change; // held until the outcome is known
};

// Shows the card in the target column at once and lets runMove() ask the server afterwards. The
// record has to be filled before carryCard(), since position and the source order describe the
// columns as they were before the card left.
void BoardViewModel::moveIssue(const IssueTransferItem &item, const QString &targetColumnId)
{
    const qsizetype source = columnIndexById(item.sourceColumnId);
    const qsizetype target = columnIndexById(targetColumnId);
    const qsizetype position = source >= 0 ? indexOfIssue(m_columns.at(source), item.issueKey) : -1;
    if (target < 0 || position < 0) {
        qCCritical(lcBoardViewModel, "Could not find source/target columns or issue for move");
        return;
    }
    MoveRecord record {item,
                       m_columns.at(target),
                       m_columns.at(source).issues.at(position),
                       issueKeys(m_columns.at(source)),
                       m_columnsEpoch,
                       m_boardId};
    // The record chooses the transition by the target's statuses, not by its issues.
    record.target.issues.clear();
    qCDebug(lcBoardViewModel, "Moving issue %s from %s to %s", qUtf8Printable(item.issueKey),
            qUtf8Printable(item.sourceColumnId), qUtf8Printable(targetColumnId));

    // Held before the card moves on screen, so the move is counted for as long as the board shows
    // it unconfirmed. The record carries the hold into the coroutine.
    record.change = m_issueActions.holdChange(QStringLiteral("the move of %1").arg(item.issueKey));
    carryCard(source, position, target);

    runMove(std::move(record));
}

// Expects valid indexes. With a source of A, B, C, position 1 and a target of D, the columns
// become A, C and D, B.
void BoardViewModel::carryCard(qsizetype source, qsizetype position, qsizetype target)
{
    // A copy, because the lists changed below are the ones it is read from.
    const JiraIssue card = m_columns.at(source).issues.at(position);
    changeIssues(target).append(card);
    changeIssues(source).removeAt(position);
    // Shown in the next frame, one row out and one in; the worker's rows for the two columns
    // then place it alike, with no change on screen.
    m_columnModel->carryCard(card.key, m_columns.at(source).id, m_columns.at(target).id, card);
    presentColumns({source, target});
}

// Looks up the transitions, performs the one that leads into the target column, and undoes the
// shown move if that fails. Two outcomes count as failure: an exception, kept in failure, and no
// fitting transition, which leaves both failure and chosen empty.
QCoro::Task<> BoardViewModel::runMove(MoveRecord record)
{
    QPointer<BoardViewModel> self(this);
    const QString &key = record.item.issueKey;
    std::exception_ptr failure;
    std::optional<JiraTransition> chosen;
    try {
        const QList<JiraTransition> transitions = co_await m_issueActions.fetchTransitions(key);
        // The view model can be destroyed or go out of use during the wait; self then is null or
        // isLive() false, and no member may be touched after that.
        if (!self || !isLive())
            co_return;
        // The first transition into one of the column's statuses wins. For a target with statuses
        // 3 and 4 and transitions leading to 1, 4 and 3, the one to 4 is performed.
        const auto match =
            std::find_if(transitions.cbegin(), transitions.cend(),
                         [&](const JiraTransition &t) { return record.target.statusIds.contains(t.to.id); });
        if (match != transitions.cend()) {
            chosen = *match;
            co_await m_issueActions.performTransition(key, chosen->id);
        }
    } catch (...) {
        // Kept rather than handled here, so that the check below covers success and failure alike
        // before members are used.
        failure = std::current_exception();
    }
    if (!self || !isLive())
        co_return;

    if (!failure && chosen) {
        qCInfo(lcBoardViewModel, "Successfully moved %s via transition '%s'", qUtf8Printable(key),
               qUtf8Printable(chosen->name));
        recordUsage(QStringLiteral("status_changed"), QStringLiteral("drag"));
        emit issueChangedByBoard(key);
        co_return;
    }
    // The card goes back before the failure is told, so the board already shows the old state when
    // the message appears.
    if (record.columnsEpoch == m_columnsEpoch)
        putCardBack(record.issue, record.item.sourceColumnId, record.sourceOrder);
    qCDebug(lcBoardViewModel, "Rolled back move for %s", qUtf8Printable(key));
    if (failure) {
        const MoveIssueError error = MoveIssueError::networkError(failure, key);
        // The unsettled move is handed along for every exception; failMove() keeps it only if the
        // outcome is unknown. It names all statuses of the target column, not just the chosen one.
        failMove(record.boardId, error,
                 UnsettledMove::transition(record.boardId, key, record.target.statusIds, record.change));
        if (error.isOutcomeUnknown())
            emit issueOutcomeUnknown(key);
        qCCritical(lcBoardViewModel, "Failed to move issue: %s", qUtf8Printable(APIError::describe(failure)));
    } else {
        // No change was asked of the server, so there is no unsettled move to read back.
        failMove(record.boardId, MoveIssueError::noValidTransition(key, record.target.name));
        qCCritical(lcBoardViewModel, "No valid transition found for %s to %s", qUtf8Printable(key),
                   qUtf8Printable(record.target.name));
    }
}

// Ranks the card next to an anchor found among the visible issues, not the whole column. Without
// an anchor nothing happens.
void BoardViewModel::moveIssue(const QString &issueKey, MoveDirection direction)
{
    const qsizetype columnIndex = columnIndexHoldingIssue(issueKey);
    if (columnIndex < 0) {
        qCCritical(lcBoardViewModel, "Could not find column for issue %s to move", qUtf8Printable(issueKey));
        return;
    }
    if (const auto anchor = rankAnchor(visibleIssues(issueKey, columnIndex), issueKey, direction))
        startRank(issueKey, columnIndex, *anchor, true);
}

// Handles a drop next to another card. Both cards must be in the same column now; a drop on the
// card itself or on one that has left the column does nothing.
void BoardViewModel::reorderIssue(const IssueTransferItem &item, const QString &targetKey, bool placeBefore)
{
    if (item.issueKey == targetKey)
        return;
    const qsizetype columnIndex = columnIndexHoldingIssue(item.issueKey);
    if (columnIndex < 0 || !holdsIssue(m_columns.at(columnIndex), targetKey))
        return;
    startRank(item.issueKey, columnIndex, RankAnchor {targetKey, placeBefore}, false);
}

// Common path of menu and drag. The new order is built in a copy, so the early returns leave
// m_columns untouched and hold no change.
void BoardViewModel::startRank(const QString &issueKey, qsizetype columnIndex, const RankAnchor &anchor,
                               bool fromMenu)
{
    const BoardColumn &column = m_columns.at(columnIndex);
    QList<JiraIssue> reordered = column.issues;
    if (!moveNextTo(reordered, issueKey, anchor))
        return;
    // A drop that leaves the order as it was asks the server nothing.
    if (!fromMenu && reordered == column.issues)
        return;

    // column refers into m_columns, so its id and former order have to be read before the new
    // order is stored below.
    RankRecord record {issueKey, anchor, column.id, issueKeys(column), m_columnsEpoch, fromMenu, m_boardId};
    qCDebug(lcBoardViewModel, fromMenu ? "Moving %s %s %s" : "Reordering %s %s %s", qUtf8Printable(issueKey),
            anchor.before ? "before" : "after", qUtf8Printable(anchor.anchorKey));

    record.change = m_issueActions.holdChange(QStringLiteral("the new place of %1").arg(issueKey));
    changeIssues(columnIndex) = std::move(reordered);
    presentColumns({columnIndex});

    runRank(std::move(record));
}

// Sends the new rank and, on failure, puts the card back by its former order. Success emits no
// issueChangedByBoard, unlike a status change.
QCoro::Task<> BoardViewModel::runRank(RankRecord record)
{
    QPointer<BoardViewModel> self(this);
    std::exception_ptr failure;
    try {
        co_await m_issueActions.rankIssue(record.issueKey, record.anchor.anchorKey, record.anchor.before);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !isLive())
        co_return;

    if (!failure) {
        qCInfo(lcBoardViewModel, record.fromMenu ? "Reranked %s successfully" : "Reordered %s successfully",
               qUtf8Printable(record.issueKey));
        recordUsage(QStringLiteral("card_reordered"),
                    record.fromMenu ? QStringLiteral("card_menu") : QStringLiteral("drag"));
        co_return;
    }
    // Only this card goes back: cards moved into the column meanwhile stay where they are.
    const qsizetype columnIndex = columnIndexById(record.columnId);
    // The order of the tests matters: changeIssues() may be reached only with the same epoch and a
    // column that was found, since columnIndex can be -1.
    if (record.columnsEpoch == m_columnsEpoch && columnIndex >= 0
        && restoreFormerPlace(changeIssues(columnIndex), record.issueKey, record.formerOrder))
        presentColumns({columnIndex});
    failMove(record.boardId, MoveIssueError::networkError(failure, record.issueKey),
             UnsettledMove::rank(record.boardId, record.issueKey, record.anchor, record.change));
    qCCritical(lcBoardViewModel, record.fromMenu ? "Failed to rerank %s: %s" : "Failed to reorder %s: %s",
               qUtf8Printable(record.issueKey), qUtf8Printable(APIError::describe(failure)));
}

// A failure is logged and gives an empty list, so callers cannot tell it from an issue without
// transitions. No member is used after the wait, which is why there is no check of self.
QCoro::Task<QList<JiraTransition>> BoardViewModel::loadTransitions(QString issueKey)
{
    try {
        co_return co_await m_issueActions.fetchTransitions(issueKey);
    } catch (...) {
        qCCritical(lcBoardViewModel, "Failed to load transitions for %s: %s", qUtf8Printable(issueKey),
                   qUtf8Printable(APIError::describe(std::current_exception())));
    }
    co_return {};
}

// Performs a transition picked from the card menu. The card changes columns at once if another
// column holds the new status; otherwise it stays where it is and record.moved remains false.
void BoardViewModel::changeStatus(const QString &issueKey, const JiraTransition &transition)
{
    const qsizetype source = columnIndexHoldingIssue(issueKey);
    if (source < 0) {
        qCCritical(lcBoardViewModel, "Could not find issue %s to change status", qUtf8Printable(issueKey));
        return;
    }
    const qsizetype position = indexOfIssue(m_columns.at(source), issueKey);
    auto change = m_issueActions.holdChange(QStringLiteral("the status change of %1").arg(issueKey));
    // Filled before carryCard() below, while position still points at the card and the source
    // column still has its old order.
    StatusChangeRecord record {issueKey,
                               transition,
                               m_columns.at(source).issues.at(position),
                               m_columns.at(source).id,
                               issueKeys(m_columns.at(source)),
                               false,
                               m_columnsEpoch,
                               m_boardId,
                               std::move(change)};

    // The first column with the status is taken. If none has it, targetIndex is -1 and the card is
    // not carried.
    const auto target = std::find_if(m_columns.cbegin(), m_columns.cend(), [&](const BoardColumn &column) {
        return column.statusIds.contains(transition.to.id);
    });
    const qsizetype targetIndex = target == m_columns.cend() ? -1 : target - m_columns.cbegin();
    if (targetIndex >= 0 && targetIndex != source) {
        carryCard(source, position, targetIndex);
        record.moved = true;
    }
    qCDebug(lcBoardViewModel, "Changing status of %s via transition '%s'", qUtf8Printable(issueKey),
            qUtf8Printable(transition.name));
    runStatusChange(std::move(record));
}

// Needs a single wait, as the transition is known. The rest follows runMove(): check that the view
// model is still in use, then report success or undo and tell.
QCoro::Task<> BoardViewModel::runStatusChange(StatusChangeRecord record)
{
    QPointer<BoardViewModel> self(this);
    std::exception_ptr failure;
    try {
        co_await m_issueActions.performTransition(record.issueKey, record.transition.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !isLive())
        co_return;

    if (!failure) {
        qCInfo(lcBoardViewModel, "Changed status of %s to '%s'", qUtf8Printable(record.issueKey),
               qUtf8Printable(record.transition.to.name));
        recordUsage(QStringLiteral("status_changed"), QStringLiteral("card_menu"));
        emit issueChangedByBoard(record.issueKey);
        co_return;
    }
    // A card that stayed in its column has nothing to undo.
    if (record.moved && record.columnsEpoch == m_columnsEpoch)
        putCardBack(record.issue, record.sourceColumnId, record.sourceOrder);
    const MoveIssueError error = MoveIssueError::networkError(failure, record.issueKey);
    failMove(
        record.boardId, error,
        UnsettledMove::transition(record.boardId, record.issueKey, {record.transition.to.id}, record.change));
    if (error.isOutcomeUnknown())
        emit issueOutcomeUnknown(record.issueKey);
    qCCritical(lcBoardViewModel, "Failed to change status of %s: %s", qUtf8Printable(record.issueKey),
               qUtf8Printable(APIError::describe(failure)));
}

// Undoes a carried card. With a former order of A, B, C, a source now at A, C and B in another
// column, B is removed there and the source becomes A, B, C again.
void BoardViewModel::putCardBack(const JiraIssue &card, const QString &sourceColumnId,
                                 const QStringList &sourceOrder)
{
    const qsizetype source = columnIndexById(sourceColumnId);
    QList<qsizetype> changed;
    // Searches all columns rather than just the target, since the card may have been moved on
    // while the request was running.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (i != source && holdsIssue(m_columns.at(i), card.key)) {
            changeIssues(i).removeIf([&](const JiraIssue &issue) { return issue.key == card.key; });
            changed.append(i);
        }
    }
    // A card that is already back in the source is not added twice and keeps its present place.
    if (source >= 0 && !holdsIssue(m_columns.at(source), card.key)) {
        QList<JiraIssue> &issues = changeIssues(source);
        // Appended first because restoreFormerPlace() moves a card that is already in the list.
        issues.append(card);
        restoreFormerPlace(issues, card.key, sourceOrder);
        changed.append(source);
    }
    if (!changed.isEmpty())
        presentColumns(changed);
}

// Tells the failure, and keeps the move for a later read-back if the server may have made it after
// all.
void BoardViewModel::failMove(qint64 boardId, const MoveIssueError &error,
                              std::optional<UnsettledMove> unsettled)
{
    tellMoveFailure(boardId, error);
    if (unsettled && error.isOutcomeUnknown())
        keepUnsettled(std::move(*unsettled), error.underlying());
}

void BoardViewModel::keepUnsettled(UnsettledMove move, std::exception_ptr failure)
{
    // Reads the hold before the next line moves the whole record away.
    m_issueActions.markOutcomeUnknown(move.change());
    // Stamped with the current load generation, so that settleMoves() can skip loads that are not
    // newer than the failure.
    m_unsettledMoves.append({m_loadGeneration, std::move(move), std::move(failure)});
    restartReadBacks();
}

// Turning this on starts the read-backs afresh. Turning it off leaves a running timer alone; the
// new value is read when readBackOnSchedule() runs.
void BoardViewModel::setRefreshesForMoves(bool refreshing)
{
    m_refreshesForMoves = refreshing;
    if (refreshing)
        restartReadBacks();
}

void BoardViewModel::restartReadBacks()
{
    m_readBackSchedule.restart();
    // scheduleReadBack() leaves an active timer as it is, so without this stop the old wait would
    // go on.
    m_readBackTimer.stop();
    scheduleReadBack();
}

// Can be called at any time: it starts no second timer, and none at all when no move is unsettled.
void BoardViewModel::scheduleReadBack()
{
    if (isLive() && !m_readBackTimer.isActive() && !m_unsettledMoves.isEmpty())
        m_readBackTimer.start(m_readBackSchedule.wait());
}

QCoro::Task<> BoardViewModel::readBackOnSchedule()
{
    QPointer<BoardViewModel> self(this);
    co_await readBackMoves(m_refreshesForMoves);
    if (!self)
        co_return;
    // The schedule has to move on before scheduleReadBack() asks it for the next wait.
    m_readBackSchedule.lookedAgain();
    scheduleReadBack();
}

// Judges this board's held moves by columns that were loaded later. A move held at generation 4 is
// not judged by load 4, but is by load 5.
void BoardViewModel::settleMoves(quint64 generation)
{
    settleMovesBy(m_columns, [&](const HeldMove &held) {
        return held.generation < generation && held.move.boardId() == m_boardId;
    });
}

// Takes the due moves off the unsettled list and judges them by the given columns. One found made,
// or one that cannot be judged, is let go without a message; one found not made is told as a
// failure.
void BoardViewModel::settleMovesBy(const QList<BoardColumn> &columns,
                                   const std::function<bool(const HeldMove &)> &isDue)
{
    // Keeps the moves taken out, and with them their holds, alive until the function returns,
    // which is after markNotMade().
    QList<HeldMove> settled;
    bool anyNotMade = false;
    // The index advances only past moves that stay. Taking one out shifts the next into its place,
    // so advancing then would skip it.
    for (qsizetype i = 0; i < m_unsettledMoves.size();) {
        if (!isDue(m_unsettledMoves.at(i))) {
            ++i;
            continue;
        }
        const HeldMove &held = settled.emplace_back(m_unsettledMoves.takeAt(i));
        const std::optional<bool> made = held.move.isMadeIn(columns);
        qCInfo(lcBoardViewModel, "The board read again shows the move of %s %s",
               qUtf8Printable(held.move.issueKey()),
               !made       ? "nowhere it can judge"
                   : *made ? "made"
                           : "not made");
        // An empty optional is not equal to false, so a move that cannot be judged does not count
        // as not made; testing !made would include it.
        if (made == false) {
            anyNotMade = true;
            tellMoveFailure(held.move.boardId(), MoveIssueError::notMade(held.move.issueKey(), held.failure));
        }
    }
    // Told before the holds go, so that waiting to quit ends rather than quits.
    if (anyNotMade)
        m_issueActions.markNotMade();
}

// Shows the error on the board it belongs to, or sends a notice if that board is not shown. An
// unknown outcome away from its board is not told here; if the move is later found not made,
// settleMovesBy() tells that.
void BoardViewModel::tellMoveFailure(qint64 boardId, const MoveIssueError &error)
{
    if (hasColumns() && boardId == m_boardId) {
        m_moveError = error;
        emit moveErrorChanged();
    } else if (!error.isOutcomeUnknown()) {
        // Another project's board, or none, is shown: the alert would not say whose move it was.
        emit moveFailedAway(error.issueKey(), QStringLiteral("Issue Not Moved"), error.noticeMessage());
    }
}

// The sink is optional; without one the event is dropped.
void BoardViewModel::recordUsage(const QString &event, const QString &source)
{
    if (m_usageEvents)
        m_usageEvents->capture(event, {{QStringLiteral("source"), source}});
}

// Entry point for QML drops; a payload that does not decode is logged and changes nothing.
void BoardViewModel::moveIssue(const QVariant &item, const QString &targetColumnId)
{
    if (const auto payload = transferItemFrom(item))
        moveIssue(*payload, targetColumnId);
}

// A direction name that does not parse is ignored.
void BoardViewModel::moveIssueInDirection(const QString &issueKey, const QString &direction)
{
    if (const auto parsed = moveDirectionFromName(direction))
        moveIssue(issueKey, *parsed);
}

void BoardViewModel::reorderIssue(const QVariant &item, const QString &targetKey, bool placeBefore)
{
    if (const auto payload = transferItemFrom(item))
        reorderIssue(*payload, targetKey, placeBefore);
}

void BoardViewModel::changeStatus(const QString &issueKey, const QVariant &transition)
{
    const QVariant plain = transition.metaType() == QMetaType::fromType<QJSValue>()
        ? transition.value<QJSValue>().toVariant()
        : transition;
    try {
        // Decodes before calling the typed overload, so a malformed transition changes neither the
        // board nor the server.
        changeStatus(issueKey, JsonReader(QJsonValue::fromVariant(plain)).decode<JiraTransition>());
    } catch (const DecodingError &error) {
        qCWarning(lcBoardViewModel, "Ignoring a status change without a transition: %s",
                  qUtf8Printable(error.description()));
    }
}

// Gives QML the transitions through a callback, as an array of plain objects that is empty if
// loading failed.
void BoardViewModel::loadTransitions(const QString &issueKey, const QJSValue &done)
{
    // The lambda takes everything as parameters because those are copied into the coroutine.
    // Captures would live in the lambda itself, which is gone after this statement while the
    // coroutine may still be waiting.
    [](QPointer<BoardViewModel> self, QString key, QJSValue done) -> QCoro::Task<> {
        const QList<JiraTransition> transitions = co_await self->loadTransitions(key);
        // Looked up after the wait, when the view model may be gone; without it or its engine the
        // callback is not called.
        QJSEngine *engine = self ? qjsEngine(self.data()) : nullptr;
        if (!engine || !done.isCallable())
            co_return;
        QVariantList list;
        for (const JiraTransition &transition : transitions)
            list.append(transition.toJson().toVariant());
        done.call({engine->toScriptValue(list)});
    }(this, issueKey, done);
}

} // namespace quillmere
