/*
 * Holds the state of one board and carries it between the board service, the settings and the
 * column model. A load fetches the configuration and issues, has columns and their presentation
 * worked out on the service's worker, and puts them in place only if no newer load, clear or stop
 * came between. m_loadGeneration orders loads and m_presentationVersion orders changes of view, so
 * late results can be told apart and dropped. Changes to filters, lanes or settings alter the
 * state first and then ask for a new presentation. Coroutines can outlive the object, so they test
 * a QPointer before touching members after an await.
 */
#include "BoardViewModel.h"

#include "APIError.h"
#include "AppSettings.h"
#include "BoardIssueDecoding.h"
#include "BoardLog.h"
#include "BoardPresentation.h"
#include "BoardService.h"
#include "ColumnArrangement.h"
#include "FreedHeapRelease.h"
#include "IssueVisibility.h"
#include "ShownName.h"
#include "SwimlaneGrouping.h"

#include <QCoroFuture>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace quillmere {

namespace {

// The statuses of the configured columns, in configured order; a repeated id stays.
QStringList configuredStatusIds(const JiraAgileBoardConfiguration &configuration)
{
    QStringList ids;
    for (const auto &column : configuration.columnConfig.columns) {
        for (const auto &status : column.statuses)
            ids.append(status.id);
    }
    return ids;
}

// Ids 3 and 10 give "status IN (3,10)". Without ids there is no query at all, since JQL does not
// accept an empty IN list.
std::optional<QString> statusQuery(const QStringList &statusIds)
{
    if (statusIds.isEmpty())
        return std::nullopt;
    return QStringLiteral("status IN (") + statusIds.join(QLatin1Char(',')) + QLatin1Char(')');
}

// A QSet iterates in no fixed order; sorting makes equal sets give equal lists.
QStringList sortedList(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

// An absent text becomes an invalid variant, which stays distinct from an empty string.
QVariant optionalValue(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// "1,250 of 5,000 issues" once the service told its total, "1,250 issues" before.
QString progressText(const PageProgress &progress)
{
    const QLocale locale;
    if (!progress.total)
        return BoardViewModel::tr("%1 issues").arg(locale.toString(qint64(progress.read)));
    return BoardViewModel::tr("%1 of %2 issues")
        .arg(locale.toString(qint64(progress.read)), locale.toString(*progress.total));
}

// The distinct issue types of the issues; issues without one are skipped.
QSet<JiraIssueType> issueTypesOf(const QList<JiraIssue> &issues)
{
    QSet<JiraIssueType> types;
    for (const JiraIssue &issue : issues) {
        if (issue.fields->issuetype)
            types.insert(*issue.fields->issuetype);
    }
    return types;
}

// The way back from optionalValue(): an invalid or null variant means no text, while a variant
// holding "" yields an empty text.
std::optional<QString> optionalText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return value.toString();
}

} // namespace

// A loaded board as it will be shown, worked out on the board service's worker.
struct BoardViewModel::ShownBoard
{
    bool sameColumns = false; // the loaded columns equal those shown when the work began
    BoardPresentation presentation;
};

// The service, actions and settings are held by reference and must outlive this object. The column
// model and the heap timer are its children, so Qt deletes them with it.
BoardViewModel::BoardViewModel(BoardService &boardService, BoardIssueActions &issueActions,
                               AppSettings &settings, QObject *parent)
    : QObject(parent)
    , m_boardService(boardService)
    , m_issueActions(issueActions)
    , m_settings(settings)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_columnModel(new BoardColumnListModel(this))
    , m_heapRelease(new QTimer(this))
{
    m_readBackTimer.setSingleShot(true);
    connect(&m_readBackTimer, &QTimer::timeout, this, [this] { readBackOnSchedule(); });
    // showPresentation() restarts this timer, so a burst of changes trims the heap once: starts at
    // 0, 1 and 1.5 seconds lead to a single release at 3.5 seconds.
    m_heapRelease->setSingleShot(true);
    m_heapRelease->setInterval(2000);
    connect(m_heapRelease, &QTimer::timeout, this, [] { releaseFreedHeap(); });
    // A board chosen in an earlier run is about to load: show it as loading from the start.
    // Without its project nothing loads it, so nothing may spin.
    if (m_settings.selectedBoardId() && m_settings.selectedProjectKey()) {
        m_hasStartedLoading = true;
        m_isLoading = true;
    }
    // Of the filter only the hidden types and statuses come back from the settings, as
    // saveHiddenFilters() left them; search text and users start at their defaults.
    m_filterState.hiddenIssueTypeIds = m_settings.hiddenIssueTypeIds();
    m_filterState.hiddenStatusIds = m_settings.hiddenStatusIds();

    // A new column order must first sort m_columns, so it has its own slot. The two settings below
    // only feed presentationInputs(), so working the presentation out again is enough.
    connect(&m_settings, &AppSettings::columnOrderChanged, this, &BoardViewModel::applyColumnOrder);
    connect(&m_settings, &AppSettings::doneColumnExpirationDaysChanged, this,
            &BoardViewModel::updatePresentation);
    connect(&m_settings, &AppSettings::cardExtraFieldIdsChanged, this, &BoardViewModel::updatePresentation);
}

BoardViewModel::~BoardViewModel() = default;

// Which issues count as expired depends on the time, so a new clock can change what is shown.
void BoardViewModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    updatePresentation();
}

