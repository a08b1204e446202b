/*
 * Reads an issue's comments page by page and posts new ones so that a post whose answer got lost
 * is not sent twice. addComment() first checks the unanswered posts held in `m_unanswered`, then
 * sends only the text that has not arrived yet, and looks for the new comment itself if the answer
 * is lost. That store calls back into findPostedComment(), which reads the comments through
 * fetchComments() and compares text and marker. What a look finds out is passed on through
 * unansweredPostSettled().
 */
#include "CommentService.h"

#include "AddCommentRequest.h"
#include "JiraAPIClient.h"
#include "JiraCommentsResponse.h"
#include "PageProgress.h"
#include "WriteAnswer.h"
#include "WriteFailureText.h"

#include <QLoggingCategory>

namespace quillmere {

Q_LOGGING_CATEGORY(lcCommentService, "com.quillmere.comment-service")

CommentService::CommentService(JiraAPIClient &apiClient, QObject *parent)
    : QObject(parent)
    , m_apiClient(apiClient)
    , m_unanswered(lcCommentService, apiClient, [this](QString issueKey, UnansweredComment post) {
        return findPostedComment(std::move(issueKey), std::move(post));
    })
{
    // The settlement becomes two flags: Made gives `made`, TargetGone gives `issueGone`, and any
    // other outcome leaves both false, so that only the reason text tells it.
    m_unanswered.onSettled([this](const QString &issueKey, const UnansweredComment &post,
                                  WriteSettlement settlement, std::exception_ptr reason) {
        emit unansweredPostSettled(issueKey, post.body, settlement == WriteSettlement::Made,
                                   notMadeReason(settlement, reason),
                                   settlement == WriteSettlement::TargetGone);
    });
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
        // Pages are cut by offset, so a comment added or deleted between two calls can make one
        // turn up twice; `gatheredIds` keeps the second copy out.
        const qsizetype added = appendNewElements(comments, page.comments, gatheredIds,
                                                  [](const JiraComment &comment) { return comment.id; });
        // The offset moves by what the server sent, repeats included. With 120 comments in full
        // pages it goes 50, 100, 120, and the third page ends the loop.
        startAt += page.comments.size();
        qCDebug(lcCommentService, "Fetched %ld/%ld comments", long(comments.size()), long(page.total));
        // A page that brings nothing new also ends the read, so an empty page cannot keep the loop
        // asking for the same offset.
        if (added == 0 || startAt >= page.total)
            break;
        // At the limit the caller gets the comments gathered so far and no error; only the log
        // tells that the list is short.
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
    // The same text sent again after a lost answer is the earlier post, once that one arrived;
    // with the next comment after it, as the box keeps one typed after the press, only the next
    // comment goes then.
    std::optional<ADFDocument> earlierText;
    // Besides choosing the post, this notes its text in `earlierText`, which the code below needs
    // to split the body once a comment has been found.
    const auto leadsIt = [&](const UnansweredComment &earlier) {
        if (!body.beginsWith(earlier.body))
            return false;
        earlierText = earlier.body;
        return true;
    };
    // An earlier look may have found the post already; settle() is awaited only when it has not.
    std::optional<JiraComment> comment = m_unanswered.takeMade(issueKey, leadsIt);
    if (!comment)
        comment = co_await m_unanswered.settle(issueKey, leadsIt);
    if (comment) {
        qCInfo(lcCommentService, "Comment %s on %s is the one posted before", qUtf8Printable(comment->id),
               qUtf8Printable(issueKey));
        // If "A" arrived and the body is now "A" followed by "B", only "B" is left to send. If
        // nothing but white space is left, the earlier comment is the result and nothing is sent.
        ADFDocument next = body.after(*earlierText);
        if (next.plainText().trimmed().isEmpty())
            co_return *comment;
        // Told as a later look tells an earlier post made.
        UnansweredComment earlier;
        earlier.body = *earlierText;
        // Kept before the signal goes out, so that a slot calling takeEarlierComments() at once
        // already finds it.
        m_unanswered.keepMade(issueKey, std::move(earlier), *comment);
        emit unansweredPostSettled(issueKey, *earlierText, true, {}, false);
        body = std::move(next);
        comment.reset();
    }
    const JiraEndpoint endpoint = JiraEndpoint::AddComment {issueKey};
    // Members set one by one: g++ 12 destroys a braced aggregate in a coroutine frame twice.
    UnansweredComment post;
    post.marker = WriteMarker::make();
    post.body = std::move(body);
    post.knownCommentIds = std::move(knownCommentIds);
    AddCommentRequest sent;
    // The request and `post` must hold the same text and marker, since findPostedComment()
    // compares both; `post` keeps its own copies for findAfterLoss().
    sent.body = post.body;
    sent.marker = post.marker;
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint, std::move(sent));
    const auto answer = co_await answerOf(m_apiClient.performWithRetry<JiraComment>(request));
    comment = answer.value;
    if (answer.unanswered)
        comment = co_await m_unanswered.findAfterLoss(issueKey, post, *answer.unanswered);
    qCInfo(lcCommentService, "Added comment %s to %s", qUtf8Printable(comment->id), qUtf8Printable(issueKey));
    co_return *comment;
}

// Only the comment that carries the post's marker is the one it made. The text narrows the
// comments whose marker is read; it never decides.
QCoro::Task<std::optional<JiraComment>> CommentService::findPostedComment(QString issueKey,
                                                                          UnansweredComment post)
{
    const QList<JiraComment> comments = co_await fetchComments(issueKey);
    const QString text = post.body.plainText().trimmed();
    for (auto comment = comments.crbegin(); comment != comments.crend(); ++comment) {
        // These checks need no request, so the marker is asked for only where the text matches.
        // The test for a missing body has to come before the body is read.
        if (post.knownCommentIds.contains(comment->id) || !comment->body
            || comment->body->plainText().trimmed() != text)
            continue;
        const JiraEndpoint property = JiraEndpoint::CommentProperty {comment->id, WriteMarker::propertyKey};
        if (co_await post.marker.isCarriedBy(m_apiClient, property))
            co_return *comment;
    }
    co_return std::nullopt;
}

} // namespace quillmere
