#include "BoardService.h"

#include "APIError.h"
#include "BoardIssuePages.h"
#include "JiraAPIClient.h"
#include "JiraAgileBoardsResponse.h"
#include "JiraIssueTypeStatuses.h"
#include "JqlText.h"
#include "NameSort.h"
#include "OwnerGuard.h"
#include "PageProgress.h"
#include "SharedRecords.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>

namespace quillmere {

Q_LOGGING_CATEGORY(lcBoardService, "com.quillmere.board-service")

namespace {

// The agile API saying that the board is not this user's to see (401 once the token was
// refreshed, 403, 404): the platform API may still serve the project. Anything else (no
// connection, a time-out, a 5xx, a local fault) is a failure to report, not a reason to make
// up a board.
bool isRefusal(const std::exception_ptr &error)
{
    const std::optional<APIError> apiError = APIError::of(error);
    if (!apiError)
        return false;
    switch (apiError->kind()) {
    case APIError::Kind::Unauthorized:
    case APIError::Kind::NotFound:
        return true;
    case APIError::Kind::HttpError:
        return apiError->statusCode() == 403;
    default:
        return false;
    }
}

JiraAgileBoard virtualBoard(const QString &projectKey)
{
    JiraAgileBoard board;
    board.id = -1;
    board.name = projectKey + QStringLiteral(" Board");
    board.type = QStringLiteral("kanban");
    board.location = JiraAgileBoard::BoardLocation {.projectKey = projectKey};
    return board;
}

qsizetype appendNewIssues(QList<JiraIssue> &issues, QList<JiraIssue> page, QSet<QString> &gatheredIds)
{
    return appendNewElements(issues, std::move(page), gatheredIds,
                             [](const JiraIssue &issue) { return issue.id; });
}

// ["1", "3"]: how the set of a column's status ids reads in the log.
QString quotedList(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted.append(u'"' + text + u'"');
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

// The columns of the configuration, each holding the issues whose status it maps.
QList<BoardColumn> columnsOf(const JiraAgileBoardConfiguration &configuration, QList<JiraIssue> issues)
{
    const QList<JiraAgileBoardConfiguration::Column> &configured = configuration.columnConfig.columns;
    qCDebug(lcBoardService, "Building %ld columns from config", long(configured.size()));
    for (const auto &column : configured) {
        QStringList ids;
        for (const auto &status : column.statuses)
            ids.append(status.id);
        qCDebug(lcBoardService, "Column '%s' has status IDs: %s", qUtf8Printable(column.name),
                qUtf8Printable(ids.join(QStringLiteral(", "))));
    }

    QList<QSet<QString>> columnStatusIds;
    for (const auto &column : configured) {
        QSet<QString> statusIds;
        for (const auto &status : column.statuses)
            statusIds.insert(status.id);
        columnStatusIds.append(statusIds);
    }
    // An issue goes to its last column by move and to any column before that as a copy.
    QList<qsizetype> lastColumn(issues.size(), -1);
    for (qsizetype i = 0; i < issues.size(); ++i) {
        const std::optional<JiraStatus> &status = std::as_const(issues).at(i).fields->status;
        for (qsizetype c = 0; status && c < columnStatusIds.size(); ++c) {
            if (columnStatusIds.at(c).contains(status->id))
                lastColumn[i] = c;
        }
    }

    QList<BoardColumn> columns;
    for (qsizetype c = 0; c < configured.size(); ++c) {
        const auto &column = configured.at(c);
        const QSet<QString> &statusIds = columnStatusIds.at(c);
        const QStringList distinctIds(statusIds.cbegin(), statusIds.cend());
        qCDebug(lcBoardService, "Looking for issues with status IDs in column '%s': %s",
                qUtf8Printable(column.name), qUtf8Printable(quotedList(distinctIds)));

        BoardColumn built {column.name, column.name, distinctIds, {}, column.min, column.max};
        for (qsizetype i = 0; i < issues.size(); ++i) {
            const JiraIssue &issue = std::as_const(issues).at(i);
            const std::optional<JiraStatus> &status = issue.fields->status;
            if (!status) {
                qCDebug(lcBoardService, "Issue %s has no status", qUtf8Printable(issue.key));
            } else if (statusIds.contains(status->id)) {
                qCDebug(lcBoardService, "Issue %s with status '%s' (id: %s) matches column '%s'",
                        qUtf8Printable(issue.key), qUtf8Printable(status->name), qUtf8Printable(status->id),
                        qUtf8Printable(column.name));
                if (lastColumn.at(i) == c)
                    built.issues.append(std::move(issues[i]));
                else
                    built.issues.append(issue);
            }
        }
        qCDebug(lcBoardService, "Column '%s' matched %ld issues", qUtf8Printable(column.name),
                long(built.issues.size()));
        columns.append(std::move(built));
    }
    return columns;
}

} // namespace

BoardService::BoardService(JiraAPIClient &apiClient, QObject *parent)
    : QObject(parent)
    , m_apiClient(apiClient)
{
    m_executor.setMaxThreadCount(1);
}

void BoardService::setCurrentProjectKey(QString key)
{
    m_currentProjectKey = std::move(key);
}

void BoardService::reset()
{
    m_currentProjectKey.reset();
}

void BoardService::noteAgileFailure(const std::exception_ptr &error, const char *call)
{
    const QString description = APIError::describe(error);
    qCCritical(lcBoardService, "Agile API failed for %s: %s", call, qUtf8Printable(description));
    if (!isRefusal(error))
        std::rethrow_exception(error);
    const std::optional<APIError> apiError = APIError::of(error);
    // A 401 that outlived the token's renewal may be a scope this site withholds, or a session
    // about to end: either way only this call falls back, and the next one asks the agile API again.
    if (apiError->kind() == APIError::Kind::Unauthorized)
        qCCritical(lcBoardService, "Agile API returned 401 for %s, falling back to Platform API", call);
    else if (qstrcmp(call, "boards") == 0) {
        qCDebug(lcBoardService, "Agile API error was not 401, falling back: %s", qUtf8Printable(description));
    }
}

QCoro::Task<QList<JiraAgileBoard>> BoardService::fetchBoards(std::optional<QString> projectKey)
{
    qCDebug(lcBoardService, "Fetching boards for project: %s",
            qUtf8Printable(projectKey.value_or(QStringLiteral("all"))));
    const OwnerGuard owner(this);
    std::exception_ptr failure;
    try {
        QList<JiraAgileBoard> boards = co_await fetchBoardsViaAgile();
        if (projectKey) {
            boards.removeIf([&](const JiraAgileBoard &board) {
                return !board.location || board.location->projectKey != projectKey;
            });
        }
        qCInfo(lcBoardService, "Fetched %ld boards via Agile API", long(boards.size()));
        sortByName(boards, [](const JiraAgileBoard &board) { return board.name; });
        co_return boards;
    } catch (const CancellationError &) {
        throw; // the client is gone, and this service may be too
    } catch (...) {
        failure = std::current_exception();
    }
    owner.ensureAlive();
    noteAgileFailure(failure, "boards");
    const std::optional<QString> key = projectKey ? projectKey : m_currentProjectKey;
    if (!key)
        throw APIError::invalidRequest(QStringLiteral("Project key required for fallback board listing"));
    qCInfo(lcBoardService, "Created virtual board for project %s", qUtf8Printable(*key));
    co_return QList<JiraAgileBoard> {virtualBoard(*key)};
}

// Every page until the last: sites can hold more boards than one page.
QCoro::Task<QList<JiraAgileBoard>> BoardService::fetchBoardsViaAgile()
{
    const OwnerGuard owner(this);
    QList<JiraAgileBoard> boards;
    QSet<qint64> gatheredIds;
    qint64 startAt = 0;
    for (int pages = 1;; ++pages) {
        const JiraEndpoint endpoint = JiraEndpoint::Boards {.startAt = startAt};
        const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
        owner.ensureAlive();
        const auto page = co_await m_apiClient.performWithRetry<JiraAgileBoardsResponse>(request);
        owner.ensureAlive();
        const qsizetype added = appendNewElements(boards, page.values, gatheredIds,
                                                  [](const JiraAgileBoard &board) { return board.id; });
        if (page.isLast || added == 0)
            co_return boards;
        if (pages == maxPagesPerRead) {
            qCWarning(lcBoardService, "Stopped reading boards after %d pages, with %ld boards", pages,
                      long(boards.size()));
            co_return boards;
        }
        startAt += page.values.size();
    }
}

QCoro::Task<JiraAgileBoardConfiguration> BoardService::fetchBoardConfiguration(qint64 boardId,
                                                                               CancellationToken cancellation)
{
    qCDebug(lcBoardService, "Fetching configuration for board: %ld", long(boardId));
    const OwnerGuard owner(this);
    std::exception_ptr failure;
    try {
        const JiraEndpoint endpoint = JiraEndpoint::BoardConfiguration {boardId};
        const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
        owner.ensureAlive();
        co_return co_await m_apiClient.performWithRetry<JiraAgileBoardConfiguration>(request, 0,
                                                                                     cancellation);
    } catch (const CancellationError &) {
        throw; // the client is gone, and this service may be too
    } catch (...) {
        failure = std::current_exception();
    }
    owner.ensureAlive();
    noteAgileFailure(failure, "board config");
    if (!m_currentProjectKey)
        throw APIError::invalidRequest(
            QStringLiteral("Project key required for fallback board configuration"));
    co_return co_await buildFallbackConfiguration(*m_currentProjectKey, boardId, cancellation);
}

QCoro::Task<JiraAgileBoardConfiguration>
BoardService::buildFallbackConfiguration(QString projectKey, qint64 boardId, CancellationToken cancellation)
{
    const OwnerGuard owner(this);
    const JiraEndpoint endpoint = JiraEndpoint::ProjectStatuses {projectKey};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    owner.ensureAlive();
    const auto issueTypes =
        co_await m_apiClient.performWithRetry<QList<JiraIssueTypeStatuses>>(request, 0, cancellation);

    struct NotedStatus
    {
        JiraStatus status;
        int rank; // "new" first, "done" last, every other category (or none) between
    };
    QList<NotedStatus> noted;
    QSet<QString> seenIds;
    for (const JiraIssueTypeStatuses &issueType : issueTypes) {
        for (const JiraStatus &status : issueType.statuses) {
            if (seenIds.contains(status.id))
                continue;
            seenIds.insert(status.id);
            const QString category = status.statusCategory ? status.statusCategory->key : QString();
            noted.append({status,
                          category == QLatin1String("new")        ? 0
                              : category == QLatin1String("done") ? 2
                                                                  : 1});
        }
    }
    std::stable_sort(noted.begin(), noted.end(),
                     [](const NotedStatus &a, const NotedStatus &b) { return a.rank < b.rank; });

    JiraAgileBoardConfiguration configuration;
    configuration.id = boardId;
    configuration.name = projectKey + QStringLiteral(" Board");
    for (const NotedStatus &entry : noted) {
        JiraAgileBoardConfiguration::Column column;
        column.name = entry.status.name;
        column.statuses = {JiraAgileBoardConfiguration::ColumnStatus {entry.status.id}};
        configuration.columnConfig.columns.append(column);
    }
    qCInfo(lcBoardService, "Built fallback board config with %ld columns from %ld statuses",
           long(configuration.columnConfig.columns.size()), long(seenIds.size()));
    co_return configuration;
}

QCoro::Task<QList<JiraIssue>> BoardService::fetchBoardIssues(qint64 boardId, std::optional<QString> jql,
                                                             CancellationToken cancellation,
                                                             KnownIssues known, PageTaken onPageTaken)
{
    qCDebug(lcBoardService, "Fetching issues for board: %ld, jql: %s", long(boardId),
            qUtf8Printable(jql.value_or(QStringLiteral("none"))));
    m_undecodableIssues.clear();
    m_issuesCutShortAt.reset();
    qCDebug(lcBoardService, "Attempting Agile API for board issues, boardId: %ld", long(boardId));
    const OwnerGuard owner(this);
    std::exception_ptr failure;
    try {
        co_return co_await fetchIssuesViaAgile(boardId, jql, cancellation, known, onPageTaken);
    } catch (const CancellationError &) {
        throw; // the client is gone, and this service may be too
    } catch (...) {
        failure = std::current_exception();
    }
    owner.ensureAlive();
    noteAgileFailure(failure, "board issues");
    if (!m_currentProjectKey)
        throw APIError::invalidRequest(QStringLiteral("Project key required for fallback issue fetching"));
    m_undecodableIssues.clear();
    m_issuesCutShortAt.reset();
    co_return co_await fetchIssuesViaJQL(*m_currentProjectKey, cancellation, known, onPageTaken);
}

QCoro::Task<BoardAgilePage> BoardService::fetchAgileIssuePage(qint64 boardId, qint64 startAt,
                                                              std::optional<QString> jql,
                                                              CancellationToken cancellation)
{
    qCDebug(lcBoardService, "Agile API: requesting board/%ld/issue with startAt=%ld", long(boardId),
            long(startAt));
    const OwnerGuard owner(this);
    const JiraEndpoint endpoint = JiraEndpoint::BoardIssues {boardId, startAt, issuePageSize, jql};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    owner.ensureAlive();
    co_return co_await m_apiClient.performWithRetry<BoardAgilePage>(request, 0, cancellation);
}

// The first page tells the total and how many a page holds; the pages after it are asked for
// several at a time and taken in the service's order as they come, each decoded while the
// others are still on their way. A page shorter than the first leaves a gap before the next,
// which is asked for before that next page is taken.
QCoro::Task<QList<JiraIssue>> BoardService::fetchIssuesViaAgile(qint64 boardId, std::optional<QString> jql,
                                                                CancellationToken cancellation,
                                                                const KnownIssues &known,
                                                                const PageTaken &onPageTaken)
{
    qCDebug(lcBoardService, "Fetching issues via Agile API for board: %ld, jql: %s", long(boardId),
            qUtf8Printable(jql.value_or(QStringLiteral("none"))));
    struct PendingPage
    {
        qint64 startAt;
        QCoro::Task<BoardAgilePage> page;
    };
    // Each page is taken in after a wait, which the service may not outlive.
    const OwnerGuard owner(this);
    QList<JiraIssue> issues;
    QSet<QString> gatheredIds;
    QSet<QString> leftOut; // the unreadable issues noted so far
    SharedRecords records;
    qint64 total = 0;
    qint64 pageSize = 0; // what the first page held
    qint64 nextStartAt = 0; // where the next page not yet asked for begins
    int pages = 0; // asked for
    bool ended = false;
    bool bounded = false; // stopped by maxPagesPerRead
    // Ends the pages still on their way when one of them fails.
    const CancellationToken siblings;
    const CancellationToken pageCancellation = CancellationToken::either(cancellation, siblings);
    std::deque<PendingPage> pending;
    // Asks for the page at `startAt`, to be taken after those asked for already, or next.
    const auto askFor = [&](qint64 startAt, bool takenNext = false) {
        if (pages == maxPagesPerRead) {
            bounded = ended = true;
            return false;
        }
        ++pages;
        PendingPage asked {startAt, fetchAgileIssuePage(boardId, startAt, jql, pageCancellation)};
        if (takenNext)
            pending.push_front(std::move(asked));
        else
            pending.push_back(std::move(asked));
        return true;
    };

    askFor(0);
    std::exception_ptr failure;
    while (!pending.empty()) {
        PendingPage next = std::move(pending.front());
        pending.pop_front();
        BoardAgilePage page;
        try {
            page = co_await next.page;
            owner.ensureAlive();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            break;

        records.share(page.issues);
        known.adopt(page.issues);
        // Room for the whole board at once, as far as a read goes: growing page by page would
        // move every issue gathered so far each time, on the caller's thread.
        const qint64 expected = std::min(page.total, qint64(maxPagesPerRead) * issuePageSize);
        if (expected > issues.capacity()) {
            issues.reserve(expected);
            gatheredIds.reserve(expected);
        }
        // Issues left out still took their places on the page.
        const qint64 held = page.issues.size() + page.undecodableIssues.size();
        const qsizetype added = appendNewIssues(issues, std::move(page.issues), gatheredIds)
            + noteUndecodable(page.undecodableIssues, leftOut);
        total = page.total;
        qCDebug(lcBoardService, "Agile API: fetched %ld/%ld issues", long(issues.size()), long(total));
        if (onPageTaken)
            onPageTaken({issues.size(), total});
        if (pageSize == 0)
            pageSize = nextStartAt = held;
        const qint64 reached = next.startAt + held;
        // The latest total decides, and a page that brings nothing new ends the read.
        if (added == 0 || reached >= total)
            ended = true;
        if (!ended && held < pageSize && (pending.empty() || pending.front().startAt > reached))
            askFor(reached, true);
        while (!ended && pending.size() < size_t(issuePagesInFlight) && nextStartAt < total
               && askFor(nextStartAt))
            nextStartAt += pageSize;
    }
    if (failure) {
        siblings.cancel();
        while (!pending.empty()) {
            PendingPage cancelled = std::move(pending.front());
            pending.pop_front();
            try {
                co_await cancelled.page;
            } catch (...) {
                // the first failure is the one to report
            }
        }
        std::rethrow_exception(failure);
    }
    if (bounded) {
        qCWarning(lcBoardService, "Stopped reading board %ld after %d pages, with %ld of %ld issues",
                  long(boardId), pages, long(issues.size()), long(total));
        m_issuesCutShortAt = issues.size();
    } else if (issues.size() < total - leftOut.size()) {
        // Issues that moved between pages while they were read can be missed: say so.
        qCWarning(lcBoardService,
                  "Board %ld lists %ld issues but %ld came back; some moved while it was read", long(boardId),
                  long(total - leftOut.size()), long(issues.size()));
    }
    qCInfo(lcBoardService, "Fetched total %ld issues for board %ld via Agile API", long(issues.size()),
           long(boardId));
    co_return issues;
}

QCoro::Task<QList<JiraIssue>> BoardService::fetchIssuesViaJQL(QString projectKey,
                                                              CancellationToken cancellation,
                                                              const KnownIssues &known,
                                                              const PageTaken &onPageTaken)
{
    const QString jql =
        QStringLiteral("project = ") + jqlQuoted(projectKey) + QStringLiteral(" ORDER BY rank ASC");
    QList<JiraIssue> issues;
    QSet<QString> gatheredIds;
    QSet<QString> leftOut; // the unreadable issues noted so far
    SharedRecords records;
    QSet<QString> usedTokens;
    std::optional<QString> token;
    const OwnerGuard owner(this);
    for (int pages = 1;; ++pages) {
        const JiraEndpoint endpoint = JiraEndpoint::SearchJQL {jql, issuePageSize, token};
        const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
        owner.ensureAlive();
        auto page = co_await m_apiClient.performWithRetry<BoardSearchPage>(request, 0, cancellation);
        owner.ensureAlive();
        records.share(page.issues);
        known.adopt(page.issues);
        const qsizetype added = appendNewIssues(issues, std::move(page.issues), gatheredIds)
            + noteUndecodable(page.undecodableIssues, leftOut);
        qCDebug(lcBoardService, "Fetched %ld issues via JQL (isLast: %s)", long(issues.size()),
                page.isLast.value_or(true) ? "true" : "false");
        if (onPageTaken)
            onPageTaken({issues.size(), std::nullopt});
        if (!page.nextPageToken)
            break;
        if (pages == maxPagesPerRead) {
            qCWarning(lcBoardService, "Stopped the JQL search for project %s after %d pages, with %ld issues",
                      qUtf8Printable(projectKey), pages, long(issues.size()));
            m_issuesCutShortAt = issues.size();
            break;
        }
        if (added == 0 || usedTokens.contains(*page.nextPageToken)) {
            qCWarning(lcBoardService,
                      "JQL search for project %s repeats itself; keeping the %ld issues gathered",
                      qUtf8Printable(projectKey), long(issues.size()));
            break;
        }
        token = page.nextPageToken;
        usedTokens.insert(*token);
    }
    qCInfo(lcBoardService, "Fetched total %ld issues via JQL for project %s", long(issues.size()),
           qUtf8Printable(projectKey));
    co_return issues;
}

qsizetype BoardService::noteUndecodable(const QList<UndecodableIssue> &undecodable, QSet<QString> &leftOut)
{
    qsizetype added = 0;
    for (const UndecodableIssue &issue : undecodable) {
        // A page read again holds the same unreadable issues: each is noted once.
        const QString identity = issue.key + u'\n' + issue.reason;
        if (leftOut.contains(identity))
            continue;
        leftOut.insert(identity);
        qCWarning(lcBoardService, "Left out issue %s: %s", qUtf8Printable(issue.key),
                  qUtf8Printable(issue.reason));
        m_undecodableIssues.append(issue);
        ++added;
    }
    return added;
}

QCoro::Task<QList<BoardColumn>> BoardService::buildColumns(JiraAgileBoardConfiguration configuration,
                                                           QList<JiraIssue> issues)
{
    // A named future: temporaries inside a co_await expression are destroyed twice by this
    // compiler.
    QFuture<QList<BoardColumn>> building = QtConcurrent::run(
        &m_executor, [configuration = std::move(configuration), issues = std::move(issues)]() mutable {
            return columnsOf(configuration, std::move(issues));
        });
    co_return co_await building;
}

} // namespace quillmere
