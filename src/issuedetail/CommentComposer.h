#pragma once

#include "ADFDocument.h"
#include "JiraComment.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <functional>
#include <optional>

namespace quillmere {

// The comment composer under the detail panel's comments: the document being written, the
// comment it answers, the post under way and the last post's failure. What it holds for an
// issue the user leaves is kept until that issue is shown again.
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
    Q_PROPERTY(bool isCommentEmpty READ isCommentEmpty NOTIFY commentContentChanged)
    // Empty when there is nothing to say.
    Q_PROPERTY(QString commentError READ commentErrorText NOTIFY commentErrorChanged)

public:
    // Posts a document to the issue shown; true when it was posted.
    using Post = std::function<QCoro::Task<bool>(ADFDocument)>;

    explicit CommentComposer(Post post, QObject *parent = nullptr);

    // Posts the document once and empties the composer when the post succeeded.
    QCoro::Task<> submitComment();
    // Puts a quotation of `comment` at the top of the composer, in place of the quotation of
    // the comment answered before; what the user typed stays below it.
    void startReply(const JiraComment &comment);
    // Takes away the quotation and leaves what the user typed; with nothing typed, the
    // composer empties.
    Q_INVOKABLE void cancelReply();

    // Started from QML without waiting.
    Q_INVOKABLE void startSubmitComment();
    Q_INVOKABLE void startReplyTo(const QVariant &comment);

    // The issue `key` is left: what the composer holds waits for it.
    void keep(const QString &key);
    // Empties the composer for another issue.
    void clear();
    // The issue `key` is shown again: an empty composer takes back what waited for it.
    void restore(const QString &key);

    const std::optional<ADFDocument> &commentContent() const { return m_draft.content; }
    void setCommentContent(const std::optional<ADFDocument> &document);
    const std::optional<JiraComment> &replyingToComment() const { return m_draft.replyingTo; }
    bool isSubmittingComment() const { return m_draft.isSubmitting; }
    // No document, or one of blanks only.
    bool isCommentEmpty() const;
    const std::optional<QString> &commentError() const { return m_draft.error; }
    void setCommentError(const std::optional<QString> &message);

    QVariant commentContentValue() const;
    void setCommentContentValue(const QVariant &document);
    QVariant replyingToCommentValue() const;
    QString commentErrorText() const { return m_draft.error.value_or(QString()); }

signals:
    void commentContentChanged();
    void replyingToCommentChanged();
    void isSubmittingCommentChanged();
    void commentErrorChanged();

private:
    // What the composer holds for one issue.
    struct Draft
    {
        std::optional<ADFDocument> content;
        std::optional<JiraComment> replyingTo;
        bool isSubmitting = false;
        std::optional<QString> error;
    };

    template<typename T>
    void assign(T &member, const T &value, void (CommentComposer::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }
    void setDraft(const Draft &draft);
    // The composer's blocks without the quotation of the comment answered. A quotation the
    // user changed is theirs and stays.
    QList<ADFNode> typedBlocks() const;

    Post m_post;
    Draft m_draft;
    // Counts the issues shown; a post of an older count belongs to an issue no longer shown.
    quint64 m_generation = 0;
    QHash<QString, Draft> m_kept;
};

} // namespace quillmere