// Nothing after the await touches a member, because the object may be gone by the time
// replaceBoard() returns. The heap is trimmed whether the load worked, failed or was superseded.
QCoro::Task<> BoardViewModel::loadBoard(qint64 boardId)
{
    co_await replaceBoard(boardId);
    // The board replaced and the pages read are free now, this task's frame included.
    releaseFreedHeap();
}

// Works in stages: fetch, build columns, present, then put in place. m_columns keeps the old board
// until the last stage. After each await the load checks that it is still the newest; if not, it
// returns without touching the loading flags, which by then belong to whatever superseded it.
QCoro::Task<> BoardViewModel::replaceBoard(qint64 boardId)
{
    if (!isLive())
        co_return;
    const quint64 generation = ++m_loadGeneration;
    QPointer<BoardViewModel> self(this);
    // The pointer is tested first, so the other checks never reach into a destroyed object.
    const auto isNewest = [&] { return self && self->isLive() && self->m_loadGeneration == generation; };

    setHasStartedLoading(true);
    setIsLoading(true);
    setError(std::nullopt);

    // A load that is superseded, or that goes too long without a page, stops its requests.
    m_loadCancellation.cancel();
    m_readBackCancellation.cancel();
    // The token is kept twice: the member lets a later load, clearBoard() or stop() cancel this
    // one, and the copy in the timer's lambda cancels this load alone, even after the member has
    // been replaced.
    const CancellationToken cancellation;
    m_loadCancellation = cancellation;
    bool stalled = false;
    QTimer stall;
    stall.setSingleShot(true);
    connect(&stall, &QTimer::timeout, this, [&stalled, cancellation] {
        stalled = true;
        cancellation.cancel();
    });
    // The limit runs between arrivals, not over the whole load. It starts anew after the
    // configuration and after each page, so a large board may take many times the limit as long as
    // pages keep coming.
    stall.start(m_loadStallLimit);
    // While this is set, readBackMoves() goes on to no further board. A superseded load leaves it
    // alone, as the newer load has set it for itself.
    m_loadUnderWay = true;
    setLoadProgress(QString());
    // stall, and through isNewest also self and generation, are locals of this coroutine, so the
    // callback may only be called while its frame lives.
    const auto onPageTaken = [this, &stall, isNewest](const PageProgress &progress) {
        if (!isNewest())
            return;
        stall.start(m_loadStallLimit);
        setLoadProgress(progressText(progress));
    };

    std::optional<QString> failure;
    JiraAgileBoardConfiguration configuration;
    QList<JiraIssue> issues;
    try {
        configuration = co_await m_boardService.fetchBoardConfiguration(boardId, cancellation);
        if (!isNewest())
            co_return;
        stall.start(m_loadStallLimit);
        // What is on screen and unchanged is kept as it is, so a refresh holds one board.
        issues =
            co_await m_boardService.fetchBoardIssues(boardId, statusQuery(configuredStatusIds(configuration)),
                                                     cancellation, KnownIssues(m_columns), onPageTaken);
    } catch (...) {
        // A stall ends the fetch through cancellation, so the flag is what tells it from other
        // failures and gives the user the real reason.
        failure = stalled
            ? QStringLiteral("The board took too long to load. Jira may be slow or out of reach.")
            : APIError::describe(std::current_exception());
    }
    // Checked before the failure is looked at: a load cancelled by a newer one must not put its
    // cancellation on screen as an error.
    if (!isNewest())
        co_return;
    stall.stop();
    setLoadProgress(QString());

    // The board on screen stays as it was, with the error beside it; the last refresh time is
    // that of the last load that worked.
    if (failure) {
        m_loadUnderWay = false;
        setError(failure);
        qCCritical(lcBoardViewModel, "Failed to load board: %s", qUtf8Printable(*failure));
        setIsLoading(false);
        co_return;
    }

    // The issue types and the columns are sorted out on the board service's worker while the
    // window paints on; what the service told of this read is taken first, as a newer load may
    // read meanwhile.
    const QList<UndecodableIssue> undecodable = m_boardService.undecodableIssues();
    const std::optional<qsizetype> cutShortAt = m_boardService.issuesCutShortAt();
    // The worker reads issues by reference out of this frame, so this must be awaited before the
    // list is moved into buildColumns() below.
    QFuture<QSet<JiraIssueType>> typing =
        QtConcurrent::run(&m_boardService.executor(), [&issues] { return issueTypesOf(issues); });
    const QSet<JiraIssueType> issueTypes = co_await typing;
    if (!isNewest())
        co_return;
    QList<BoardColumn> columns = co_await m_boardService.buildColumns(configuration, std::move(issues));
    if (!isNewest())
        co_return;
    // Shown rows, columns waiting to be presented and columnIndexById() all go by column id, so
    // two columns with one id would be taken for each other.
    makeColumnIdsUnique(columns);
    // Compared before the member is overwritten. The member is set before presentationInputs() is
    // called below, because the cards' estimation field is read from it.
    const bool configurationChanged = m_boardConfiguration != configuration;
    setBoardConfiguration(configuration);

    // So is what the board will show of them, and whether they differ from the columns shown now:
    // for thousands of issues either takes longer than a frame. Whatever changes the shown board
    // meanwhile (a search, a move, a new column order) moves the presentation version on, and the
    // loaded columns are worked out again as the board then stands.
    ShownBoard shown;
    // Each round sorts, notes the version and presents. If the version is 7 at the start and a
    // search makes it 8 while the worker runs, the result is discarded and the next round starts
    // from 8 with the new filter.
    for (QStringList order;;) {
        order = m_settings.columnOrder();
        if (!order.isEmpty())
            sortByColumnOrder(columns, order);
        const quint64 presentedAt = m_presentationVersion;
        // The lists are captured by value, so the window's thread may go on changing m_columns
        // while the worker compares. No shown rows are passed, so these rows come without a plan
        // against those on screen.
        QFuture<ShownBoard> presenting = QtConcurrent::run(
            &m_boardService.executor(), [columns, current = m_columns, inputs = presentationInputs()] {
                return ShownBoard {columns == current, presentBoard(columns, inputs)};
            });
        shown = co_await presenting;
        if (!isNewest())
            co_return;
        // The order is compared as well as the version, because applyColumnOrder() returns early
        // while m_columns is empty and then moves no version on. On a first load only this
        // comparison notices a new order.
        if (presentedAt == m_presentationVersion && order == m_settings.columnOrder())
            break;
    }
    // Nothing is awaited from here on, so this coroutine puts the notices, types, columns and
    // presentation in place without suspending in between.
    m_loadUnderWay = false;
    noteUndecodableIssues(undecodable);
    noteCutShort(cutShortAt);
    setDiscoveredIssueTypes(issueTypes);
    // Raised even when the columns come out equal, and by clearBoard() too: it counts boards taken
    // or cleared, not differences.
    ++m_columnsEpoch;
    m_boardId = boardId;
    // Equal columns are not replaced, so listeners hear nothing and the model stays as it is. A
    // changed configuration still needs showing, since the cards' estimation field may differ.
    // With neither changed, a presentation already under way keeps its version and can still land.
    if (!shown.sameColumns) {
        m_columns = std::move(columns);
        emit columnsChanged();
        showPresentation(std::move(shown.presentation));
    } else if (configurationChanged) {
        showPresentation(std::move(shown.presentation));
    }

    QStringList names;
    for (const BoardColumn &column : std::as_const(m_columns))
        names.append(column.name);
    m_settings.setAvailableColumnNames(names);
    discoverStatuses();

    // Counts the issues held, not those that pass the filter, which setFilteredIssueCount() keeps
    // track of.
    qsizetype issueCount = 0;
    for (const BoardColumn &column : std::as_const(m_columns))
        issueCount += column.issues.size();
    qCInfo(lcBoardViewModel, "Board loaded: %lld columns, %lld issues", qint64(m_columns.size()),
           qint64(issueCount));
    setIsLoading(false);
    setLastRefreshTime(m_clock());
    settleMoves(generation);
}

