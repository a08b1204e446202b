/*
 * Converts a short reference to another issue, with its optional nested fields, between JSON and
 * one template shared by parents and linked issues. The bodies live here rather than in the
 * header, so they exist for the tags instantiated at the end.
 */
#include "JiraIssueReference.h"

#include "JsonWriter.h"

namespace quillmere {

template<typename Tag>
typename JiraIssueReference<Tag>::Fields JiraIssueReference<Tag>::Fields::fromJson(const JsonReader &json)
{
    return {
        .summary = json.decodeIfPresent<QString>("summary"),
        .status = json.decodeIfPresent<JiraStatus>("status"),
        .issuetype = json.decodeIfPresent<JiraIssueType>("issuetype"),
    };
}

template<typename Tag>
QJsonValue JiraIssueReference<Tag>::Fields::toJson() const
{
    return JsonObjectWriter()
        .setIfPresent("summary", summary)
        .setIfPresent("status", status)
        .setIfPresent("issuetype", issuetype);
}

template<typename Tag>
JiraIssueReference<Tag> JiraIssueReference<Tag>::fromJson(const JsonReader &json)
{
    return {
        .id = json.decode<QString>("id"),
        .key = json.decode<QString>("key"),
        .fields = json.decodeIfPresent<Fields>("fields"),
    };
}

template<typename Tag>
QJsonValue JiraIssueReference<Tag>::toJson() const
{
    return JsonObjectWriter().set("id", id).set("key", key).setIfPresent("fields", fields);
}

// The header declares these two instantiations extern, so their code is emitted here. Another tag
// needs its own pair of lines, or its fromJson and toJson fail to link.
template struct JiraIssueReference<JiraParentIssueTag>;
template struct JiraIssueReference<JiraLinkedIssueTag>;

} // namespace quillmere
