/*
 * Converts a project, its category and its nested user, avatar and issue type records to and from
 * JSON. An id, key and name are enough for a project to read, which lets one type serve both the
 * brief and the detailed forms. Keys not named here are not kept, so writing a project back yields
 * just the known ones.
 */
#include "JiraProject.h"

#include "JsonWriter.h"

namespace quillmere {

JiraProject::ProjectCategory JiraProject::ProjectCategory::fromJson(const JsonReader &json)
{
    return {
        .id = json.decode<QString>("id"),
        .name = json.decode<QString>("name"),
        .description = json.decodeIfPresent<QString>("description"),
    };
}

QJsonValue JiraProject::ProjectCategory::toJson() const
{
    return JsonObjectWriter().set("id", id).set("name", name).setIfPresent("description", description);
}

JiraProject JiraProject::fromJson(const JsonReader &json)
{
    // Designated initializers have to follow the members' declaration order, so a new member goes
    // at the same position here as in the struct.
    return {
        .id = json.decode<QString>("id"),
        .key = json.decode<QString>("key"),
        .name = json.decode<QString>("name"),
        .description = json.decodeIfPresent<QString>("description"),
        .lead = json.decodeIfPresent<JiraUser>("lead"),
        .avatarUrls = json.decodeIfPresent<JiraUser::AvatarUrls>("avatarUrls"),
        .projectCategory = json.decodeIfPresent<ProjectCategory>("projectCategory"),
        .projectTypeKey = json.decodeIfPresent<QString>("projectTypeKey"),
        .simplified = json.decodeIfPresent<bool>("simplified"),
        .style = json.decodeIfPresent<QString>("style"),
        .issueTypes = json.decodeIfPresent<QList<JiraIssueType>>("issueTypes"),
    };
}

QJsonValue JiraProject::toJson() const
{
    // An absent issue type list leaves its key out, whereas a present but empty list is still set,
    // which keeps "not sent" apart from "none".
    return JsonObjectWriter()
        .set("id", id)
        .set("key", key)
        .set("name", name)
        .setIfPresent("description", description)
        .setIfPresent("lead", lead)
        .setIfPresent("avatarUrls", avatarUrls)
        .setIfPresent("projectCategory", projectCategory)
        .setIfPresent("projectTypeKey", projectTypeKey)
        .setIfPresent("simplified", simplified)
        .setIfPresent("style", style)
        .setIfPresent("issueTypes", issueTypes);
}

} // namespace quillmere
