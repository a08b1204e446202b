#pragma once

#include "JiraAttachment.h"
#include "PendingAttachment.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quillmere {

// Files whose upload went out without an answer: Jira may have attached them or not. Once the
// issue is read again, the ones it lists are known to have arrived, and only the others may be
// sent again (sending an arrived one again would attach it twice).
class UnansweredUpload
{
public:
    // The clocks of this machine and of Jira may disagree by this much.
    static constexpr qint64 allowedClockSkewSeconds = 300;

    // `listedBefore`: the attachments when the upload started, at `started`.
    UnansweredUpload(const QList<JiraAttachment> &listedBefore, QDateTime started);

    // The file listed in `attachments` that is this upload of `file`: the same name and size,
    // not listed before the upload, created no earlier than it started, and by `uploader` when
    // both that and the attachment's author are known. Each listed file is found once only, so
    // of two same files sent, one that arrived accounts for one of them.
    std::optional<JiraAttachment> find(const PendingAttachment &file,
                                       const QList<JiraAttachment> &attachments,
                                       const std::optional<QString> &uploader);

private:
    QSet<QString> m_listedBefore; // ids, and then the ids already found
    QDateTime m_started;
};

} // namespace quillmere
