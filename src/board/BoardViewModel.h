#pragma once

#include "BoardColumn.h"
#include "BoardColumnListModel.h"
#include "BoardPresentation.h"
#include "CancellationToken.h"
#include "FilterState.h"
#include "IssueTransferItem.h"
#include "JiraAgileBoardConfiguration.h"
#include "JiraField.h"
#include "JiraIssue.h"
#include "JiraIssueType.h"
#include "JiraTransition.h"
#include "MoveIssueError.h"
#include "RankMove.h"
#include "RelookSchedule.h"
#include "Swimlane.h"
#include "SwimlaneStrategy.h"
#include "UndecodableIssue.h"
#include "UnsettledMove.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJSValue>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QtQmlIntegration>

#include <chrono>
#include <functional>
#include <optional>

class QTimer;

namespace quillmere {

class AppSettings;
class BoardIssueActions;
class BoardService;
class UsageEventSink;

// The board screen's state: the selected board loaded into columns, what the user chose to
// see of them, and the user's moves, each shown at once and undone when the service refuses.
//
// Loads are counted: a load that finishes after a newer one began writes nothing, so the
// board always shows the newest load. Moves, rank changes and status changes run side by side;
// when one fails it puts back only its own card, and not at all when a load has replaced the
// columns meanwhile (the loaded board already shows the server's state).
class BoardViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main view model")

    // The key that dragged cards carry and drop targets accept.
    Q_PROPERTY(QString issueDragKey READ issueDragKey CONSTANT)
    // The shown columns, with their lanes and cards.
    Q_PROPERTY(quillmere::BoardColumnListModel *columnModel READ columnModel CONSTANT)
    // Whether a board is loaded (its columns, before any filter).
    Q_PROPERTY(bool hasColumns READ hasColumns NOTIFY columnsChanged)
    Q_PROPERTY(int filteredIssueCount READ filteredIssueCount NOTIFY filteredIssueCountChanged)
    // Optional texts are null in QML when absent.
    Q_PROPERTY(QVariant selectedIssueKey READ selectedIssueKeyValue WRITE setSelectedIssueKeyValue NOTIFY
                   selectedIssueKeyChanged)
    Q_PROPERTY(QVariant draggingIssueKey READ draggingIssueKeyValue WRITE setDraggingIssueKeyValue NOTIFY
                   draggingIssueKeyChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasStartedLoading READ hasStartedLoading NOTIFY hasStartedLoadingChanged)
    // How far the load under way has come ("1,250 of 5,000 issues"); empty before its first page
    // and when no load is under way.
    Q_PROPERTY(QString loadProgress READ loadProgress NOTIFY loadProgressChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    // The "Cannot Move Issue" alert's text; empty when there is nothing to show.
    Q_PROPERTY(QString moveErrorMessage READ moveErrorMessage NOTIFY moveErrorChanged)
    // The alert's move may have been made: its outcome is not known.
    Q_PROPERTY(bool moveOutcomeUnknown READ moveOutcomeUnknown NOTIFY moveErrorChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filterStateChanged)
    Q_PROPERTY(QStringList filterUserAccountIds READ filterUserAccountIds WRITE setFilterUserAccountIds NOTIFY
                   filterStateChanged)
    Q_PROPERTY(bool filterIncludeUnassigned READ filterIncludeUnassigned WRITE setFilterIncludeUnassigned
                   NOTIFY filterStateChanged)
    Q_PROPERTY(QStringList hiddenIssueTypeIds READ hiddenIssueTypeIds WRITE setHiddenIssueTypeIds NOTIFY
                   filterStateChanged)
    Q_PROPERTY(
        QStringList hiddenStatusIds READ hiddenStatusIds WRITE setHiddenStatusIds NOTIFY filterStateChanged)
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY filterStateChanged)
    // "none", "epic", "assignee", "parentChild", "story" or "custom".
    Q_PROPERTY(QString swimlaneStrategy READ swimlaneStrategyName WRITE setSwimlaneStrategyName NOTIFY
                   swimlaneStrategyChanged)
    Q_PROPERTY(
        QStringList collapsedSwimlaneIds READ collapsedSwimlaneIdList NOTIFY collapsedSwimlaneIdsChanged)
    // Each issue type in its JSON form, sorted by name.
    Q_PROPERTY(
        QVariantList discoveredIssueTypes READ discoveredIssueTypeList NOTIFY discoveredIssueTypesChanged)
    // Each status as {"id", "name"}, named after the first column that maps it.
    Q_PROPERTY(QVariantList discoveredStatuses READ discoveredStatusList NOTIFY discoveredStatusesChanged)
    Q_PROPERTY(QVariant lastRefreshTime READ lastRefreshTimeValue NOTIFY lastRefreshTimeChanged)
    // Names the issues the last load could not read and left out, and why; empty when none.
    Q_PROPERTY(
        QString undecodableIssuesNotice READ undecodableIssuesNotice NOTIFY undecodableIssuesNoticeChanged)
    // Says that the last load stopped at a bound while Jira kept sending pages, and how many
    // issues the board holds; empty when the board was read to its end.
    Q_PROPERTY(QString cutShortNotice READ cutShortNotice NOTIFY cutShortNoticeChanged)

public:
    using Clock = std::function<QDateTime()>;
    using StatusName = QPair<QString, QString>; // status id, column name

