/*
 * Sends the requests for single issues and finds out what became of a write whose answer was lost.
 * A transition, delete or archive then reads the issue back, while a rank or an edit is sent once
 * more. A delete or archive that cannot be read back leaves its key in a set, and the next one for
 * that issue consults the set before it sends anything. The sets belong to one client session, and
 * the helpers that change them first check that the service still lives.
 */
#include "IssueService.h"

#include "ArchiveIssuesRequest.h"
#include "ArchiveIssuesResponse.h"
#include "JQLSearchResponse.h"
#include "JiraAPIClient.h"
#include "JiraTransitionsResponse.h"
#include "OwnerGuard.h"
#include "RankIssuesRequest.h"
#include "RankIssuesResponse.h"
#include "TransitionRequest.h"
#include "UpdateIssueRequest.h"
#include "WriteAnswer.h"
#include "WriteFailureText.h"

#include <QLoggingCategory>

namespace quillmere {

// Stands outside the unnamed namespace because IssueServiceCreate.cpp declares the same category
// and logs to it.
Q_LOGGING_CATEGORY(lcIssueService, "com.quillmere.issue-service")

namespace {

// A 2xx archive answer that archived nothing: the first message Jira gives is the reason.
[[noreturn]] void failArchive(const QString &key, const ArchiveIssuesResponse &response)
{
    // Stands when no entry has a message. Entries without one are passed over: if the first has
    // none and the second says "No permission", the second is the reason.
    QString reason = QStringLiteral("the issue could not be archived");
    if (response.errors) {
        for (const auto &entry : response.errors->entries) {
            if (entry.message) {
                reason = *entry.message;
                break;
            }
        }
    }
    qCCritical(lcIssueService, "Archive of %s reported no updates: %s", qUtf8Printable(key),
               qUtf8Printable(reason));
    throw APIError::invalidRequest(reason);
}

// Whether an issue as Jira lists it now is archived.
struct ArchiveMark
{
    bool archived = false;

