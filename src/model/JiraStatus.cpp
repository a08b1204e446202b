/*
 * Converts a workflow status and its category to and from JSON. A status reads without a category,
 * but a category that is sent has to carry its id and key.
 */
#include "JiraStatus.h"

#include "JsonWriter.h"

namespace quillmere {

JiraStatus::StatusCategory JiraStatus::StatusCategory::fromJson(const JsonReader &json)
{
    // The category's id is a number while the status's own id is text. The key is required because
    // the display logic tests it, so code must not fall back on the name, which may be absent.
    return {
        .id = json.decode<qint64>("id"),
        .key = json.decode<QString>("key"),
        .name = json.decodeIfPresent<QString>("name"),
        .colorName = json.decodeIfPresent<QString>("colorName"),
    };
}

QJsonValue JiraStatus::StatusCategory::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .set("key", key)
        .setIfPresent("name", name)
        .setIfPresent("colorName", colorName);
}

JiraStatus JiraStatus::fromJson(const JsonReader &json)
{
    return {
        .id = json.decode<QString>("id"),
        .name = json.decode<QString>("name"),
        .description = json.decodeIfPresent<QString>("description"),
        .iconUrl = json.decodeIfPresent<QString>("iconUrl"),
        .statusCategory = json.decodeIfPresent<StatusCategory>("statusCategory"),
    };
}

QJsonValue JiraStatus::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .set("name", name)
        .setIfPresent("description", description)
        .setIfPresent("iconUrl", iconUrl)
        .setIfPresent("statusCategory", statusCategory);
}

} // namespace quillmere
