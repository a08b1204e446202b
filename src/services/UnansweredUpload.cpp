/*
 * Picks the attachment that a lost upload made out of an issue's current list.
 */
#include "UnansweredUpload.h"

namespace quillmere {

std::optional<JiraAttachment> UnansweredUpload::findIn(const QList<JiraAttachment> &attachments,
                                                       const QString &uploader) const
{
    // The first match in list order is returned, even if several qualify.
    for (const JiraAttachment &attachment : attachments) {
        if (listedBefore.contains(attachment.id) || attachment.filename != filename
            || attachment.size != data.size())
            continue;
        // An attachment without an author passes on its id, name and size alone.
        if (attachment.author && attachment.author->accountId != uploader)
            continue;
        return attachment;
    }
    return std::nullopt;
}

} // namespace quillmere