    // All three must outlive the view model.
    BoardViewModel(BoardService &boardService, BoardIssueActions &issueActions, AppSettings &settings,
                   QObject *parent = nullptr);
    ~BoardViewModel() override;

    // The moment the done-column expiry counts from; the wall clock unless a test sets one.
    void setClock(Clock clock);
    // Where successful moves are recorded; none records nothing.
    void setUsageEventSink(UsageEventSink *sink) { m_usageEvents = sink; }
    // The site's fields by id: they name and format the additional fields the cards show.
    void setFieldDefinitions(const QHash<QString, JiraField> &definitions);

    // Loading. Neither throws: a failure ends in error(). A load that goes longer than the stall
    // limit without a page coming in ends as failed, its requests stopped; a load that keeps
    // receiving pages goes on however long it takes.
    QCoro::Task<> loadBoard(qint64 boardId);
    void setLoadStallLimit(std::chrono::milliseconds limit) { m_loadStallLimit = limit; }
    // Whether a load is running now (isLoading() is true before the first one starts, too).
    bool isLoadUnderWay() const { return m_loadUnderWay; }
    // Whether a change of view (a search, a regroup, a moved card …) is still being worked out,
    // the board on screen showing the view before it.
    bool isWorkingOutView() const { return m_presentationPending || !m_columnsToPresent.isEmpty(); }
    // Reloads the board chosen in the settings, then emits didRefresh().
    QCoro::Task<> refresh();
    Q_INVOKABLE void startRefresh();
    // Re-sorts the columns by the saved column order.
    void applyColumnOrder();
    // Empties the board, its error and its time at once and drops every load under way
    // (another project or board was chosen).
    void clearBoard();
    // Ends the session: loads under way write nothing more, moves under way call no service
    // again, and nothing loads from now on.
    void stop();
    // Reads again each board that moves whose outcome is not known were made on, and settles
    // them as a load does: the board on screen is refreshed, another board is read without being
    // shown. Waits for nothing while a load is under way; that load settles what it can. Never
    // throws.
    QCoro::Task<> readBackMoves();
    // Such moves are read back by themselves on the schedule of the lookups for lost writes,
    // from the moment they are held, wherever the user is: a board not on screen is read. The
    // board on screen settles its own at its next load, or, while `refreshing` (the user waits
    // to quit), is refreshed on that schedule too, which then starts again.
    void setRefreshesForMoves(bool refreshing);

    // Puts an edited issue in place of the board's copy, moving it when its status belongs to
    // another column.
    void replaceIssue(const JiraIssue &issue);
    void removeIssue(const QString &issueKey);
    // The board's copy of an issue in its JSON form; null when the board does not hold it.
    Q_INVOKABLE QVariant issueData(const QString &issueKey) const;

    static QString issueDragKey() { return QString::fromLatin1(issueContentType); }
    const QList<BoardColumn> &columns() const { return m_columns; }
    BoardColumnListModel *columnModel() const { return m_columnModel; }
    bool hasColumns() const { return !m_columns.isEmpty(); }
    const std::optional<JiraAgileBoardConfiguration> &boardConfiguration() const
    {
        return m_boardConfiguration;
    }

    // Filtering: the columns as shown, and the per-issue rule.
    QList<BoardColumn> filteredColumns() const;
    int filteredIssueCount() const { return m_filteredIssueCount; }
    bool matchesFilter(const JiraIssue &issue) const;
    const FilterState &filterState() const { return m_filterState; }
    void setFilterState(const FilterState &state);
    // Stores the hidden issue types and statuses in the settings.
    Q_INVOKABLE void saveHiddenFilters();
    // Clears the assignee filter and the search; the hidden sets stay.
    Q_INVOKABLE void resetFilters();