// didRefresh says that the attempt ended, not that it worked: it also follows a failed or
// superseded load. Without a selected board nothing is loaded and no signal goes out.
QCoro::Task<> BoardViewModel::refresh()
{
    const std::optional<qint64> boardId = m_settings.selectedBoardId();
    if (!boardId) {
        qCCritical(lcBoardViewModel, "No board selected to refresh");
        co_return;
    }
    QPointer<BoardViewModel> self(this);
    co_await loadBoard(*boardId);
    if (self && self->isLive())
        emit self->didRefresh();
}

// A QCoro task starts running when it is called and goes on after its handle is dropped, so the
// result need not be kept.
void BoardViewModel::startRefresh()
{
    refresh();
}

// An empty order means there is nothing to sort by, and the columns stay as they are. With no
// columns there is nothing to sort either; a load under way applies the order itself.
void BoardViewModel::applyColumnOrder()
{
    const QStringList order = m_settings.columnOrder();
    if (order.isEmpty() || m_columns.isEmpty())
        return;
    sortByColumnOrder(m_columns, order);
    emit columnsChanged();
    updatePresentation();
}

// Raising the generation makes a load that is under way return at its next check. Such a load no
// longer lowers its own flags or progress, so they are reset here. m_boardId is kept, as the
// unread move error below is still told for that board.
void BoardViewModel::clearBoard()
{
    ++m_loadGeneration;
    m_loadCancellation.cancel();
    m_loadUnderWay = false;
    ++m_columnsEpoch;
    setLoadProgress(QString());
    setIsLoading(false);
    setError(std::nullopt);
    setLastRefreshTime(std::nullopt);
    setBoardConfiguration(std::nullopt);
    if (!m_columns.isEmpty()) {
        m_columns.clear();
        emit columnsChanged();
        // An empty board is shown at once: the old one must not linger.
        showPresentation(presentBoard(m_columns, presentationInputs()));
    }
    // An alert not yet dismissed when its board goes is told over the window instead.
    if (m_moveError) {
        // Taken out before the signal goes, so a listener that calls moveErrorMessage() already
        // gets an empty text.
        const MoveIssueError unread = *std::exchange(m_moveError, std::nullopt);
        emit moveErrorChanged();
        tellMoveFailure(m_boardId, unread);
    }
}

