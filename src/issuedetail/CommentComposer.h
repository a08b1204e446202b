#pragma once

#include "ADFDocument.h"
#include "JiraComment.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <functional>
#include <memory>
#include <optional>

namespace quillmere {

// The comment composer under the detail panel's comments: the document being written, the
// comment it answers, the post under way and the last post's failure. What it holds for an
// issue the user leaves, a post still under way included, is kept with that issue until it is
// shown again; a post that ends meanwhile settles there.
class CommentComposer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the issue detail view model")

    // The document, null when empty; the comment answered, null when none.
    Q_PROPERTY(QVariant commentContent READ commentContentValue WRITE setCommentContentValue NOTIFY
                   commentContentChanged)
    Q_PROPERTY(QVariant replyingToComment READ replyingToCommentValue NOTIFY replyingToCommentChanged)
    Q_PROPERTY(bool isSubmittingComment READ isSubmittingComment NOTIFY isSubmittingCommentChanged)
    // While the post is on its way: what was typed after its press, the next comment, null when
    // nothing (keepTypedAfterPost).
    Q_PROPERTY(QVariant typedAfterPost READ typedAfterPostValue NOTIFY typedAfterPostChanged)
    Q_PROPERTY(bool isCommentEmpty READ isCommentEmpty NOTIFY commentContentChanged)
    // Empty when there is nothing to say.
    Q_PROPERTY(QString commentError READ commentErrorText NOTIFY commentErrorChanged)

public:
    // Posts a document to the issue `key`; true when it was posted.
    using Post = std::function<QCoro::Task<bool>(QString key, ADFDocument)>;
    // Marks the post to the issue `key` as a change on its way until the hold is let go.
    using HoldPost = std::function<std::shared_ptr<void>(const QString &key)>;

    CommentComposer(Post post, HoldPost holdPost, QObject *parent = nullptr);

    // Posts the document once to the issue shown and empties that issue's composer when the
    // post succeeded.
    QCoro::Task<> submitComment();
    // As submitComment(), while the editor's page is read once more for what it has not told
    // yet: the post is under way at once, and goes with that read, by keepLastEdit(), to the
    // issue shown now, also when another issue is shown by then.
    Q_INVOKABLE void submitCommentAfterRead();
    // Puts a quotation of `comment` and an empty line for the reply at the top of the composer,
    // in place of the quotation of the comment answered before; what the user typed stays below.
    void startReply(const JiraComment &comment);
    // Takes away the quotation and leaves what the user typed; with nothing typed, the
    // composer empties.
    Q_INVOKABLE void cancelReply();

    // Started from QML without waiting.
    Q_INVOKABLE void startSubmitComment();
    Q_INVOKABLE void startReplyTo(const QVariant &comment);

    // Another issue is shown: what the composer holds waits with the issue left, and what
    // waited for `key` comes back.
    void showIssue(const QString &key);
    // The editor's last read of what was typed for `key`, undefined when it found nothing new:
    // it goes to that issue's composer, shown or waiting, and a post waiting for it goes.
    Q_INVOKABLE void keepLastEdit(const QString &key, const QVariant &document);
    // As keepLastEdit(), when the editor's page could not be read for the post waiting: the post
    // is let go unsent, and the user sends what the composer shows again. An editor out of sight
    // (`away`: its issue was left) has no box to say so: the issue's composer says it.
    Q_INVOKABLE void keepUnsentEdit(const QString &key, const QVariant &document, bool away = false);
    // What an editor holds for the issue `key` changed: that issue's composer, shown or waiting,
    // holds it.
    Q_INVOKABLE void keepContent(const QString &key, const QVariant &document);
    // What is typed for `key` after its post was pressed now, in place of what was before
    // (typedAfterPost, which the editor typed on), kept apart from the post: the issue's next
    // comment once the post is settled, after the comment when it was not made.
    Q_INVOKABLE void keepTypedAfterPost(const QString &key, const QVariant &document);
    // What that issue's composer, shown or waiting, holds now; null when nothing.
    Q_INVOKABLE QVariant contentOf(const QString &key) const;
    // A post to `key` failed: the failure goes to that issue's composer, shown or waiting.
    void postFailed(const QString &key, const QString &message);
    // A post of `body` to `key` whose outcome was not known turned out made: its failure goes,
    // and so does its text at the top of the document, as when the post succeeds; what was typed
    // after it stays, the next comment. A post on its way meanwhile goes without that text.
    void earlierPostMade(const QString &key, const ADFDocument &body);

