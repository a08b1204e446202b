/*
 * Converts an issue between JSON and a struct, handing its fields to JiraIssueFields. Since those
 * fields can hold sub-tasks, which are issues as well, both directions are recursive.
 */
#include "JiraIssue.h"

#include "JsonWriter.h"

namespace quillmere {

JiraIssue JiraIssue::fromJson(const JsonReader &json)
{
    JiraIssue issue {
        .id = json.decode<QString>("id"),
        .key = json.decode<QString>("key"),
        .self = json.decodeIfPresent<QString>("self"),
        .fields = json.decode<JiraIssueFields>("fields"),
    };
    // The member is entered only when it is there and not null, as issues fetched without rendered
    // fields lack it.
    if (json.containsNonNull("renderedFields"))
        issue.renderedDescription = json.member("renderedFields").decodeIfPresent<QString>("description");
    return issue;
}

QJsonValue JiraIssue::toJson() const
{
    QJsonObject issue = JsonObjectWriter()
                            .set("id", id)
                            .set("key", key)
                            .setIfPresent("self", self)
                            .set("fields", *fields)
                            .object();
    // Rebuilds the nested object that fromJson reads; only the description in it survives a round
    // trip.
    if (renderedDescription)
        issue.insert(QStringLiteral("renderedFields"),
                     QJsonObject {{QStringLiteral("description"), *renderedDescription}});
    return issue;
}

} // namespace quillmere