// Unlike clearBoard(), this leaves the columns and error in place, but it forgets the unsettled
// moves and also cancels a read back. The flag is set first, so whatever the later steps trigger
// already finds the board stopped.
void BoardViewModel::stop()
{
    m_stopped = true;
    m_unsettledMoves.clear();
    m_readBackTimer.stop();
    ++m_loadGeneration;
    m_loadCancellation.cancel();
    m_readBackCancellation.cancel();
    m_loadUnderWay = false;
    setLoadProgress(QString());
    setIsLoading(false);
}

// The plain call lets the board on screen be refreshed. With false that board is passed over and
// only the others are read.
QCoro::Task<> BoardViewModel::readBackMoves()
{
    return readBackMoves(true);
}

QCoro::Task<> BoardViewModel::readBackMoves(bool refreshShown)
{
    if (m_readingBack || !isLive())
        co_return;
    QPointer<BoardViewModel> self(this);
    m_readingBack = true;
    QList<qint64> boards;
    // The boards are gathered before the first await, because settling moves can change the held
    // list while reads run. Moves held on boards 4, 9 and 4 give 4 and 9, so each board is read
    // once.
    for (const HeldMove &held : std::as_const(m_unsettledMoves)) {
        if (!boards.contains(held.move.boardId()))
            boards.append(held.move.boardId());
    }
    for (const qint64 boardId : std::as_const(boards)) {
        // Checked before each board: a load begun during the previous read ends the round. Leaving
        // by break rather than returning still lowers m_readingBack, without which no later round
        // could start.
        if (!isLive() || m_loadUnderWay)
            break;
        // A move found made shows where Jira put it.
        if (hasColumns() && boardId == m_boardId) {
            if (refreshShown)
                co_await refresh();
        } else {
            co_await readBackMovesOn(boardId);
        }
        if (!self)
            co_return;
    }
    m_readingBack = false;
}

