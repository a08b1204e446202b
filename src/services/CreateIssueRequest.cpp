/*
 * Turns the create call's body and its answer into JSON and back. Reader and writer must use the
 * same member names, or a value written by one is not found by the other.
 */
#include "CreateIssueRequest.h"

#include "JsonWriter.h"

namespace quillmere {

CreateIssueRequest CreateIssueRequest::fromJson(const JsonReader &json)
{
    return {.fields = json.decode<QHash<QString, AnyCodableValue>>("fields")};
}

QJsonValue CreateIssueRequest::toJson() const
{
    return JsonObjectWriter().set("fields", fields);
}

CreateIssueResponse CreateIssueResponse::fromJson(const JsonReader &json)
{
    return {
        .id = json.decode<QString>("id"),
        .key = json.decode<QString>("key"),
        .self_ = json.decode<QString>("self"),
    };
}

QJsonValue CreateIssueResponse::toJson() const
{
    return JsonObjectWriter().set("id", id).set("key", key).set("self", self_);
}

} // namespace quillmere
