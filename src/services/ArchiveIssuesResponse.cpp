/*
 * Decodes the answer from the outside in: the response decodes its errors, which decode one entry
 * per JSON member.
 */
#include "ArchiveIssuesResponse.h"

namespace quillmere {

ArchiveIssuesResponse::ArchiveErrors::Entry
ArchiveIssuesResponse::ArchiveErrors::Entry::fromJson(const JsonReader &json)
{
    return {json.decodeIfPresent<QString>("message")};
}

ArchiveIssuesResponse::ArchiveErrors ArchiveIssuesResponse::ArchiveErrors::fromJson(const JsonReader &json)
{
    ArchiveErrors errors;
    try {
        json.forEachMember([&](const QString &kind, const JsonReader &entry) {
            errors.entries.insert(kind, entry.decode<Entry>());
        });
    } catch (const DecodingError &) {
        // Entries read before the bad one are dropped too, so that a partial map is not taken for
        // the full answer.
        errors.entries.clear();
    }
    return errors;
}

ArchiveIssuesResponse ArchiveIssuesResponse::fromJson(const JsonReader &json)
{
    return {json.decodeIfPresent<qint64>("numberOfIssuesUpdated"),
            json.decodeIfPresent<ArchiveErrors>("errors")};
}

} // namespace quillmere