// Reads a board that is not on screen, purely to settle moves: columns are built locally and
// m_columns, the progress and the error stay untouched. When the read fails it is only logged, and
// the moves stay held for a later round.
QCoro::Task<> BoardViewModel::readBackMovesOn(qint64 boardId)
{
    QPointer<BoardViewModel> self(this);
    // A move made on the board after the read began is not settled by it: showing the board again
    // begins a load.
    const quint64 readFrom = m_loadGeneration;
    // A fresh token is needed each time, as a load or stop() may have cancelled the previous one.
    m_readBackCancellation = CancellationToken();
    const CancellationToken cancellation = m_readBackCancellation;
    const auto stillLive = [&] { return self && self->isLive(); };
    QList<BoardColumn> columns;
    try {
        const JiraAgileBoardConfiguration configuration =
            co_await m_boardService.fetchBoardConfiguration(boardId, cancellation);
        if (!stillLive())
            co_return;
        QList<JiraIssue> issues = co_await m_boardService.fetchBoardIssues(
            boardId, statusQuery(configuredStatusIds(configuration)), cancellation);
        if (!stillLive())
            co_return;
        columns = co_await m_boardService.buildColumns(configuration, std::move(issues));
    } catch (...) {
        qCWarning(lcBoardViewModel, "Could not read board %lld back yet: %s", boardId,
                  qUtf8Printable(APIError::describe(std::current_exception())));
        co_return;
    }
    if (!stillLive())
        co_return;
    // Only moves that the read could have seen are settled. If it began at generation 5, a move
    // held at 5 counts, while one made after a newer load raised it to 6 waits.
    settleMovesBy(columns, [&](const HeldMove &held) {
        return held.move.boardId() == boardId && held.generation <= readFrom;
    });
}

// Finds the card by key, merges the edit with what the board holds, then either replaces it in
// place or moves it to the column of its new status. An issue that is in no column is ignored,
// never added.
void BoardViewModel::replaceIssue(const JiraIssue &edited)
{
    // The board keeps of an edited issue what it keeps of a fetched one; one it cannot write
    // out is still the newest it has.
    JiraIssue issue = keepForBoard(edited);
    const qsizetype columnIndex = columnIndexHoldingIssue(issue.key);
    if (columnIndex < 0)
        return;
    // changeIssues() sets the old list aside so that it is freed on the worker. The column is
    // known to hold the key, so the search below finds a position.
    QList<JiraIssue> &holding = changeIssues(columnIndex);
    const qsizetype position = std::find_if(holding.cbegin(), holding.cend(),
                                            [&](const JiraIssue &held) { return held.key == issue.key; })
        - holding.cbegin();
    // The panel reads the issue by itself, which leaves out what only the board's read carries
    // (its epic above all): the card keeps what the board knows of it.
    issue = keepBoardOnlyFields(std::move(issue), holding.at(position));

    // This refers into issue, so the target column is looked up before the issue is moved away.
    const auto &status = issue.fields->status;
    if (status && !m_columns.at(columnIndex).statusIds.contains(status->id)) {
        // If the card's column maps status 1 and the edit sets 3, the card goes to the end of the
        // first column that maps 3. When no column does, it stays where it is with its new
        // contents.
        const auto target =
            std::find_if(m_columns.cbegin(), m_columns.cend(),
                         [&](const BoardColumn &column) { return column.statusIds.contains(status->id); });
        if (target != m_columns.cend()) {
            const qsizetype targetIndex = target - m_columns.cbegin();
            holding.removeAt(position);
            changeIssues(targetIndex).append(std::move(issue));
            presentColumns({columnIndex, targetIndex});
            return;
        }
    }
    holding[position] = std::move(issue);
    presentColumns({columnIndex});
}

// An unknown key changes nothing and signals nothing. Only the column that held the issue is
// presented again.
void BoardViewModel::removeIssue(const QString &issueKey)
{
    const qsizetype columnIndex = columnIndexHoldingIssue(issueKey);
    if (columnIndex < 0)
        return;
    QList<JiraIssue> &holding = changeIssues(columnIndex);
    holding.removeAt(std::find_if(holding.cbegin(), holding.cend(),
                                  [&](const JiraIssue &issue) { return issue.key == issueKey; })
                     - holding.cbegin());
    presentColumns({columnIndex});
}

