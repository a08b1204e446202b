#pragma once

#include "BoardColumn.h"
#include "BoardIssuePages.h"
#include "CancellationToken.h"
#include "JiraAgileBoard.h"
#include "JiraAgileBoardConfiguration.h"
#include "JiraIssue.h"
#include "KnownIssues.h"
#include "PageProgress.h"
#include "UndecodableIssue.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <optional>

namespace quillmere {

class JiraAPIClient;

// What a Kanban board is made of: the boards of a project, a board's configuration, its issues
// and the columns filled with them.
//
// The agile API may be out of reach for the signed-in user. When it refuses a call (401, 403,
// 404), that call falls back to the platform API: one virtual board per project, a configuration
// with one column per workflow status, and a JQL search over the project; the next call asks the
// agile API again. Any other failure reaches the caller.
class BoardService : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 issuePageSize = 50;
    // The most pages of a board's issues asked for at once, once the first page told the total:
    // a board of thousands loads in a few dozen round trips' time, not a hundred.
    static constexpr int issuePagesInFlight = 5;
    // Told after every page of a board's issues that was taken in.
    using PageTaken = std::function<void(const PageProgress &progress)>;

    explicit BoardService(JiraAPIClient &apiClient, QObject *parent = nullptr);

    // The project the fall-backs use, since a board id names no project. Set it before asking
    // for a project's boards.
    const std::optional<QString> &currentProjectKey() const { return m_currentProjectKey; }
    void setCurrentProjectKey(QString key);
    // On sign-out and on a change of site: no project is current.
    void reset();

    // The boards of the project (every board without a key), sorted by name.
    QCoro::Task<QList<JiraAgileBoard>> fetchBoards(std::optional<QString> projectKey = std::nullopt);
    // Cancelling the token ends a call at once, with the cancelled request's error.
    QCoro::Task<JiraAgileBoardConfiguration> fetchBoardConfiguration(qint64 boardId,
                                                                     CancellationToken cancellation = {});
    // Every issue of the board matching the JQL, in the server's order, all pages read, each
    // issue once; an issue unchanged since `known` was read comes back as the known one.
    // `onPageTaken` hears how far the read has come after each page.
    QCoro::Task<QList<JiraIssue>> fetchBoardIssues(qint64 boardId, std::optional<QString> jql = std::nullopt,
                                                   CancellationToken cancellation = {},
                                                   KnownIssues known = {}, PageTaken onPageTaken = {});
    // The issues that the last fetchBoardIssues() left out because they could not be read.
    const QList<UndecodableIssue> &undecodableIssues() const { return m_undecodableIssues; }
    // How many issues the last fetchBoardIssues() kept when it stopped at maxPagesPerRead pages
    // with more still to come; none when it read the board to its end.
    const std::optional<qsizetype> &issuesCutShortAt() const { return m_issuesCutShortAt; }
    // One column per configured column, holding the issues whose status it maps, sorted on the
    // service's own worker thread: the caller's thread goes on meanwhile. Issues handed over with
    // std::move are moved into their columns, not copied.
    QCoro::Task<QList<BoardColumn>> buildColumns(JiraAgileBoardConfiguration configuration,
                                                 QList<JiraIssue> issues);
    // The thread that builds the columns, for other work on a board load that should not hold
    // up the caller's thread; it runs one piece at a time, in the order given.
    QThreadPool &executor() { return m_executor; }

private:
    QCoro::Task<QList<JiraAgileBoard>> fetchBoardsViaAgile();
    QCoro::Task<QList<JiraIssue>> fetchIssuesViaAgile(qint64 boardId, std::optional<QString> jql,
                                                      CancellationToken cancellation,
                                                      const KnownIssues &known, const PageTaken &onPageTaken);
    QCoro::Task<BoardAgilePage> fetchAgileIssuePage(qint64 boardId, qint64 startAt,
                                                    std::optional<QString> jql,
                                                    CancellationToken cancellation);
    QCoro::Task<JiraAgileBoardConfiguration> buildFallbackConfiguration(QString projectKey, qint64 boardId,
                                                                        CancellationToken cancellation);
    QCoro::Task<QList<JiraIssue>> fetchIssuesViaJQL(QString projectKey, CancellationToken cancellation,
                                                    const KnownIssues &known, const PageTaken &onPageTaken);
    // Notes the issues of a page that could not be read and are not yet in `leftOut`; returns
    // how many were new.
    qsizetype noteUndecodable(const QList<UndecodableIssue> &undecodable, QSet<QString> &leftOut);
    // Logs a failed agile call and rethrows it unless it is a refusal.
    void noteAgileFailure(const std::exception_ptr &error, const char *call);

    // Where the columns are built: one thread, so loads that overlap build one after the other.
    QThreadPool m_executor;
    JiraAPIClient &m_apiClient;
    std::optional<QString> m_currentProjectKey;
    QList<UndecodableIssue> m_undecodableIssues;
    std::optional<qsizetype> m_issuesCutShortAt;
};

} // namespace quillmere