    // Lets the client decode an issue answer straight into this one mark. Only the presence of a
    // non-null date counts, not its value; an issue without it is taken as not archived.
    static ArchiveMark fromJson(const JsonReader &json)
    {
        const JsonReader fields = json.member("fields");
        return {fields.containsNonNull("archiveddate")};
    }
};

// An answer that comes before Jira takes a write up, or no answer at all.
bool leavesWriteUntouched(const APIError &error)
{
    // Asked about the second send in sendRepeatable. A kind not listed here, such as NotFound,
    // counts as Jira's verdict on the write itself.
    switch (error.kind()) {
    case APIError::Kind::NetworkError:
    case APIError::Kind::RateLimited:
    case APIError::Kind::TokenRefreshFailed:
    case APIError::Kind::Unauthorized:
        return true;
    default:
        return false;
    }
}

// A write that leaves the same state however often it is made (a rank, a field edit) is sent once
// more when its outcome is unknown: the second answer tells what the first could not.
template<typename T>
QCoro::Task<T> sendRepeatable(JiraAPIClient &client, HTTPRequest request)
{
    // The request is taken by value, so the coroutine frame owns it through both sends.
    WriteAnswer<T> first = co_await answerOf(client.performWithRetry<T>(request));
    if (!first.unanswered)
        co_return std::move(*first.value);
    qCWarning(lcIssueService, "%s %s went unanswered (%s); sending it again", request.method.constData(),
              qUtf8Printable(request.url.path()), qUtf8Printable(first.unanswered->userMessage()));
    // If the first send is lost and the second succeeds, the caller sees plain success. If the
    // second is RateLimited instead, the caller gets the first error, since the first write may
    // still have been made.
    try {
        co_return co_await client.performWithRetry<T>(request);
    } catch (const APIError &again) {
        // Jira did not take this one up, or its outcome is not known either: whether Jira made the
        // first is still not known, and the first answer is the one to name.
        if (again.isOutcomeUnknown() || leavesWriteUntouched(again))
            throw *first.unanswered;
        // A definite refusal, say NotFound, goes to the caller as it is.
        throw;
    }
}

} // namespace

// The look-up lambda is no coroutine itself: it only hands on the task of findCreatedIssue, which
// takes its parameters by value, so the task does not depend on the lambda's own arguments staying
// alive.
IssueService::IssueService(JiraAPIClient &apiClient, QObject *parent)
    : QObject(parent)
    , m_apiClient(apiClient)
    , m_unansweredCreates(lcIssueService, apiClient, [this](QString projectKey, UnansweredCreate create) {
        return findCreatedIssue(std::move(projectKey), std::move(create));
    })
{
    // Turns a later settlement into the signal. Only WriteSettlement::Made is reported as made;
    // any other value is reported as not made.
    m_unansweredCreates.onSettled([this](const QString &projectKey, const UnansweredCreate &create,
                                         WriteSettlement settlement, std::exception_ptr reason) {
        emit unansweredCreateSettled(projectKey, create.summary(), settlement == WriteSettlement::Made,
                                     notMadeReason(settlement, reason));
    });
    // A kept key asks for a look before the next write, which holds only within the session that
    // sent the first one. A read still under way at this moment ends after the sets are emptied,
    // so confirmRemoval compares sessions as well.
    connect(&apiClient, &JiraAPIClient::sessionEnded, this, [this] {
        m_unsettledArchives.clear();
        m_unsettledDeletions.clear();
    });
}

std::shared_ptr<void> IssueService::holdChange(QString name)
{
    return m_apiClient.holdChange(std::move(name));
}

void IssueService::markNotMade()
{
    m_apiClient.markNotMade();
}

void IssueService::markOutcomeUnknown(const std::shared_ptr<void> &change)
{
    m_apiClient.markOutcomeUnknown(change);
}

// Also serves as the read-back for confirmTransition and isDeleted. Its errors must pass through
// unchanged, because isDeleted recognises a deleted issue by the NotFound thrown here.
QCoro::Task<JiraIssue> IssueService::fetchIssue(QString key, bool withRenderedFields)
{
    qCDebug(lcIssueService, "Fetching issue: %s", qUtf8Printable(key));
    const JiraEndpoint endpoint = JiraEndpoint::Issue {key, withRenderedFields};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    JiraIssue issue = co_await m_apiClient.performWithRetry<JiraIssue>(request);
    qCInfo(lcIssueService, "Fetched issue: %s", qUtf8Printable(issue.key));
    co_return issue;
}

// Sends a single search and follows no further pages, so each look of findCreatedIssue sees at
// most maxResults candidates.
QCoro::Task<QList<JiraIssue>> IssueService::searchIssues(QString jql, qint64 maxResults)
{
    qCDebug(lcIssueService, "Searching issues with JQL: %s", qUtf8Printable(jql));
    const JiraEndpoint endpoint = JiraEndpoint::SearchJQL {jql, maxResults, std::nullopt};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    const auto page = co_await m_apiClient.performWithRetry<JQLSearchResponse>(request);
    qCInfo(lcIssueService, "JQL search returned %ld issues", long(page.issues.size()));
    co_return page.issues;
}

QCoro::Task<QList<JiraTransition>> IssueService::fetchTransitions(QString issueKey)
{
    qCDebug(lcIssueService, "Fetching transitions for issue: %s", qUtf8Printable(issueKey));
    const OwnerGuard owner(this);
    const JiraEndpoint endpoint = JiraEndpoint::Transitions {issueKey};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    owner.ensureAlive();
    const auto response = co_await m_apiClient.performWithRetry<JiraTransitionsResponse>(request);
    owner.ensureAlive();
    // Kept for confirmTransition, which needs the status a transition leads to after its answer is
    // lost. A new listing replaces the whole map of the issue, so transitions no longer offered
    // drop out.
    QHash<QString, QString> targets;
    for (const JiraTransition &transition : response.transitions)
        targets.insert(transition.id, transition.to.id);
    m_transitionTargets.insert(issueKey, targets);
    qCInfo(lcIssueService, "Fetched %ld transitions for %s", long(response.transitions.size()),
           qUtf8Printable(issueKey));
    co_return response.transitions;
}

QCoro::Task<> IssueService::performTransition(QString issueKey, QString transitionId)
{
    qCDebug(lcIssueService, "Performing transition %s on issue: %s", qUtf8Printable(transitionId),
            qUtf8Printable(issueKey));
    const JiraEndpoint endpoint = JiraEndpoint::DoTransition {issueKey};
    const TransitionRequest body {{transitionId}};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint, body);
    const auto sent = co_await answerOf(m_apiClient.performWithRetry<EmptyResponse>(request));
    if (sent.unanswered)
        co_await confirmTransition(issueKey, transitionId, *sent.unanswered);
    // Reached when Jira answered or when confirmTransition found the issue in the new status; a
    // transition that is not confirmed has thrown by now.
    qCInfo(lcIssueService, "Transition %s completed for %s", qUtf8Printable(transitionId),
           qUtf8Printable(issueKey));
}