// Searches the columns as held, so an issue hidden by the filter is found too. An unknown key
// gives an invalid variant.
QVariant BoardViewModel::issueData(const QString &issueKey) const
{
    for (const BoardColumn &column : m_columns) {
        for (const JiraIssue &issue : column.issues) {
            if (issue.key == issueKey)
                return issue.toJson().toVariant();
        }
    }
    return {};
}

// Worked out on the spot from the current state, so it can be ahead of the column model, which
// waits for the worker.
QList<BoardColumn> BoardViewModel::filteredColumns() const
{
    return quillmere::filteredColumns(m_columns, m_filterState, m_settings.doneColumnExpirationDays(),
                                      m_clock());
}

bool BoardViewModel::matchesFilter(const JiraIssue &issue) const
{
    return quillmere::matchesFilter(issue, m_filterState);
}

void BoardViewModel::setFieldDefinitions(const QHash<QString, JiraField> &definitions)
{
    if (definitions == m_fieldDefinitions)
        return;
    m_fieldDefinitions = definitions;
    updatePresentation();
}

// The filter setters below all end here. The comparison keeps an unchanged filter from signalling
// and from costing another pass on the worker.
void BoardViewModel::setFilterState(const FilterState &state)
{
    if (state == m_filterState)
        return;
    m_filterState = state;
    emit filterStateChanged();
    updatePresentation();
}

void BoardViewModel::saveHiddenFilters()
{
    m_settings.setHiddenIssueTypeIds(m_filterState.hiddenIssueTypeIds);
    m_settings.setHiddenStatusIds(m_filterState.hiddenStatusIds);
}

// Clears the users, the unassigned flag and the search, but keeps the hidden types and statuses.
// Listeners are told after each step and so see the filter partly reset; the presentation is asked
// for once, at the end.
void BoardViewModel::resetFilters()
{
    m_filterState.userAccountIds.clear();
    emit filterStateChanged();
    m_filterState.includeUnassigned = false;
    emit filterStateChanged();
    m_filterState.searchText.clear();
    emit filterStateChanged();
    updatePresentation();
}

QList<Swimlane> BoardViewModel::swimlanes(const BoardColumn &column) const
{
    const IssueVisibility visibility(m_filterState, m_settings.doneColumnExpirationDays(), m_clock());
    return groupIssues(visibility.narrow(column.issues), m_swimlaneStrategy);
}

void BoardViewModel::setSwimlaneStrategy(SwimlaneStrategy strategy)
{
    if (strategy == m_swimlaneStrategy)
        return;
    m_swimlaneStrategy = strategy;
    emit swimlaneStrategyChanged();
    updatePresentation();
}

// remove() returns false when the lane was not collapsed, and then it is inserted: the first call
// with an id folds the lane and the second unfolds it.
void BoardViewModel::toggleSwimlaneCollapsed(const QString &laneId)
{
    if (!m_collapsedSwimlaneIds.remove(laneId))
        m_collapsedSwimlaneIds.insert(laneId);
    emit collapsedSwimlaneIdsChanged();
    updatePresentation();
}

// Gives the issues shown together with this one: its lane, or the whole narrowed column when there
// are no lanes. Without lanes the key is not looked at; with lanes, a key that the filter hides
// gives an empty list. columnIndex must be valid.
QList<JiraIssue> BoardViewModel::visibleIssues(const QString &issueKey, qsizetype columnIndex) const
{
    const BoardColumn &column = m_columns.at(columnIndex);
    if (m_swimlaneStrategy == SwimlaneStrategy::None) {
        const IssueVisibility visibility(m_filterState, m_settings.doneColumnExpirationDays(), m_clock());
        return visibility.narrow(column.issues);
    }
    for (const Swimlane &lane : swimlanes(column)) {
        const bool holds = std::any_of(lane.issues.cbegin(), lane.issues.cend(),
                                       [&](const JiraIssue &issue) { return issue.key == issueKey; });
        if (holds)
            return lane.issues;
    }
    return {};
}

QString BoardViewModel::moveErrorMessage() const
{
    return m_moveError ? *shownMessage(m_moveError->userMessage()) : QString();
}

void BoardViewModel::clearMoveError()
{
    m_moveError.reset();
    emit moveErrorChanged();
}

// The key is not checked against the columns, so it may name an issue that the board does not
// hold.
void BoardViewModel::setSelectedIssueKey(const std::optional<QString> &key)
{
    if (key == m_selectedIssueKey)
        return;
    m_selectedIssueKey = key;
    emit selectedIssueKeyChanged();
}

