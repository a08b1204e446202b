#include "CommentComposer.h"

#include "CommentFormat.h"
#include "DetailQmlRecords.h"
#include "ShownName.h"

#include <QPointer>

#include <algorithm>

namespace quillmere {

namespace {

// The author as the views show the name: quoted with a control that reorders letters, it would
// turn the rest of the posted line round for everyone who reads it.
QString authorName(const JiraComment &comment)
{
    return comment.author ? shownName(comment.author->displayName) : QStringLiteral("Someone");
}

// No blocks, or empty paragraphs only: nothing the user wrote.
bool holdsNothing(const QList<ADFNode> &blocks)
{
    return std::all_of(blocks.cbegin(), blocks.cend(), [](const ADFNode &block) {
        return block.kind() == ADFNode::Kind::Paragraph && block.content().isEmpty();
    });
}

// No document, or one of blanks only.
bool isBlank(const std::optional<ADFDocument> &document)
{
    return !document || document->plainText().trimmed().isEmpty();
}

// `first` with the blocks of `then` after its own.
std::optional<ADFDocument> followedBy(const std::optional<ADFDocument> &first,
                                      const std::optional<ADFDocument> &then)
{
    if (!first || !then)
        return first ? first : then;
    ADFDocument both = *first;
    both.content += then->content;
    return both;
}

// The blocks of `document` after those of `made`, which it starts with; null when they hold
// nothing.
std::optional<ADFDocument> textAfter(const ADFDocument &document, const ADFDocument &made)
{
    const ADFDocument after = document.after(made);
    return holdsNothing(after.content) ? std::nullopt : std::optional(after);
}

} // namespace

CommentComposer::CommentComposer(Post post, HoldPost holdPost, QObject *parent)
    : QObject(parent)
    , m_post(std::move(post))
    , m_holdPost(std::move(holdPost))
{
}

QCoro::Task<> CommentComposer::submitComment()
{
    if (!m_issueKey || m_draft.isSubmitting || isBlank(m_draft.content))
        co_return;
    assign(m_draft.isSubmitting, true, &CommentComposer::isSubmittingCommentChanged);
    setCommentError(std::nullopt);
    co_await post(*m_issueKey);
}

void CommentComposer::submitCommentAfterRead()
{
    if (!m_issueKey || m_draft.isSubmitting)
        return;
    m_draft.postsAfterRead = m_holdPost(*m_issueKey);
    assign(m_draft.isSubmitting, true, &CommentComposer::isSubmittingCommentChanged);
    setCommentError(std::nullopt);
}

CommentComposer::Draft *CommentComposer::draftOf(const QString &key)
{
    if (m_issueKey == key)
        return &m_draft;
    const auto kept = m_kept.find(key);
    return kept == m_kept.end() ? nullptr : &*kept;
}

QCoro::Task<> CommentComposer::post(QString key, std::shared_ptr<void> waiting)
{
    Draft *draft = draftOf(key);
    if (!draft)
        co_return;
    if (leaveOutMadeText(*draft) && !draft->content) {
        settle(key, true);
        co_return;
    }
    if (isBlank(draft->content)) {
        settle(key, false);
        co_return;
    }
    const ADFDocument document = *draft->content;
    QPointer<CommentComposer> self(this);
    QCoro::Task<bool> posting = m_post(key, document);
    // The post holds itself as on its way from its start.
    waiting.reset();
    const bool posted = co_await posting;
    if (self)
        settle(key, posted);
}

bool CommentComposer::leaveOutMadeText(Draft &draft)
{
    const std::optional<ADFDocument> made = std::exchange(draft.madeMeanwhile, std::nullopt);
    if (!made || !draft.content || !draft.content->beginsWith(*made))
        return false;
    const std::optional<ADFDocument> left = textAfter(*draft.content, *made);
    // The reply, if it was one, is the comment made.
    if (&draft == &m_draft) {
        setCommentContent(left);
        assign(m_draft.replyingTo, std::optional<JiraComment>(), &CommentComposer::replyingToCommentChanged);
    } else {
        draft.content = left;
        draft.replyingTo.reset();
    }
    return true;
}

void CommentComposer::settle(const QString &key, bool posted)
{
    if (posted)
        emit commentPosted(key);
    else
        emit postEndsUnmade(key);
    Draft *draft = draftOf(key);
    if (!draft)
        return;
    // An earlier comment found made meanwhile leaves what is kept of one not made.
    if (!posted)
        leaveOutMadeText(*draft);
    draft->madeMeanwhile.reset();
    // What was typed after the press and kept apart is the next comment, or follows the one
    // not made.
    const std::optional<ADFDocument> typedAfter = std::exchange(draft->typedAfterPost, std::nullopt);
    const std::optional<ADFDocument> left = posted ? typedAfter : followedBy(draft->content, typedAfter);
    if (draft == &m_draft) {
        // The box empties before it takes keys again: what was typed while the comment was on its
        // way waits for that, and is the next comment.
        setCommentContent(left);
        if (typedAfter)
            emit typedAfterPostChanged();
        if (posted)
            assign(m_draft.replyingTo, std::optional<JiraComment>(),
                   &CommentComposer::replyingToCommentChanged);
        assign(m_draft.isSubmitting, false, &CommentComposer::isSubmittingCommentChanged);
        return;
    }
    if (posted && !left) {
        m_kept.remove(key);
        return;
    }
    draft->content = left;
    if (posted)
        draft->replyingTo.reset();
    draft->isSubmitting = false;
}

void CommentComposer::keepTypedAfterPost(const QString &key, const QVariant &document)
{
    const std::optional<ADFDocument> typed = fromQml<ADFDocument>(document);
    Draft *draft = draftOf(key);
    if (!typed)
        return;
    // A post settled meanwhile leaves the draft free: it is the text that follows.
    if (!draft || !draft->isSubmitting) {
        keepContent(key, jsonOrNull(followedBy(draft ? draft->content : std::nullopt, typed)));
        return;
    }
    draft->typedAfterPost = typed;
    if (draft == &m_draft)
        emit typedAfterPostChanged();
}

void CommentComposer::postFailed(const QString &key, const QString &message)
{
    if (m_issueKey == key)
        setCommentError(message);
    else if (const auto kept = m_kept.find(key); kept != m_kept.end())
        kept->error = message;
}

void CommentComposer::earlierPostMade(const QString &key, const ADFDocument &body)
{
    Draft *draft = draftOf(key);
    if (!draft)
        return;
    // A post on its way goes without it, or leaves the rest (post(), settle()).
    if (draft->isSubmitting) {
        draft->madeMeanwhile = body;
        return;
    }
    // Its text leaves the box as when it is made at once: what follows it there was typed after
    // its press, and is the next comment. A text the user changed since is theirs and stays.
    if (draft->content && draft->content->beginsWith(body)) {
        draft->typedAfterPost = textAfter(*draft->content, body);
        settle(key, true);
    }
    if (m_issueKey == key)
        setCommentError(std::nullopt);
    else if (const auto kept = m_kept.find(key); kept != m_kept.end())
        kept->error.reset();
}

void CommentComposer::startReply(const JiraComment &comment)
{
    const QList<ADFNode> typed = typedBlocks();
    ADFDocument content = makeReplyQuote(comment, authorName(comment));
    // What was typed stays, under the quotation that replaces an earlier one and the empty line
    // where the reply is written.
    if (!holdsNothing(typed)) {
        const QList<ADFNode> quote = content.content;
        content = *m_draft.content;
        content.content = quote + typed;
    }
    assign(m_draft.replyingTo, std::optional(comment), &CommentComposer::replyingToCommentChanged);
    setCommentContent(content);
}

void CommentComposer::cancelReply()
{
    const QList<ADFNode> typed = typedBlocks();
    std::optional<ADFDocument> content;
    if (!holdsNothing(typed)) {
        content = *m_draft.content;
        content->content = typed;
    }
    assign(m_draft.replyingTo, std::optional<JiraComment>(), &CommentComposer::replyingToCommentChanged);
    setCommentContent(content);
}

QList<ADFNode> CommentComposer::typedBlocks() const
{
    if (!m_draft.content)
        return {};
    QList<ADFNode> blocks = m_draft.content->content;
    if (!m_draft.replyingTo || blocks.isEmpty() || blocks.first().kind() != ADFNode::Kind::Blockquote)
        return blocks;
    // Known by its text: the editor may write the quotation's nodes back in a form of its own.
    const ADFNode quote =
        makeReplyQuote(*m_draft.replyingTo, authorName(*m_draft.replyingTo)).content.first();
    if (blocks.first().plainText() != quote.plainText())
        return blocks;
    blocks.removeFirst();
    // The line under it, left empty, is the quotation's too.
    if (!blocks.isEmpty() && holdsNothing({blocks.first()}))
        blocks.removeFirst();
    return blocks;
}

void CommentComposer::startSubmitComment()
{
    submitComment();
}

void CommentComposer::startReplyTo(const QVariant &comment)
{
    if (const auto chosen = fromQml<JiraComment>(comment))
        startReply(*chosen);
}

void CommentComposer::showIssue(const QString &key)
{
    if (m_issueKey == key)
        return;
    // A post under way stays with its issue, read-only, until it is settled there.
    if (m_issueKey) {
        if (m_draft.content || m_draft.replyingTo || m_draft.isSubmitting)
            m_kept.insert(*m_issueKey, m_draft);
        else
            m_kept.remove(*m_issueKey);
    }
    m_issueKey = key;
    setDraft(m_kept.take(key));
}

void CommentComposer::setDraft(const Draft &draft)
{
    setCommentContent(draft.content);
    assign(m_draft.replyingTo, draft.replyingTo, &CommentComposer::replyingToCommentChanged);
    assign(m_draft.isSubmitting, draft.isSubmitting, &CommentComposer::isSubmittingCommentChanged);
    assign(m_draft.typedAfterPost, draft.typedAfterPost, &CommentComposer::typedAfterPostChanged);
    // A post waiting for the editor's read belongs to the draft it was asked for, never to the
    // issue shown next.
    m_draft.postsAfterRead = draft.postsAfterRead;
    m_draft.madeMeanwhile = draft.madeMeanwhile;
    setCommentError(draft.error);
}

bool CommentComposer::isCommentEmpty() const
{
    return isBlank(m_draft.content);
}

void CommentComposer::keepContent(const QString &key, const QVariant &document)
{
    if (!document.isValid())
        return;
    const std::optional<ADFDocument> content = fromQml<ADFDocument>(document);
    if (m_issueKey == key)
        setCommentContent(content);
    else
        m_kept[key].content = content;
}

QVariant CommentComposer::contentOf(const QString &key) const
{
    if (m_issueKey == key)
        return jsonOrNull(m_draft.content);
    const auto kept = m_kept.constFind(key);
    return jsonOrNull(kept == m_kept.cend() ? std::optional<ADFDocument>() : kept->content);
}

void CommentComposer::keepLastEdit(const QString &key, const QVariant &document)
{
    keepContent(key, document);
    // The post asked for goes now, with all that was typed, to the issue it was asked for.
    Draft *draft = draftOf(key);
    if (std::shared_ptr<void> waiting = draft ? std::exchange(draft->postsAfterRead, nullptr) : nullptr)
        post(key, std::move(waiting));
}

void CommentComposer::keepUnsentEdit(const QString &key, const QVariant &document, bool away)
{
    keepContent(key, document);
    Draft *draft = draftOf(key);
    if (!draft || !draft->postsAfterRead)
        return;
    if (away) {
        const QString said =
            QStringLiteral("Comment not added: the editor did not answer in time. What you typed "
                           "is kept here: check it and add it again.");
        if (draft == &m_draft)
            setCommentError(said);
        else
            draft->error = said;
    }
    // Told while the post still counts as on its way: waiting to leave for it ends.
    emit postKeptUnsent(key, away);
    emit postEndsUnmade(key);
    draft = draftOf(key);
    if (!draft)
        return;
    draft->postsAfterRead = nullptr;
    leaveOutMadeText(*draft);
    // What was typed after the press follows the text kept, as after a post that failed.
    const std::optional<ADFDocument> typedAfter = std::exchange(draft->typedAfterPost, std::nullopt);
    if (draft == &m_draft) {
        setCommentContent(followedBy(m_draft.content, typedAfter));
        if (typedAfter)
            emit typedAfterPostChanged();
        assign(m_draft.isSubmitting, false, &CommentComposer::isSubmittingCommentChanged);
    } else {
        draft->content = followedBy(draft->content, typedAfter);
        draft->isSubmitting = false;
    }
}

void CommentComposer::setCommentContent(const std::optional<ADFDocument> &document)
{
    assign(m_draft.content, document, &CommentComposer::commentContentChanged);
}

void CommentComposer::setCommentError(const std::optional<QString> &message)
{
    assign(m_draft.error, shownMessage(message), &CommentComposer::commentErrorChanged);
}

QVariant CommentComposer::commentContentValue() const
{
    return jsonOrNull(m_draft.content);
}

void CommentComposer::setCommentContentValue(const QVariant &document)
{
    setCommentContent(fromQml<ADFDocument>(document));
}

QVariant CommentComposer::typedAfterPostValue() const
{
    return jsonOrNull(m_draft.typedAfterPost);
}

QVariant CommentComposer::replyingToCommentValue() const
{
    return jsonOrNull(m_draft.replyingTo);
}

} // namespace quillmere