// Settles a lost transition by the issue's present status. If transition 31 is stored as leading
// to status 10002, reading back 10002 returns normally and performTransition reports success,
// while 10001 throws the error marked as not made.
QCoro::Task<> IssueService::confirmTransition(QString issueKey, QString transitionId, APIError unanswered)
{
    const std::optional<QString> target = m_transitionTargets.value(issueKey).value(transitionId);
    if (!target)
        throw unanswered;
    qCWarning(lcIssueService, "Transition %s of %s went unanswered; reading the issue's status",
              qUtf8Printable(transitionId), qUtf8Printable(issueKey));
    const auto lookup = m_apiClient.holdOutcomeLookup();
    // Stays empty when the read throws. The read's own error is dropped, and the caller gets the
    // one from the transition, whose outcome is still unknown.
    std::optional<JiraIssue> now;
    try {
        now = co_await fetchIssue(issueKey);
    } catch (...) {
    }
    if (!now)
        throw unanswered;
    // An issue read back without a status is treated like one in another status.
    if (!now->fields->status || now->fields->status->id != *target)
        throw unanswered.withChangeNotMade();
}

QCoro::Task<> IssueService::rankIssue(QString issueKey, QString relativeTo, bool before)
{
    const char *placement = before ? "before" : "after";
    qCDebug(lcIssueService, "Ranking %s %s %s", qUtf8Printable(issueKey), placement,
            qUtf8Printable(relativeTo));
    // Both placements start out empty and the next statement fills exactly one, chosen by
    // `before`.
    RankIssuesRequest body {{issueKey}, std::nullopt, std::nullopt};
    (before ? body.rankBeforeIssue : body.rankAfterIssue) = relativeTo;
    const JiraEndpoint endpoint = JiraEndpoint::RankIssues {};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint, body);
    // 204 carries no body; 207 lists how each issue fared.
    const auto outcome = co_await sendRepeatable<std::optional<RankIssuesResponse>>(m_apiClient, request);
    // Without a body there are no entries, so the loop does not run and the rank counts as done.
    // The conditional yields a list by value, which the loop keeps alive.
    for (const RankIssuesResponse::Entry &entry :
         outcome ? outcome->entries : QList<RankIssuesResponse::Entry>()) {
        // An entry without a status passes as 200, so its errors alone decide. An entry with
        // status 400 and no errors throws with the stock sentence; with errors, the first one is
        // the text.
        const qint64 status = entry.status.value_or(200);
        if (entry.errors.isEmpty() && status >= 200 && status < 300)
            continue;
        throw APIError::httpError(status,
                                  entry.errors.isEmpty() ? QStringLiteral("The issue could not be ranked.")
                                                         : entry.errors.first());
    }
    qCInfo(lcIssueService, "Ranked %s %s %s", qUtf8Printable(issueKey), placement,
           qUtf8Printable(relativeTo));
}

QCoro::Task<> IssueService::updateIssue(QString key, QHash<QString, AnyCodableValue> fields)
{
    qCDebug(lcIssueService, "Updating issue: %s", qUtf8Printable(key));
    const JiraEndpoint endpoint = JiraEndpoint::EditIssue {key};
    const UpdateIssueRequest body {fields};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint, body);
    // Needs no read-back: writing the same values twice leaves the issue as one write does.
    // Returning without a throw means one of the two sends was answered with success.
    co_await sendRepeatable<EmptyResponse>(m_apiClient, request);
    qCInfo(lcIssueService, "Updated issue: %s", qUtf8Printable(key));
}

// Runs in three steps: settle an earlier delete left unknown, send, and read back if the answer is
// lost. The send is skipped only when the earlier delete proves made; with none kept, or one found
// not made, a new request goes out.
QCoro::Task<> IssueService::deleteIssue(QString key)
{
    qCDebug(lcIssueService, "Deleting issue: %s", qUtf8Printable(key));
    // Sent again to an issue it deleted, a delete is refused: one left unknown is looked up first.
    if (co_await madeEarlier(m_unsettledDeletions, key, QStringLiteral("delete"), &IssueService::isDeleted)) {
        qCInfo(lcIssueService, "Deleted issue: %s", qUtf8Printable(key));
        co_return;
    }
    const JiraEndpoint endpoint = JiraEndpoint::DeleteIssue {key};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    const auto sent = co_await answerOf(m_apiClient.performWithRetry<EmptyResponse>(request));
    if (sent.unanswered)
        co_await confirmRemoval(m_unsettledDeletions, key, QStringLiteral("delete"), &IssueService::isDeleted,
                                *sent.unanswered);
    qCInfo(lcIssueService, "Deleted issue: %s", qUtf8Printable(key));
}

// Tells a deleted issue by the failure of an ordinary fetch. Other errors, a lost connection for
// one, say nothing about the issue and are passed on, so that they are not mistaken for either
// answer.
QCoro::Task<bool> IssueService::isDeleted(QString key)
{
    bool gone = false;
    try {
        co_await fetchIssue(key);
    } catch (const APIError &error) {
        if (error.kind() != APIError::Kind::NotFound)
            throw;
        gone = true;
    }
    co_return gone;
}

