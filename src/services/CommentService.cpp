#include "CommentService.h"

#include "AddCommentRequest.h"
#include "JiraAPIClient.h"
#include "JiraCommentsResponse.h"
#include "PageProgress.h"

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
    for (;;) {
        const JiraEndpoint endpoint = JiraEndpoint::Comments {issueKey, startAt, pageSize};
        const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
        const auto page = co_await m_apiClient.performWithRetry<JiraCommentsResponse>(request);
        const bool progress = bringsNewElements(page.comments, gatheredIds,
                                                [](const JiraComment &comment) { return comment.id; });
        if (progress) {
            comments.append(page.comments);
            startAt += page.comments.size();
        }
        qCDebug(lcCommentService, "Fetched %ld/%ld comments", long(comments.size()), long(page.total));
        if (!progress || startAt >= page.total)
            break;
    }
    qCInfo(lcCommentService, "Fetched total %ld comments for %s", long(comments.size()),
           qUtf8Printable(issueKey));
    co_return comments;
}

QCoro::Task<JiraComment> CommentService::addComment(QString issueKey, ADFDocument body)
{
    qCDebug(lcCommentService, "Adding comment to issue: %s", qUtf8Printable(issueKey));
    const JiraEndpoint endpoint = JiraEndpoint::AddComment {issueKey};
    const AddCommentRequest commentBody {std::move(body)};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint, commentBody);
    JiraComment comment = co_await m_apiClient.performWithRetry<JiraComment>(request);
    qCInfo(lcCommentService, "Added comment %s to %s", qUtf8Printable(comment.id), qUtf8Printable(issueKey));
    co_return comment;
}

} // namespace quillmere
