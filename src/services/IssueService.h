#pragma once

#include "APIError.h"
#include "AnyCodableValue.h"
#include "ContinuousSleep.h"
#include "CreateIssueRequest.h"
#include "JiraIssue.h"
#include "JiraTransition.h"
#include "UnansweredWrites.h"
#include "WriteMarker.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace quillmere {

class JiraAPIClient;

// Work on single issues: create one, load one, search one page, list and perform transitions,
// rank, edit, delete and archive. Reads are retried by the client; writes are sent again after a
// 429, which Jira answers without acting, so a failed move reaches the board at once. A write whose
// answer is lost or is a 5xx is settled before it is reported: a create by its marker, a transition,
// a delete and an archive by reading the issue back, and a rank or an edit, which come out the same
// when made twice, by sending them once more.
class IssueService : public QObject
{
    Q_OBJECT

public:
    explicit IssueService(JiraAPIClient &apiClient, QObject *parent = nullptr);

    // Counts a change the user made until its outcome is known (JiraAPIClient::holdChange).
    std::shared_ptr<void> holdChange(QString name = {});
    // The held change waits to be read back: Jira may have made it (JiraAPIClient::markOutcomeUnknown).
    void markOutcomeUnknown(const std::shared_ptr<void> &change);
    // A change read back was found not made (JiraAPIClient::markNotMade).
    void markNotMade();

    // Sent with a marker of its own, and again only after a 429. When the answer is lost, the
    // issue that carries the marker is looked for; until it is found or known to be missing, the
    // create stays unanswered for the project, and the next create there looks again first. That
    // create sends nothing when the look cannot run (UnsettledWriteError), and is the earlier one
    // when that one made an issue with the same summary.
    QCoro::Task<CreateIssueResponse> createIssue(QString projectKey, CreateIssueRequest body);
    // A create with this summary, as quitting names it while it is under way or not settled.
    static QString createName(const QString &summary)
    {
        return QStringLiteral("the new issue “%1”").arg(summary.trimmed());
    }
    bool hasUnansweredCreate(const QString &projectKey) const
    {
        return m_unansweredCreates.contains(projectKey);
    }
    // Jira's search finds a new issue only after a while: a lost create is looked for again
    // after each of these waits before it counts as not made.
    static constexpr std::array<Seconds, 3> createLookupBackoff {Seconds(1), Seconds(2), Seconds(4)};

    // With the rendered fields, the issue also carries its description as HTML.
    QCoro::Task<JiraIssue> fetchIssue(QString key, bool withRenderedFields = false);
    // One page: at most maxResults issues, in the server's order.
    QCoro::Task<QList<JiraIssue>> searchIssues(QString jql, qint64 maxResults);
    // In the server's order: the board takes the first that leads into the target column.
    QCoro::Task<QList<JiraTransition>> fetchTransitions(QString issueKey);
    QCoro::Task<> performTransition(QString issueKey, QString transitionId);
    // Places `issueKey` just before (or after) `relativeTo`. Jira may rank only some of the
    // issues asked for (207): that is a failure with Jira's message for the issue.
    QCoro::Task<> rankIssue(QString issueKey, QString relativeTo, bool before);
    // The map is sent unchanged as the "fields" object; a null value clears the field.
    QCoro::Task<> updateIssue(QString key, QHash<QString, AnyCodableValue> fields);
    // One whose outcome could not be found out is looked up before the next delete of the issue:
    // a deleted issue is done, and nothing is sent while the look cannot run (UnsettledWriteError).
    QCoro::Task<> deleteIssue(QString key);
    // Fails with invalidRequest and Jira's reason when no issue was archived. One whose outcome
    // could not be found out is looked up before the next archive of the issue: an archived
    // issue is done, and nothing is sent while the look cannot run (UnsettledWriteError).
    QCoro::Task<> archiveIssue(QString key);

signals:
    // An unanswered create in the project was settled by a later look, with no create after it:
    // when made, the next create with its summary is that issue; when not, `notMadeReason` says so.
    void unansweredCreateSettled(const QString &projectKey, const QString &summary, bool made,
                                 const QString &notMadeReason);

private:
    struct UnansweredCreate
    {
        WriteMarker marker;
        CreateIssueRequest body;
        QDateTime sentAt;

        QString summary() const;
        QString describe() const { return QStringLiteral("create"); }
        QString changeName(const QString &) const { return createName(summary()); }
    };

    // The issue that carries the create's marker, looked for until the backoff runs out; throws
    // when the search cannot run.
    QCoro::Task<std::optional<CreateIssueResponse>> findCreatedIssue(QString projectKey,
                                                                     UnansweredCreate create);
    // A write whose answer was lost is looked up before it is reported: its effect decides.
    QCoro::Task<> confirmTransition(QString issueKey, QString transitionId, APIError unanswered);
    // Reads back a delete or archive Jira did not answer: unsettled keeps the key when the read
    // fails too, so the next such write looks it up first.
    QCoro::Task<> confirmRemoval(QSet<QString> &unsettled, QString key, QString write,
                                 QCoro::Task<bool> (IssueService::*isMade)(QString), APIError unanswered);
    QCoro::Task<bool> isArchived(QString key);
    // Whether Jira answers 404 for the issue; any other failure of the read is thrown.
    QCoro::Task<bool> isDeleted(QString key);
    // Whether an earlier write of the issue, kept in `unsettled` because its outcome could not be
    // found out, was made: looked up with `isMade` before another is sent. False when none is
    // kept; throws UnsettledWriteError, naming `write`, while the look cannot run.
    QCoro::Task<bool> madeEarlier(QSet<QString> &unsettled, QString key, QString write,
                                  QCoro::Task<bool> (IssueService::*isMade)(QString));

    JiraAPIClient &m_apiClient;
    // Where each transition last listed for an issue leads: issue key → transition id → status id.
    QHash<QString, QHash<QString, QString>> m_transitionTargets;
    UnansweredWrites<UnansweredCreate, CreateIssueResponse> m_unansweredCreates; // by project key
    // Issues whose archive or delete went unanswered and could not be looked up: the next archive
    // or delete of the session looks first.
    QSet<QString> m_unsettledArchives;
    QSet<QString> m_unsettledDeletions;
};

} // namespace quillmere
