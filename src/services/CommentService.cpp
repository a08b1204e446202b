#include "CommentService.h"

#include "AddCommentRequest.h"
#include "JiraAPIClient.h"
#include "JiraCommentsResponse.h"
#include "JiraDateTime.h"
#include "PageProgress.h"
#include "UserService.h"

#include <QLoggingCategory>

namespace quillmere {

Q_LOGGING_CATEGORY(lcCommentService, "com.quillmere.comment-service")

CommentService::CommentService(JiraAPIClient &apiClient, QObject *parent)
    : QObject(parent)
    , m_apiClient(apiClient)
{
}

QCoro::Task<QList<JiraComment>> CommentService::fetchComments(QString issueKey)
{
    qCDebug(lcCommentService, "Fetching comments for issue: %s", qUtf8Printable(issueKey));
    QList<JiraComment> comments;
    QSet<QString> gatheredIds;
    qint64 startAt = 0;
    for (int pages = 1;; ++pages) {
        const JiraEndpoint endpoint = JiraEndpoint::Comments {issueKey, startAt, pageSize};
        const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
        const auto page = co_await m_apiClient.performWithRetry<JiraCommentsResponse>(request);
        const qsizetype added = appendNewElements(comments, page.comments, gatheredIds,
                                                  [](const JiraComment &comment) { return comment.id; });
        startAt += page.comments.size();
        qCDebug(lcCommentService, "Fetched %ld/%ld comments", long(comments.size()), long(page.total));
        if (added == 0 || startAt >= page.total)
            break;
        if (pages == maxPagesPerRead) {
            qCWarning(lcCommentService,
                      "Stopped reading the comments of %s after %d pages, with %ld comments",
                      qUtf8Printable(issueKey), pages, long(comments.size()));
            break;
        }
    }
    qCInfo(lcCommentService, "Fetched total %ld comments for %s", long(comments.size()),
           qUtf8Printable(issueKey));
    co_return comments;
}

QCoro::Task<JiraComment> CommentService::addComment(QString issueKey, ADFDocument body,
                                                    QSet<QString> knownCommentIds)
{
    qCDebug(lcCommentService, "Adding comment to issue: %s", qUtf8Printable(issueKey));
    const JiraEndpoint endpoint = JiraEndpoint::AddComment {issueKey};
    const AddCommentRequest commentBody {std::move(body)};
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint, commentBody);
    std::optional<JiraComment> comment;
    std::optional<APIError> unanswered;
    try {
        comment = co_await m_apiClient.performWithRetry<JiraComment>(request);
    } catch (const APIError &error) {
        if (!error.isOutcomeUnknown())
            throw;
        unanswered = error;
    }
    if (unanswered)
        comment =
            co_await findPostedComment(issueKey, commentBody.body, knownCommentIds, started, *unanswered);
    qCInfo(lcCommentService, "Added comment %s to %s", qUtf8Printable(comment->id), qUtf8Printable(issueKey));
    co_return *comment;
}

// The comment the post made is the newest one by the signed-in user with the same text that was
// not there before: not among the known ones, and not created before the post started. An
// earlier comment with the same text never counts; without a match the outcome stays unknown.
QCoro::Task<JiraComment> CommentService::findPostedComment(QString issueKey, ADFDocument body,
                                                           QSet<QString> knownCommentIds, QDateTime started,
                                                           APIError unanswered)
{
    qCWarning(lcCommentService, "Comment on %s went unanswered; reading the comments",
              qUtf8Printable(issueKey));
    std::optional<QList<JiraComment>> comments;
    std::optional<JiraUser> signedIn;
    try {
        comments = co_await fetchComments(issueKey);
        UserService users(m_apiClient);
        signedIn = co_await users.fetchCurrentUser();
    } catch (...) {
    }
    if (!comments || !signedIn)
        throw unanswered;
    const QString text = body.plainText();
    const QDateTime earliest = started.addSecs(-std::chrono::seconds(clockSkewAllowance).count());
    for (auto comment = comments->crbegin(); comment != comments->crend(); ++comment) {
        if (knownCommentIds.contains(comment->id) || !comment->author
            || comment->author->accountId != signedIn->accountId || !comment->body
            || comment->body->plainText() != text)
            continue;
        const std::optional<QDateTime> created =
            comment->created ? parseJiraDateTime(*comment->created) : std::nullopt;
        if (created && *created >= earliest)
            co_return *comment;
    }
    qCWarning(lcCommentService, "No new comment of ours on %s: whether it was posted is not known",
              qUtf8Printable(issueKey));
    throw unanswered;
}

} // namespace quillmere