    // Swimlanes of one column (narrowed by the expiry and the filter), and their collapse state.
    QList<Swimlane> swimlanes(const BoardColumn &column) const;
    SwimlaneStrategy swimlaneStrategy() const { return m_swimlaneStrategy; }
    void setSwimlaneStrategy(SwimlaneStrategy strategy);
    const QSet<QString> &collapsedSwimlaneIds() const { return m_collapsedSwimlaneIds; }
    Q_INVOKABLE void toggleSwimlaneCollapsed(const QString &laneId);

    // Moves. Each changes the board at once and returns; the service call runs on.
    void moveIssue(const IssueTransferItem &item, const QString &targetColumnId);
    void moveIssue(const QString &issueKey, MoveDirection direction);
    void reorderIssue(const IssueTransferItem &item, const QString &targetKey, bool placeBefore);
    void changeStatus(const QString &issueKey, const JiraTransition &transition);
    // The issue's transitions in the service's order; empty when they cannot be loaded.
    QCoro::Task<QList<JiraTransition>> loadTransitions(QString issueKey);
    // The cards the user sees around a card of the column at `columnIndex`: its lane, or the
    // column's shown cards when the board is not grouped.
    QList<JiraIssue> visibleIssues(const QString &issueKey, qsizetype columnIndex) const;

    // The same for QML: a drag payload as an issueTransferItem or a plain object, a direction
    // by its name, a transition in its JSON form; transitions are handed to `done`.
    Q_INVOKABLE void moveIssue(const QVariant &item, const QString &targetColumnId);
    Q_INVOKABLE void moveIssueInDirection(const QString &issueKey, const QString &direction);
    Q_INVOKABLE void reorderIssue(const QVariant &item, const QString &targetKey, bool placeBefore);
    Q_INVOKABLE void changeStatus(const QString &issueKey, const QVariant &transition);
    Q_INVOKABLE void loadTransitions(const QString &issueKey, const QJSValue &done);

    const std::optional<MoveIssueError> &moveError() const { return m_moveError; }
    QString moveErrorMessage() const;
    bool moveOutcomeUnknown() const { return m_moveError && m_moveError->isOutcomeUnknown(); }
    Q_INVOKABLE void clearMoveError();

    const std::optional<QString> &selectedIssueKey() const { return m_selectedIssueKey; }
    void setSelectedIssueKey(const std::optional<QString> &key);
    const std::optional<QString> &draggingIssueKey() const { return m_draggingIssueKey; }
    void setDraggingIssueKey(const std::optional<QString> &key);
    bool isLoading() const { return m_isLoading; }
    bool hasStartedLoading() const { return m_hasStartedLoading; }
    const QString &loadProgress() const { return m_loadProgress; }
    const std::optional<QString> &error() const { return m_error; }
    const QSet<JiraIssueType> &discoveredIssueTypes() const { return m_discoveredIssueTypes; }
    const QList<StatusName> &discoveredStatuses() const { return m_discoveredStatuses; }
    const std::optional<QDateTime> &lastRefreshTime() const { return m_lastRefreshTime; }

