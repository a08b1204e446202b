/*
 * Converts the archive request to and from a JSON object whose single member lists the issue ids
 * or keys.
 */
#include "ArchiveIssuesRequest.h"

#include "JsonWriter.h"

namespace quillmere {

ArchiveIssuesRequest ArchiveIssuesRequest::fromJson(const JsonReader &json)
{
    return {json.decode<QList<QString>>("issueIdsOrKeys")};
}

QJsonValue ArchiveIssuesRequest::toJson() const
{
    return JsonObjectWriter().set("issueIdsOrKeys", issueIdsOrKeys);
}

} // namespace quillmere
