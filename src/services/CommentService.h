#pragma once

#include "ADFDocument.h"
#include "APIError.h"
#include "JiraComment.h"
#include "UnansweredWrites.h"
#include "WriteMarker.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace quillmere {

class JiraAPIClient;

// All comments of an issue, and a new comment on it. A post whose answer was lost is kept for
// the whole run, until a later look at the issue's comments settles it.
class CommentService : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 pageSize = 50;

    explicit CommentService(JiraAPIClient &apiClient, QObject *parent = nullptr);

    // Every page, in the server's order, each comment with its rendered body.
    QCoro::Task<QList<JiraComment>> fetchComments(QString issueKey);
    // Sent once, carrying a marker of its own: the client retries it only when Jira did not
    // take it (401, 429). When the answer is lost, the comment that carries the marker is looked
    // for; until it is found or known to be missing, the post stays unanswered and the next post
    // to the same issue looks again first. That post sends nothing when the look cannot run
    // (UnsettledWriteError), and is the earlier one when that one arrived with the same body.
    // A body that goes on after the earlier one's, which arrived, posts only what follows it; the
    // earlier post is told settled (unansweredPostSettled).
    // `knownCommentIds` are comments the caller knew before posting, none of which can be it.
    QCoro::Task<JiraComment> addComment(QString issueKey, ADFDocument body, QSet<QString> knownCommentIds);

    // A post to the issue, as quitting names it while it is under way or not settled.
    static QString changeName(const QString &issueKey)
    {
        return QStringLiteral("the comment on %1").arg(issueKey);
    }

    // Whether a post to this issue went unanswered and is not settled yet.
    bool hasUnansweredComment(const QString &issueKey) const { return m_unanswered.contains(issueKey); }
    // The comments unanswered posts to this issue made, found while another one was posted;
    // handed over once, so that they are shown.
    QList<JiraComment> takeEarlierComments(const QString &issueKey)
    {
        return m_unanswered.takeAllMade(issueKey);
    }

signals:
    // An unanswered post of `body` to the issue was settled by a later look, other than a post
    // of that very text again: when made, takeEarlierComments() hands its comment over; when not,
    // `notMadeReason` says so. `issueGone`: Jira no longer has the issue, which took the post
    // with it.
    void unansweredPostSettled(const QString &issueKey, const ADFDocument &body, bool made,
                               const QString &notMadeReason, bool issueGone);

private:
    struct UnansweredComment
    {
        WriteMarker marker;
        ADFDocument body;
        QSet<QString> knownCommentIds;

        QString describe() const { return QStringLiteral("comment"); }
        static QString changeName(const QString &issueKey) { return CommentService::changeName(issueKey); }
    };

    // The comment that carries the post's marker; throws when the comments cannot be read.
    QCoro::Task<std::optional<JiraComment>> findPostedComment(QString issueKey, UnansweredComment post);

    JiraAPIClient &m_apiClient;
    UnansweredWrites<UnansweredComment, JiraComment> m_unanswered; // by issue key
};

} // namespace quillmere