void BoardViewModel::setDraggingIssueKey(const std::optional<QString> &key)
{
    if (key == m_draggingIssueKey)
        return;
    m_draggingIssueKey = key;
    emit draggingIssueKeyChanged();
}

QVariant BoardViewModel::selectedIssueKeyValue() const
{
    return optionalValue(m_selectedIssueKey);
}

void BoardViewModel::setSelectedIssueKeyValue(const QVariant &key)
{
    setSelectedIssueKey(optionalText(key));
}

QVariant BoardViewModel::draggingIssueKeyValue() const
{
    return optionalValue(m_draggingIssueKey);
}

void BoardViewModel::setDraggingIssueKeyValue(const QVariant &key)
{
    setDraggingIssueKey(optionalText(key));
}

QVariant BoardViewModel::errorValue() const
{
    return optionalValue(m_error);
}

// Edits a copy because setFilterState() compares it with the member: changed in place, the two
// would be equal and the update would be skipped.
void BoardViewModel::setSearchText(const QString &text)
{
    FilterState state = m_filterState;
    state.searchText = text;
    setFilterState(state);
}

QStringList BoardViewModel::filterUserAccountIds() const
{
    return sortedList(m_filterState.userAccountIds);
}

// Order and repeats are lost in the set: "b", "a", "b" reads back as "a", "b".
void BoardViewModel::setFilterUserAccountIds(const QStringList &ids)
{
    FilterState state = m_filterState;
    state.userAccountIds = toSet(ids);
    setFilterState(state);
}

void BoardViewModel::setFilterIncludeUnassigned(bool include)
{
    FilterState state = m_filterState;
    state.includeUnassigned = include;
    setFilterState(state);
}

QStringList BoardViewModel::hiddenIssueTypeIds() const
{
    return sortedList(m_filterState.hiddenIssueTypeIds);
}

// Takes effect on the board at once but reaches the settings only through saveHiddenFilters().
void BoardViewModel::setHiddenIssueTypeIds(const QStringList &ids)
{
    FilterState state = m_filterState;
    state.hiddenIssueTypeIds = toSet(ids);
    setFilterState(state);
}

QStringList BoardViewModel::hiddenStatusIds() const
{
    return sortedList(m_filterState.hiddenStatusIds);
}

void BoardViewModel::setHiddenStatusIds(const QStringList &ids)
{
    FilterState state = m_filterState;
    state.hiddenStatusIds = toSet(ids);
    setFilterState(state);
}

QString BoardViewModel::swimlaneStrategyName() const
{
    return rawValue(m_swimlaneStrategy);
}

// A name that matches no strategy is ignored and the current grouping stays.
void BoardViewModel::setSwimlaneStrategyName(const QString &name)
{
    if (const auto strategy = swimlaneStrategyFromRawValue(name))
        setSwimlaneStrategy(*strategy);
}

QStringList BoardViewModel::collapsedSwimlaneIdList() const
{
    return sortedList(m_collapsedSwimlaneIds);
}

QVariantList BoardViewModel::discoveredIssueTypeList() const
{
    QList<JiraIssueType> types(m_discoveredIssueTypes.cbegin(), m_discoveredIssueTypes.cend());
    // The id breaks ties, so two types with the same name keep a steady order although the set has
    // none.
    std::sort(types.begin(), types.end(), [](const JiraIssueType &a, const JiraIssueType &b) {
        return std::tie(a.name, a.id) < std::tie(b.name, b.id);
    });
    QVariantList list;
    for (const JiraIssueType &type : types)
        list.append(type.toJson().toVariant());
    return list;
}

QVariantList BoardViewModel::discoveredStatusList() const
{
    QVariantList list;
    for (const StatusName &status : m_discoveredStatuses)
        list.append(
            QVariantMap {{QStringLiteral("id"), status.first}, {QStringLiteral("name"), status.second}});
    return list;
}

QVariant BoardViewModel::lastRefreshTimeValue() const
{
    return m_lastRefreshTime ? QVariant(*m_lastRefreshTime) : QVariant();
}

void BoardViewModel::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void BoardViewModel::setLoadProgress(const QString &progress)
{
    if (progress == m_loadProgress)
        return;
    m_loadProgress = progress;
    emit loadProgressChanged();
}

