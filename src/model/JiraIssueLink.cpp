/*
 * Reads an issue link and its nested link type from JSON and writes both back under the same keys,
 * leaving the type and the linked issues to their own conversions.
 */
#include "JiraIssueLink.h"

#include "JsonWriter.h"

namespace quillmere {

JiraIssueLink::LinkType JiraIssueLink::LinkType::fromJson(const JsonReader &json)
{
    return {
        .id = json.decode<QString>("id"),
        .name = json.decode<QString>("name"),
        .inward = json.decode<QString>("inward"),
        .outward = json.decode<QString>("outward"),
    };
}

QJsonValue JiraIssueLink::LinkType::toJson() const
{
    return JsonObjectWriter().set("id", id).set("name", name).set("inward", inward).set("outward", outward);
}

// The type is required but neither side is, so a link with no side, or with both, still reads;
// callers have to test both optionals.
JiraIssueLink JiraIssueLink::fromJson(const JsonReader &json)
{
    return {
        .id = json.decode<QString>("id"),
        .type = json.decode<LinkType>("type"),
        .inwardIssue = json.decodeIfPresent<LinkedIssue>("inwardIssue"),
        .outwardIssue = json.decodeIfPresent<LinkedIssue>("outwardIssue"),
    };
}

QJsonValue JiraIssueLink::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .set("type", type)
        .setIfPresent("inwardIssue", inwardIssue)
        .setIfPresent("outwardIssue", outwardIssue);
}

} // namespace quillmere
