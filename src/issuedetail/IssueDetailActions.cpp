#include "APIError.h"
#include "AnalyticsEvent.h"
#include "AttachmentService.h"
#include "CommentService.h"
#include "IssueDetailLog.h"
#include "IssueDetailViewModel.h"
#include "IssueService.h"
#include "ShownName.h"
#include "UserService.h"
#include "WriteFailureText.h"

#include <QHash>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace quillmere {

QCoro::Task<> IssueDetailViewModel::changeStatus(JiraTransition transition)
{
    const std::optional<QString> shown = shownIssueKey();
    if (!shown)
        co_return;
    const QString key = *shown;
    if (isGone(key))
        co_return;
    const quint64 generation = m_generation;
    const std::shared_ptr<void> change =
        m_services.issueService.holdChange(QStringLiteral("the status change of %1").arg(key));
    QPointer<IssueDetailViewModel> self(this);
    assign(m_isSaving, true, &IssueDetailViewModel::isSavingChanged);
    setSaveError(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await m_services.issueService.performTransition(key, transition.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        const QString prefix = QStringLiteral("Failed to change status: ");
        const QString said = writeFailureText(prefix, failure, readBackNote());
        UnsettledChange unsettled = UnsettledChange::transition(transition.to.id);
        unsettled.setTold(said, prefix, failure);
        settleLater(key, failure, unsettled, change);
        if (isNotFound(failure))
            markGone(key, generation);
        else if (isShown(key, generation))
            setSaveError(said);
        qCCritical(lcIssueDetailViewModel, "Failed to change status of %s: %s", qUtf8Printable(key),
                   qUtf8Printable(APIError::describe(failure)));
        assign(m_isSaving, false, &IssueDetailViewModel::isSavingChanged);
        co_return;
    }
    qCInfo(lcIssueDetailViewModel, "Changed status of %s to '%s'", qUtf8Printable(key),
           qUtf8Printable(transition.to.name));
    record(AnalyticsEvent::statusChanged,
           oneProperty(QStringLiteral("source"), QStringLiteral("detail_panel")));
    if (isShown(key, generation))
        setEditingField(std::nullopt);
    const std::optional<JiraIssue> reloaded = co_await fetchIssue(key, generation);
    if (!self)
        co_return;
    notifyIssueUpdated(reloaded, key, generation);
    assign(m_isSaving, false, &IssueDetailViewModel::isSavingChanged);
}

struct IssueDetailViewModel::DestructiveAction
{
    QCoro::Task<> (IssueService::*call)(QString);
    // An issue Jira no longer has is what the action asked for (a delete).
    bool doneWhenGone;
    // The change, as quitting names it; "%1" is the issue's key.
    QString changeName;
    // What a read-back looks for when the outcome is not known.
    UnsettledChange unsettled;
    const char *successLog;
    QString event;
    QString failurePrefix;
    QString unknownNote; // after the reason when the outcome is not known
    const char *failureLog;
};

QCoro::Task<bool> IssueDetailViewModel::deleteIssue()
{
    return performDestructiveAction({&IssueService::deleteIssue,
                                     true,
                                     QStringLiteral("the deletion of %1"),
                                     UnsettledChange::deletion(),
                                     "Deleted issue %s",
                                     AnalyticsEvent::issueDeleted,
                                     QStringLiteral("Failed to delete issue: "),
                                     {},
                                     "Failed to delete issue %s: %s"});
}

QCoro::Task<bool> IssueDetailViewModel::archiveIssue()
{
    return performDestructiveAction(
        {&IssueService::archiveIssue, false, QStringLiteral("the archiving of %1"),
         UnsettledChange::archive(), "Archived issue %s", AnalyticsEvent::issueArchived,
         QStringLiteral("Failed to archive issue: "), QStringLiteral("Archiving it again looks it up first."),
         "Failed to archive issue %s: %s"});
}

QCoro::Task<bool> IssueDetailViewModel::performDestructiveAction(DestructiveAction chosen)
{
    const std::optional<QString> shown = shownIssueKey();
    if (!shown)
        co_return false;
    const QString key = *shown;
    // Nothing more goes to an issue Jira no longer has; a delete of it is done already.
    bool gone = isGone(key);
    if (gone && !chosen.doneWhenGone)
        co_return false;
    const quint64 generation = m_generation;
    const std::shared_ptr<void> change = m_services.issueService.holdChange(chosen.changeName.arg(key));
    QPointer<IssueDetailViewModel> self(this);
    assign(m_isPerformingDestructiveAction, true,
           &IssueDetailViewModel::isPerformingDestructiveActionChanged);
    setSaveError(std::nullopt);
    std::exception_ptr failure;
    if (!gone) {
        try {
            co_await std::invoke(chosen.call, m_services.issueService, key);
        } catch (...) {
            failure = std::current_exception();
            gone = isNotFound(failure);
        }
        if (!self)
            co_return !failure || (gone && chosen.doneWhenGone);
    }
    if (gone && chosen.doneWhenGone) {
        qCInfo(lcIssueDetailViewModel, "Issue %s is not in Jira: nothing is left to delete",
               qUtf8Printable(key));
        failure = nullptr;
    }
    if (failure) {
        const QString said = writeFailureText(chosen.failurePrefix, failure, chosen.unknownNote);
        chosen.unsettled.setTold(said, chosen.failurePrefix, failure);
        settleLater(key, failure, chosen.unsettled, change);
        if (gone)
            markGone(key, generation);
        else if (isShown(key, generation))
            setSaveError(said);
        qCCritical(lcIssueDetailViewModel, chosen.failureLog, qUtf8Printable(key),
                   qUtf8Printable(APIError::describe(failure)));
        assign(m_isPerformingDestructiveAction, false,
               &IssueDetailViewModel::isPerformingDestructiveActionChanged);
        co_return false;
    }
    qCInfo(lcIssueDetailViewModel, chosen.successLog, qUtf8Printable(key));
    record(chosen.event);
    // An earlier one whose outcome was not known is settled with it.
    m_services.unsettledChanges.drop(key);
    if (onIssueRemoved)
        onIssueRemoved(key);
    assign(m_isPerformingDestructiveAction, false,
           &IssueDetailViewModel::isPerformingDestructiveActionChanged);
    co_return true;
}

QCoro::Task<> IssueDetailViewModel::uploadAttachments()
{
    const std::optional<QString> shown = shownIssueKey();
    if (!shown || m_pendingAttachments->count() == 0)
        co_return;
    const QString key = *shown;
    if (isGone(key))
        co_return;
    const quint64 generation = m_generation;
    const std::shared_ptr<void> change =
        m_services.issueService.holdChange(UnansweredUpload::changeName(key));
    QPointer<IssueDetailViewModel> self(this);
    assign(m_isUploadingAttachments, true, &IssueDetailViewModel::isUploadingAttachmentsChanged);
    setSaveError(std::nullopt);
    // Files added while this upload runs wait for the next one.
    const QList<PendingAttachmentListModel::Entry> files = m_pendingAttachments->takeAll();
    // A file that did not arrive, or whose arrival is not known, stays listed with its reason;
    // the service settles an unknown one before anything more goes to this issue.
    QList<PendingAttachmentListModel::Entry> failed;
    // Why each file known not to have arrived did not, for the notice when the user is no
    // longer at its panel by the end; the service tells an unknown one once it is settled.
    QHash<QUuid, QString> refusals;
    // A later file's look may settle an unknown one as not made: it is listed with that reason.
    QHash<QString, QString> settledNotMade;
    const QMetaObject::Connection settling =
        connect(&m_services.attachmentService, &AttachmentService::unansweredUploadSettled, this,
                [&settledNotMade, key](const QString &issueKey, const QString &filename, const UploadData &,
                                       bool made, const QString &notMadeReason, bool) {
                    if (issueKey == key && !made)
                        settledNotMade.insert(filename, notMadeReason);
                });
    qint64 sent = 0;
    for (const PendingAttachmentListModel::Entry &file : files) {
        const PendingAttachment &attachment = file.attachment;
        // The files after one that found the issue gone stay listed, unsent.
        if (isGone(key)) {
            failed.append(file);
            refusals.insert(attachment.id, goneReason(key));
            continue;
        }
        std::exception_ptr failure;
        try {
            co_await m_services.attachmentService.uploadAttachment(key, attachment.filename, attachment.data,
                                                                   attachment.mimeType);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (!failure) {
            ++sent;
            continue;
        }
        if (isNotFound(failure)) {
            markGone(key, generation);
            failed.append(file);
            refusals.insert(attachment.id, goneReason(key));
            continue;
        }
        const QString message = shownName(
            isOutcomeUnknown(failure) ? QStringLiteral("%1: %2").arg(
                attachment.filename,
                writeFailureText({}, failure, QStringLiteral("Uploading it again looks for it first.")))
                                      : QStringLiteral("Failed to upload %1: %2")
                                            .arg(attachment.filename, APIError::describe(failure)));
        qCCritical(lcIssueDetailViewModel, "Failed to upload attachment: %s",
                   qUtf8Printable(APIError::describe(failure)));
        failed.append({attachment, message});
        if (!isOutcomeUnknown(failure))
            refusals.insert(attachment.id, APIError::describe(failure));
        if (isShown(key, generation))
            setSaveError(message);
    }
    disconnect(settling);
    for (PendingAttachmentListModel::Entry &file : failed) {
        const auto reason = settledNotMade.constFind(file.attachment.filename);
        if (reason != settledNotMade.constEnd())
            file.error = QStringLiteral("Failed to upload %1: %2").arg(file.attachment.filename, *reason);
    }
    // A later file's upload may have found that a failed one arrived after all.
    const qsizetype failedCount = failed.size();
    failed.removeIf([&](const PendingAttachmentListModel::Entry &file) {
        return m_services.attachmentService
            .takeEarlierUpload(key, file.attachment.filename, file.attachment.data)
            .has_value();
    });
    sent += failedCount - failed.size();
    if (failed.isEmpty() && failedCount > 0 && isShown(key, generation))
        setSaveError(std::nullopt);
    assign(m_isUploadingAttachments, false, &IssueDetailViewModel::isUploadingAttachmentsChanged);
    // The panel holds the issue, shown or closed over it, also when it was left and opened again.
    const bool held = m_issueKey == key;
    const bool gone = isGone(key);
    for (const PendingAttachmentListModel::Entry &file : std::as_const(failed)) {
        // Listed again, with why, on its issue's panel, also when it is shown again later.
        if (held) {
            m_pendingAttachments->append(file.attachment, file.error);
            // Left and shown again meanwhile, the panel says why as it would have.
            if (!isShown(key, generation) && refusals.contains(file.attachment.id))
                setSaveError(file.error);
        } else if (!gone && refusals.contains(file.attachment.id))
            m_keptFiles[key].append(file);
        const auto refusal = refusals.constFind(file.attachment.id);
        if (refusal != refusals.constEnd())
            emit writeNotMade(
                key, QStringLiteral("File Not Attached"),
                QStringLiteral("Failed to upload %1 to %2: %3").arg(file.attachment.filename, key, *refusal),
                gone);
    }
    if (!isGone(key))
        co_await fetchIssue(key, generation);
    if (!self)
        co_return;
    if (sent > 0)
        record(AnalyticsEvent::attachmentsUploaded, oneProperty(QStringLiteral("count"), sent));
}

QCoro::Task<> IssueDetailViewModel::searchUsers(QString query)
{
    const quint64 search = ++m_userSearchGeneration;
    if (query.trimmed().isEmpty()) {
        assign(m_userSearchResults, QList<JiraUser>(), &IssueDetailViewModel::userSearchResultsChanged);
        co_return;
    }
    QPointer<IssueDetailViewModel> self(this);
    std::optional<QList<JiraUser>> found;
    try {
        found = co_await m_services.userService.searchUsers(query);
    } catch (...) {
        qCCritical(lcIssueDetailViewModel, "User search failed: %s",
                   qUtf8Printable(APIError::describe(std::current_exception())));
    }
    // An answer to an older search never replaces the newer one's.
    if (!self || !found || search != m_userSearchGeneration)
        co_return;
    assign(m_userSearchResults, *found, &IssueDetailViewModel::userSearchResultsChanged);
}

QCoro::Task<bool> IssueDetailViewModel::addComment(ADFDocument body)
{
    const std::optional<QString> shown = shownIssueKey();
    if (!shown) {
        qCCritical(lcIssueDetailViewModel, "Cannot add comment: no issue loaded");
        co_return false;
    }
    co_return co_await addCommentTo(*shown, std::move(body));
}

QCoro::Task<bool> IssueDetailViewModel::addCommentTo(QString key, ADFDocument body)
{
    if (isGone(key)) {
        m_composer->postFailed(key, goneMessage(key));
        co_return false;
    }
    const quint64 generation = m_generation;
    const std::shared_ptr<void> change = m_services.issueService.holdChange(CommentService::changeName(key));
    QPointer<IssueDetailViewModel> self(this);
    // A lost answer is looked up among the comments: the ones shown now cannot be the new one.
    // Those of another issue say nothing about it.
    QSet<QString> knownCommentIds;
    if (shownIssueKey() == key) {
        for (const JiraComment &comment : std::as_const(m_comments))
            knownCommentIds.insert(comment.id);
    }
    std::optional<JiraComment> added;
    std::exception_ptr failure;
    try {
        added = co_await m_services.commentService.addComment(key, body, knownCommentIds);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return added.has_value();
    const bool gone = isNotFound(failure);
    if (gone)
        markGone(key, generation);
    // Earlier posts this one found made, although the user was told they failed.
    showComments(key, m_services.commentService.takeEarlierComments(key));
    if (!added) {
        qCCritical(lcIssueDetailViewModel, "Failed to add comment to %s: %s", qUtf8Printable(key),
                   qUtf8Printable(APIError::describe(failure)));
        m_composer->postFailed(
            key,
            gone ? QStringLiteral("Failed to add comment: ") + goneMessage(key)
                 : writeFailureText(QStringLiteral("Failed to add comment: "), failure,
                                    QStringLiteral("Posting it again looks for it first.")));
        // The draft waits on its issue, and the user is told wherever they are by now. One not
        // known is told once it is settled.
        if (!isOutcomeUnknown(failure))
            emit writeNotMade(key, QStringLiteral("Comment Not Added"),
                              QStringLiteral("Failed to add comment to %1: %2")
                                  .arg(key, gone ? goneReason(key) : APIError::describe(failure)),
                              gone);
        co_return false;
    }
    qCInfo(lcIssueDetailViewModel, "Added comment %s to %s", qUtf8Printable(added->id), qUtf8Printable(key));
    record(AnalyticsEvent::commentAdded);
    showComments(key, {*added});
    co_return true;
}

void IssueDetailViewModel::settleEarlierPost(const QString &key, const ADFDocument &body, bool made,
                                             const QString &notMadeReason, bool issueGone)
{
    if (made) {
        showComments(key, m_services.commentService.takeEarlierComments(key));
        m_composer->earlierPostMade(key, body);
        return;
    }
    if (issueGone)
        markGone(key, m_generation);
    m_composer->postFailed(
        key, QStringLiteral("Failed to add comment: ") + (issueGone ? goneMessage(key) : notMadeReason));
    emit writeNotMade(key, QStringLiteral("Comment Not Added"),
                      QStringLiteral("Failed to add comment to %1: %2")
                          .arg(key, issueGone ? goneReason(key) : notMadeReason),
                      issueGone);
}

void IssueDetailViewModel::settleEarlierUpload(const QString &key, const QString &filename,
                                               const UploadData &data, bool made,
                                               const QString &notMadeReason, bool issueGone)
{
    const bool shown = shownIssueKey() == key;
    if (!made) {
        const QString reason = issueGone ? goneReason(key) : notMadeReason;
        const QString message = QStringLiteral("Failed to upload %1: %2").arg(filename, reason);
        if (issueGone) {
            markGone(key, m_generation);
        } else if (shown) {
            setSaveError(message);
        } else {
            // Listed again, with why, once its issue is shown: in place of the same file kept
            // with its outcome not known.
            QList<PendingAttachmentListModel::Entry> &kept = m_keptFiles[key];
            const auto same = std::find_if(kept.begin(), kept.end(), [&](const auto &file) {
                return file.attachment.filename == filename && file.attachment.data == data;
            });
            if (same != kept.end()) {
                same->error = message;
            } else {
                PendingAttachment file;
                file.filename = filename;
                file.data = data;
                kept.append({file, message});
            }
        }
        emit writeNotMade(key, QStringLiteral("File Not Attached"),
                          QStringLiteral("Failed to upload %1 to %2: %3").arg(filename, key, reason),
                          issueGone);
        return;
    }
    // A file kept for its issue that arrived after all waits no more; one listed for another
    // issue is settled by that issue's next upload.
    if (!shown) {
        const auto kept = m_keptFiles.find(key);
        if (kept != m_keptFiles.end())
            kept->removeIf([&](const PendingAttachmentListModel::Entry &file) {
                return file.attachment.filename == filename
                    && m_services.attachmentService.takeEarlierUpload(key, filename, file.attachment.data);
            });
        return;
    }
    for (const PendingAttachmentListModel::Entry &file : m_pendingAttachments->entries()) {
        const PendingAttachment &attachment = file.attachment;
        if (attachment.filename == filename
            && m_services.attachmentService.takeEarlierUpload(key, filename, attachment.data)) {
            m_pendingAttachments->remove(attachment.id.toString());
            break;
        }
    }
    if (m_saveError && m_saveError->startsWith(filename))
        setSaveError(std::nullopt);
    fetchIssue(key, m_generation);
}

void IssueDetailViewModel::showComments(const QString &key, const QList<JiraComment> &posted)
{
    if (shownIssueKey() != key)
        return;
    for (const JiraComment &added : posted) {
        // Left and shown again while the post ran, the issue may list the comment already.
        const bool listed = std::any_of(m_comments.cbegin(), m_comments.cend(),
                                        [&](const JiraComment &comment) { return comment.id == added.id; });
        if (listed)
            continue;
        m_comments.append(added);
        emit commentsChanged();
        emit commentAdded(added.id);
    }
}

} // namespace quillmere