// Shared by delete and archive, which differ in the set, the word for the log and the check
// `isMade`. Returns normally only if the read shows the write was made; otherwise it throws the
// unanswered error, marked as not made when the read proves that.
QCoro::Task<> IssueService::confirmRemoval(QSet<QString> &unsettled, QString key, QString write,
                                           QCoro::Task<bool> (IssueService::*isMade)(QString),
                                           APIError unanswered)
{
    qCWarning(lcIssueService, "The %s of %s went unanswered; reading the issue", qUtf8Printable(write),
              qUtf8Printable(key));
    const OwnerGuard owner(this);
    const auto lookup = m_apiClient.holdOutcomeLookup();
    // Taken before the read, to tell afterwards whether the session is still the one that sent the
    // write.
    const quint64 session = m_apiClient.session();
    // Has three states: true for made, false for not made, and empty when the read itself failed.
    std::optional<bool> made;
    try {
        made = co_await (this->*isMade)(key);
    } catch (...) {
    }
    // `unsettled` is the service's own.
    owner.ensureAlive();
    if (!made) {
        // Kept for the next archive or delete of the session only.
        if (m_apiClient.session() == session)
            unsettled.insert(key);
        throw unanswered;
    }
    // The read succeeded and shows no effect, so nothing is kept in the set and the next attempt
    // is sent straight away.
    if (!*made)
        throw unanswered.withChangeNotMade();
}

// Stands before every delete and archive. True means the work is already done and the caller must
// send nothing; false lets it send.
QCoro::Task<bool> IssueService::madeEarlier(QSet<QString> &unsettled, QString key, QString write,
                                            QCoro::Task<bool> (IssueService::*isMade)(QString))
{
    if (!unsettled.contains(key))
        co_return false;
    const OwnerGuard owner(this);
    const auto lookup = m_apiClient.holdOutcomeLookup();
    std::optional<bool> made;
    // Unlike in confirmRemoval, the text of the failed read is kept, because it goes into the
    // error the caller sees.
    QString failure;
    try {
        made = co_await (this->*isMade)(key);
    } catch (...) {
        failure = APIError::describe(std::current_exception());
    }
    owner.ensureAlive();
    // The key stays in the set, so the next attempt looks again. Throwing here keeps the caller
    // from sending a second write while the first is in doubt.
    if (!made) {
        qCWarning(lcIssueService, "The unanswered %s of %s is still not settled: %s", qUtf8Printable(write),
                  qUtf8Printable(key), qUtf8Printable(failure));
        throw UnsettledWriteError(write, failure);
    }
    // Either outcome settles the earlier write, so the key goes even when the answer is false.
    unsettled.remove(key);
    co_return *made;
}

// Follows the steps of deleteIssue, with one more check at the end, because an archive can be
// answered with success and still have changed nothing.
QCoro::Task<> IssueService::archiveIssue(QString key)
{
    qCDebug(lcIssueService, "Archiving issue: %s", qUtf8Printable(key));
    // Sent again to an issue it archived, an archive is refused: one left unknown is looked up first.
    if (co_await madeEarlier(m_unsettledArchives, key, QStringLiteral("archive"),
                             &IssueService::isArchived)) {
        qCInfo(lcIssueService, "Archived issue: %s", qUtf8Printable(key));
        co_return;
    }
    const ArchiveIssuesRequest body {{key}};
    const JiraEndpoint endpoint = JiraEndpoint::ArchiveIssues {};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint, body);
    const auto sent = co_await answerOf(m_apiClient.performWithRetry<ArchiveIssuesResponse>(request));
    // A value is read only when the write was answered. A missing count is taken as 0 and so fails
    // with Jira's reason.
    if (sent.unanswered)
        co_await confirmRemoval(m_unsettledArchives, key, QStringLiteral("archive"),
                                &IssueService::isArchived, *sent.unanswered);
    else if (sent.value->numberOfIssuesUpdated.value_or(0) <= 0)
        failArchive(key, *sent.value);
    qCInfo(lcIssueService, "Archived issue: %s", qUtf8Printable(key));
}

// Unlike a deleted issue, an archived one is expected to be readable still, so a mark in its
// fields decides and a failed read, NotFound included, is thrown.
QCoro::Task<bool> IssueService::isArchived(QString key)
{
    const JiraEndpoint endpoint = JiraEndpoint::Issue {key};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    co_return (co_await m_apiClient.performWithRetry<ArchiveMark>(request)).archived;
}

} // namespace quillmere