    // QML forms of the properties above.
    QVariant selectedIssueKeyValue() const;
    void setSelectedIssueKeyValue(const QVariant &key);
    QVariant draggingIssueKeyValue() const;
    void setDraggingIssueKeyValue(const QVariant &key);
    QVariant errorValue() const;
    QString searchText() const { return m_filterState.searchText; }
    void setSearchText(const QString &text);
    QStringList filterUserAccountIds() const;
    void setFilterUserAccountIds(const QStringList &ids);
    bool filterIncludeUnassigned() const { return m_filterState.includeUnassigned; }
    void setFilterIncludeUnassigned(bool include);
    QStringList hiddenIssueTypeIds() const;
    void setHiddenIssueTypeIds(const QStringList &ids);
    QStringList hiddenStatusIds() const;
    void setHiddenStatusIds(const QStringList &ids);
    bool filterActive() const { return m_filterState.isActive(); }
    QString swimlaneStrategyName() const;
    void setSwimlaneStrategyName(const QString &name);
    QStringList collapsedSwimlaneIdList() const;
    QVariantList discoveredIssueTypeList() const;
    QVariantList discoveredStatusList() const;
    QVariant lastRefreshTimeValue() const;
    const QString &undecodableIssuesNotice() const { return m_undecodableIssuesNotice; }
    const QString &cutShortNotice() const { return m_cutShortNotice; }

signals:
    // Every change of the columns, in place ones included.
    void columnsChanged();
    void filteredIssueCountChanged();
    void selectedIssueKeyChanged();
    void draggingIssueKeyChanged();
    void isLoadingChanged();
    void hasStartedLoadingChanged();
    void loadProgressChanged();
    void errorChanged();
    // On every failure, also when the text repeats, and when the alert is dismissed.
    void moveErrorChanged();
    void filterStateChanged();
    void boardConfigurationChanged();
    void swimlaneStrategyChanged();
    void collapsedSwimlaneIdsChanged();
    void discoveredIssueTypesChanged();
    void discoveredStatusesChanged();
    void lastRefreshTimeChanged();
    void undecodableIssuesNoticeChanged();
    void cutShortNoticeChanged();
    // After every refresh(), failed or not.
    void didRefresh();
    // The board changed an issue on the service (a move or a status change): anything else that
    // shows the issue is out of date. Ranks change nothing an issue shows and are not told.
    void issueChangedByBoard(const QString &issueKey);
    // A move or a status change of the issue may have been made: its outcome is not known.
    void issueOutcomeUnknown(const QString &issueKey);
    // A move, a rank or a status change of the issue failed, or was found not made, while its
    // board is not shown: told over the window, wherever the user is. One whose outcome is not
    // known is not told until it is.
    void moveFailedAway(const QString &issueKey, const QString &title, const QString &message);

private:
    struct HeldMove;
    struct MoveRecord;
    struct RankRecord;
    struct ShownBoard;
    struct StatusChangeRecord;

    // Whether work started for this session may go on.
    bool isLive() const { return !m_stopped; }
    // loadBoard() without giving back the heap it freed.
    QCoro::Task<> replaceBoard(qint64 boardId);
    void setIsLoading(bool loading);
    void setHasStartedLoading(bool started);
    void setLoadProgress(const QString &progress);
    void setError(const std::optional<QString> &error);
    void setBoardConfiguration(const std::optional<JiraAgileBoardConfiguration> &configuration);
    void setLastRefreshTime(const std::optional<QDateTime> &time);
    // The issue types of all fetched issues, and the statuses of the columns.
    void setDiscoveredIssueTypes(const QSet<JiraIssueType> &types);
    void discoverStatuses();
    void noteUndecodableIssues(const QList<UndecodableIssue> &undecodable);
    void noteCutShort(const std::optional<qsizetype> &issueCount);
    // Tells of a failed move made on the board `boardId`; one whose outcome is not known stays
    // held (`unsettled`) until the board is read again.
    void failMove(qint64 boardId, const MoveIssueError &error,
                  std::optional<UnsettledMove> unsettled = std::nullopt);
    // The board's alert while the move's board is shown, else a notice over the window.
    void tellMoveFailure(qint64 boardId, const MoveIssueError &error);
    // After the load `generation`, settles the moves held on its board before it began.
    void settleMoves(quint64 generation);
    // Settles the held moves `isDue` picks by where `columns`, their board as Jira holds it now,
    // show their issues: one not made is told as the failed move it is, one made goes quietly,
    // and so does one the board cannot tell.
    void settleMovesBy(const QList<BoardColumn> &columns, const std::function<bool(const HeldMove &)> &isDue);
    // readBackMoves(), the board on screen left to its next load unless `refreshShown`.
    QCoro::Task<> readBackMoves(bool refreshShown);
    // Reads the board `boardId`, not the one on screen, and settles the moves made on it before
    // the read began.
    QCoro::Task<> readBackMovesOn(qint64 boardId);
    // Holds a move whose outcome is not known until a read of its board settles it; looking
    // starts soon again.
    void keepUnsettled(UnsettledMove move, std::exception_ptr failure);
    // Looks for the held moves soon again, from the start of the schedule.
    void restartReadBacks();
    void scheduleReadBack();
    QCoro::Task<> readBackOnSchedule();
    void recordUsage(const QString &event, const QString &source);
    // Works out what the views show from the columns, the filter, the expiry and the lanes on
    // the board service's worker, and shows it when no newer change came meanwhile.
    void updatePresentation();
    void showPresentation(BoardPresentation presentation);
    // What besides the columns decides what the board shows, as it stands now.
    PresentationInputs presentationInputs() const;
    // After a change to the issues of these columns alone (a move, an edit): works them out
    // again on the worker and shows them, every other column left as it is.
    void presentColumns(const QList<qsizetype> &changed);
    void showColumns(QList<ArrangedColumn> columns);
    // The issues of the column at `index`, to be changed: the list the views show now is held
    // until the change is shown, then let go on the worker.
    QList<JiraIssue> &changeIssues(qsizetype index);
    // Frees on the worker the rows a change let go and the lists held since the change.
    void letGoOfReplaced(QList<ColumnRows> rows);
    // Takes the card at `position` of the column `source` to the end of the column `target`,
    // shows it there at once and works both columns out to show them.
    void carryCard(qsizetype source, qsizetype position, qsizetype target);
    CardPresentation cardPresentation() const;
    void setFilteredIssueCount(int count);