void BoardViewModel::setHasStartedLoading(bool started)
{
    if (started == m_hasStartedLoading)
        return;
    m_hasStartedLoading = started;
    emit hasStartedLoadingChanged();
}

// m_error holds the text as shown, so the message is converted before comparing; comparing the raw
// text could signal a change where the shown one is the same.
void BoardViewModel::setError(const std::optional<QString> &message)
{
    const std::optional<QString> error = shownMessage(message);
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

// Asks for no new presentation, although the cards read their estimation field from here. Its
// callers, replaceBoard() and clearBoard(), see to that themselves.
void BoardViewModel::setBoardConfiguration(const std::optional<JiraAgileBoardConfiguration> &configuration)
{
    if (configuration == m_boardConfiguration)
        return;
    m_boardConfiguration = configuration;
    emit boardConfigurationChanged();
}

void BoardViewModel::setLastRefreshTime(const std::optional<QDateTime> &time)
{
    if (m_lastRefreshTime == time)
        return;
    m_lastRefreshTime = time;
    emit lastRefreshTimeChanged();
}

void BoardViewModel::setDiscoveredIssueTypes(const QSet<JiraIssueType> &types)
{
    if (types != m_discoveredIssueTypes) {
        m_discoveredIssueTypes = types;
        emit discoveredIssueTypesChanged();
    }
    qCDebug(lcBoardViewModel, "Discovered %lld issue types", qint64(m_discoveredIssueTypes.size()));
}

// Lists each status id once, under the name of the first column that maps it, not a name of its
// own. Columns To Do with 1, 2 and Doing with 2, 3 give 1 To Do, 2 To Do, 3 Doing.
void BoardViewModel::discoverStatuses()
{
    QList<StatusName> statuses;
    QSet<QString> seen;
    for (const BoardColumn &column : std::as_const(m_columns)) {
        for (const QString &id : column.statusIds) {
            if (!seen.contains(id)) {
                seen.insert(id);
                statuses.append({id, column.name});
            }
        }
    }
    m_discoveredStatuses = std::move(statuses);
    emit discoveredStatusesChanged();
    qCDebug(lcBoardViewModel, "Discovered %lld statuses", qint64(m_discoveredStatuses.size()));
}

// Each issue becomes "key: reason", and the entries are joined by semicolons into one notice. An
// empty list gives an empty notice, which clears the one left by an earlier load.
void BoardViewModel::noteUndecodableIssues(const QList<UndecodableIssue> &undecodable)
{
    QStringList named;
    for (const UndecodableIssue &issue : undecodable) {
        named.append((issue.key.isEmpty() ? tr("An issue without a key") : issue.key) + QStringLiteral(": ")
                     + issue.reason);
    }
    const QString notice = named.isEmpty()
        ? QString()
        : tr("%n issue(s) could not be read and are not shown. %1", nullptr, int(named.size()))
              .arg(shownName(named.join(QStringLiteral("; "))));
    if (notice == m_undecodableIssuesNotice)
        return;
    m_undecodableIssuesNotice = notice;
    emit undecodableIssuesNoticeChanged();
}

// No count means that the read was not cut short, and any earlier notice is emptied.
void BoardViewModel::noteCutShort(const std::optional<qsizetype> &issueCount)
{
    const QString notice = issueCount
        ? tr("The board was cut at %1 issues: Jira kept sending more pages than a board can hold. "
             "Issues past these are not shown.")
              .arg(QLocale().toString(qint64(*issueCount)))
        : QString();
    if (notice == m_cutShortNotice)
        return;
    m_cutShortNotice = notice;
    emit cutShortNoticeChanged();
}

qsizetype BoardViewModel::columnIndexById(const QString &columnId) const
{
    const auto found = std::find_if(m_columns.cbegin(), m_columns.cend(),
                                    [&](const BoardColumn &column) { return column.id == columnId; });
    return found == m_columns.cend() ? -1 : found - m_columns.cbegin();
}

// Returns -1 when no column holds the key; otherwise the first that does, whether or not the
// filter shows the issue. The index goes stale once columns are sorted or replaced, so it should
// not be kept across an await.
qsizetype BoardViewModel::columnIndexHoldingIssue(const QString &issueKey) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const QList<JiraIssue> &issues = m_columns.at(i).issues;
        if (std::any_of(issues.cbegin(), issues.cend(),
                        [&](const JiraIssue &issue) { return issue.key == issueKey; }))
            return i;
    }
    return -1;
}

} // namespace quillmere
