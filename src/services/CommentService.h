#pragma once

#include "ADFDocument.h"
#include "APIError.h"
#include "JiraComment.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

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
    // is lost, the comments are read to find out whether it was posted.
    QCoro::Task<JiraComment> addComment(QString issueKey, ADFDocument body);

private:
    QCoro::Task<JiraComment> findPostedComment(QString issueKey, ADFDocument body, APIError unanswered);

    JiraAPIClient &m_apiClient;
};

} // namespace quillmere
