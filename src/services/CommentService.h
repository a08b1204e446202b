#pragma once

#include "ADFDocument.h"
#include "APIError.h"
#include "JiraComment.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>

namespace quillmere {

class JiraAPIClient;

// All comments of an issue, and a new comment on it. Keeps nothing between calls.
class CommentService : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 pageSize = 50;

    explicit CommentService(JiraAPIClient &apiClient, QObject *parent = nullptr);

    // Every page, in the server's order, each comment with its rendered body.
    QCoro::Task<QList<JiraComment>> fetchComments(QString issueKey);
    // Sent once: the client retries it only when Jira did not take it (401, 429). When the answer
    // is lost, the comments are read to find the one it made; `knownCommentIds` are the issue's
    // comments the caller knew before posting, none of which can be it. When none is found the
    // outcome stays unknown.
    QCoro::Task<JiraComment> addComment(QString issueKey, ADFDocument body, QSet<QString> knownCommentIds);

    // How far the service's clock may lag behind ours when a lost post is looked up.
    static constexpr std::chrono::minutes clockSkewAllowance {5};

private:
    // `started` is when the post went out, by our clock.
    QCoro::Task<JiraComment> findPostedComment(QString issueKey, ADFDocument body,
                                               QSet<QString> knownCommentIds, QDateTime started,
                                               APIError unanswered);

    JiraAPIClient &m_apiClient;
};

} // namespace quillmere
