#include "JiraIssue.h"

#include "JsonWriter.h"

namespace quillmere {

JiraIssue JiraIssue::fromJson(const JsonReader &json)
{
    return {
        .id = json.decode<QString>("id"),
        .key = json.decode<QString>("key"),
        .self = json.decodeIfPresent<QString>("self"),
        .fields = json.decode<JiraIssueFields>("fields"),
    };
}

QJsonValue JiraIssue::toJson() const
{
    return JsonObjectWriter().set("id", id).set("key", key).setIfPresent("self", self).set("fields", fields);
}

} // namespace quillmere
