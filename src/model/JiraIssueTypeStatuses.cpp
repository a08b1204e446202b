/*
 * Reads and writes an issue type's id, name and list of statuses, all three required, with
 * JiraStatus converting the list's elements.
 */
#include "JiraIssueTypeStatuses.h"

#include "JsonWriter.h"

namespace quillmere {

JiraIssueTypeStatuses JiraIssueTypeStatuses::fromJson(const JsonReader &json)
{
    return {
        .id = json.decode<QString>("id"),
        .name = json.decode<QString>("name"),
        .statuses = json.decode<QList<JiraStatus>>("statuses"),
    };
}

QJsonValue JiraIssueTypeStatuses::toJson() const
{
    return JsonObjectWriter().set("id", id).set("name", name).set("statuses", statuses);
}

} // namespace quillmere
