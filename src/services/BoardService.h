#pragma once

#include "BoardColumn.h"
#include "JiraAgileBoard.h"
#include "JiraAgileBoardConfiguration.h"
#include "JiraIssue.h"
#include "UndecodableIssue.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>

namespace quillmere {

class JiraAPIClient;

// What a Kanban board is made of: the boards of a project, a board's configuration, its issues
// and the columns filled with them.
//
// The agile API may be out of reach for the signed-in user. Any failure of an agile call makes
// that call fall back to the platform API: one virtual board per project, a configuration with
// one column per workflow status, and a JQL search over the project. A 401 from the agile API
// switches it off for every later call, until reset().
class BoardService : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 issuePageSize = 50;

    explicit BoardService(JiraAPIClient &apiClient, QObject *parent = nullptr);

    bool agileAPIAvailable() const { return m_agileAPIAvailable; }
    // The project the fall-backs use, since a board id names no project. Set it before asking
    // for a project's boards.
    const std::optional<QString> &currentProjectKey() const { return m_currentProjectKey; }
    void setCurrentProjectKey(QString key);
    // Forgets what was learnt about the signed-in site (on sign-out and on a change of site):
    // the agile API is tried again and no project is current. Calls under way keep running but
    // no longer change either.
    void reset();

    // The boards of the project (every board without a key), sorted by name.
    QCoro::Task<QList<JiraAgileBoard>> fetchBoards(std::optional<QString> projectKey = std::nullopt);
    QCoro::Task<JiraAgileBoardConfiguration> fetchBoardConfiguration(qint64 boardId);
    // Every issue of the board matching the JQL, in the server's order, all pages read.
    QCoro::Task<QList<JiraIssue>> fetchBoardIssues(qint64 boardId, std::optional<QString> jql = std::nullopt);
    // The issues that the last fetchBoardIssues() left out because they could not be read.
    const QList<UndecodableIssue> &undecodableIssues() const { return m_undecodableIssues; }
    // One column per configured column, holding the issues whose status it maps.
    QList<BoardColumn> buildColumns(const JiraAgileBoardConfiguration &configuration,
                                    const QList<JiraIssue> &issues) const;

private:
    QCoro::Task<QList<JiraAgileBoard>> fetchBoardsViaAgile();
    QCoro::Task<QList<JiraIssue>> fetchIssuesViaAgile(qint64 boardId, std::optional<QString> jql);
    QCoro::Task<JiraAgileBoardConfiguration> buildFallbackConfiguration(QString projectKey, qint64 boardId);
    QCoro::Task<QList<JiraIssue>> fetchIssuesViaJQL(QString projectKey);
    // Logs a failed agile call and, for a 401 of the current site, switches the agile API off.
    void noteAgileFailure(const std::exception_ptr &error, const char *call, quint64 siteGeneration);
    void noteUndecodable(const QList<UndecodableIssue> &undecodable);

    JiraAPIClient &m_apiClient;
    bool m_agileAPIAvailable = true;
    std::optional<QString> m_currentProjectKey;
    QList<UndecodableIssue> m_undecodableIssues;
    quint64 m_siteGeneration = 0; // moves on with every reset()
};

} // namespace quillmere
