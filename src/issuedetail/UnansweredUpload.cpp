/*
 * Matches files sent without an answer against a later attachment list. The constructor records
 * the ids already there, and find() adds each id it returns to that same set, so one object must
 * serve all files of the upload.
 */
#include "UnansweredUpload.h"

#include "JiraDateTime.h"

namespace quillmere {

UnansweredUpload::UnansweredUpload(const QList<JiraAttachment> &listedBefore, QDateTime started)
    : m_started(std::move(started))
{
    for (const JiraAttachment &attachment : listedBefore)
        m_listedBefore.insert(attachment.id);
}

std::optional<JiraAttachment> UnansweredUpload::find(const PendingAttachment &file,
                                                     const QList<JiraAttachment> &attachments,
                                                     const std::optional<QString> &uploader)
{
    const QDateTime earliest = m_started.addSecs(-allowedClockSkewSeconds);
    for (const JiraAttachment &attachment : attachments) {
        if (m_listedBefore.contains(attachment.id) || attachment.filename != file.filename
            || attachment.size != qint64(file.data.size()))
            continue;
        // A missing or unreadable date does not rule the attachment out; only a known one that is
        // too early does.
        const std::optional<QDateTime> created =
            attachment.created ? parseJiraDateTime(*attachment.created) : std::nullopt;
        if (created && *created < earliest)
            continue;
        if (uploader && attachment.author && attachment.author->accountId != *uploader)
            continue;
        m_listedBefore.insert(attachment.id);
        return attachment;
    }
    return std::nullopt;
}

} // namespace quillmere