    const std::optional<ADFDocument> &commentContent() const { return m_draft.content; }
    void setCommentContent(const std::optional<ADFDocument> &document);
    const std::optional<JiraComment> &replyingToComment() const { return m_draft.replyingTo; }
    bool isSubmittingComment() const { return m_draft.isSubmitting; }
    // No document, or one of blanks only.
    bool isCommentEmpty() const;
    const std::optional<QString> &commentError() const { return m_draft.error; }

    QVariant commentContentValue() const;
    void setCommentContentValue(const QVariant &document);
    QVariant replyingToCommentValue() const;
    QVariant typedAfterPostValue() const;
    QString commentErrorText() const { return m_draft.error.value_or(QString()); }

signals:
    void commentContentChanged();
    void replyingToCommentChanged();
    void isSubmittingCommentChanged();
    void typedAfterPostChanged();
    void commentErrorChanged();
    // A post to `key` waiting for the editor's read was let go unsent (keepUnsentEdit), by an
    // editor out of sight when `away`.
    void postKeptUnsent(const QString &key, bool away);
    // A comment was posted to `key`.
    void commentPosted(const QString &key);
    // The post to `key` ends without a comment made: what the editor holds typed after its press
    // comes now (keepTypedAfterPost), to follow the comment's text in its own lines.
    void postEndsUnmade(const QString &key);

private:
    // What the composer holds for one issue.
    struct Draft
    {
        std::optional<ADFDocument> content;
        std::optional<JiraComment> replyingTo;
        bool isSubmitting = false;
        // The post waits for the editor's read (submitCommentAfterRead): it is on its way to
        // Jira meanwhile, and quitting or signing out asks first.
        std::shared_ptr<void> postsAfterRead;
        // An earlier comment found made while the post was on its way (earlierPostMade): its
        // text leaves the start of what the post sends, or of what is kept of it when not made.
        std::optional<ADFDocument> madeMeanwhile;
        std::optional<QString> error;
        // Typed after the post was pressed (keepTypedAfterPost).
        std::optional<ADFDocument> typedAfterPost;
    };

    // What the composer holds for `key`, shown or waiting; null when nothing.
    Draft *draftOf(const QString &key);
    // Posts what the composer holds for `key`, its post marked under way already; `waiting`
    // holds it as on its way until the post holds it itself.
    QCoro::Task<> post(QString key, std::shared_ptr<void> waiting = nullptr);

    template<typename T>
    void assign(T &member, const T &value, void (CommentComposer::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }
    void setDraft(const Draft &draft);
    void setCommentError(const std::optional<QString> &message);
    // The post to `key` is over: that issue's composer, shown or waiting, empties when the
    // comment was posted and otherwise keeps the document for another try, what was typed after
    // the press in the lines after it.
    void settle(const QString &key, bool posted);
    // The text of an earlier comment found made while the post was on its way leaves the start
    // of `draft`, with the reply it was; what followed it stays. False when there was none.
    bool leaveOutMadeText(Draft &draft);
    // The composer's blocks without the quotation of the comment answered and the empty line
    // under it. A quotation the user changed is theirs and stays.
    QList<ADFNode> typedBlocks() const;

    Post m_post;
    HoldPost m_holdPost;
    // The issue whose composer is shown, and what it holds.
    std::optional<QString> m_issueKey;
    Draft m_draft;
    // What the composers of issues left hold, by issue key.
    QHash<QString, Draft> m_kept;
};

} // namespace quillmere