    qsizetype columnIndexById(const QString &columnId) const;
    qsizetype columnIndexHoldingIssue(const QString &issueKey) const;
    // Takes the card off every column but its source and puts it back in the source column
    // where it stood in `sourceOrder` (the column's keys before the card left) when it is
    // missing there.
    void putCardBack(const JiraIssue &card, const QString &sourceColumnId, const QStringList &sourceOrder);

    QCoro::Task<> runMove(MoveRecord record);
    QCoro::Task<> runRank(RankRecord record);
    QCoro::Task<> runStatusChange(StatusChangeRecord record);
    void startRank(const QString &issueKey, qsizetype columnIndex, const RankAnchor &anchor, bool fromMenu);

    BoardService &m_boardService;
    BoardIssueActions &m_issueActions;
    AppSettings &m_settings;
    UsageEventSink *m_usageEvents = nullptr;
    Clock m_clock;

    QList<BoardColumn> m_columns;
    BoardColumnListModel *m_columnModel;
    int m_filteredIssueCount = 0;
    std::optional<QString> m_selectedIssueKey;
    std::optional<QString> m_draggingIssueKey;
    bool m_isLoading = false;
    bool m_hasStartedLoading = false;
    QString m_loadProgress;
    std::optional<QString> m_error;
    std::optional<MoveIssueError> m_moveError;
    // Moves whose outcome is not known, each with the failure told of it and the newest load when
    // it ended: the next read of its board that begins after it shows whether Jira made it.
    struct HeldMove
    {
        quint64 generation;
        UnsettledMove move;
        std::exception_ptr failure;
    };
    QList<HeldMove> m_unsettledMoves;
    FilterState m_filterState;
    std::optional<JiraAgileBoardConfiguration> m_boardConfiguration;
    QHash<QString, JiraField> m_fieldDefinitions;
    SwimlaneStrategy m_swimlaneStrategy = SwimlaneStrategy::None;
    QSet<QString> m_collapsedSwimlaneIds;
    QSet<JiraIssueType> m_discoveredIssueTypes;
    QList<StatusName> m_discoveredStatuses;
    std::optional<QDateTime> m_lastRefreshTime;
    QString m_undecodableIssuesNotice;
    QString m_cutShortNotice;

    // Gives the heap that a search or a regroup let go back to the system once the user pauses.
    QTimer *m_heapRelease;
    quint64 m_loadGeneration = 0; // the newest load
    CancellationToken m_loadCancellation; // the newest load's
    qint64 m_boardId = 0; // the board the columns are of, while there are any
    bool m_readingBack = false; // readBackMoves() is under way
    QTimer m_readBackTimer;
    RelookSchedule m_readBackSchedule;
    bool m_refreshesForMoves = false;
    // The read-back of a board not on screen: a load ends it, since the two would share the board
    // service's notes of what it read.
    CancellationToken m_readBackCancellation;
    bool m_loadUnderWay = false;
    std::chrono::milliseconds m_loadStallLimit {60000};
    quint64 m_columnsEpoch = 0; // moves on whenever a load (or clearBoard) replaces the columns
    quint64 m_presentationVersion = 0; // moves on whenever the shown board changes or is asked to
    bool m_presentationPending = false; // updatePresentation() is working out the board
    QSet<QString> m_columnsToPresent; // ids of the columns changed since they were last shown
    QList<QList<JiraIssue>> m_replacedLists; // held until the views let go of them
    PresentationInputs m_shownInputs; // what the board on screen was worked out with
    bool m_stopped = false;
};

} // namespace quillmere
