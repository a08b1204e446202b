/*
 * Converts a priority to and from JSON: id and name are required, and the remaining texts stay
 * absent when not sent, so writing omits them again instead of sending empty strings.
 */
#include "JiraPriority.h"

#include "JsonWriter.h"

namespace quillmere {

JiraPriority JiraPriority::fromJson(const JsonReader &json)
{
    return {
        .id = json.decode<QString>("id"),
        .name = json.decode<QString>("name"),
        .description = json.decodeIfPresent<QString>("description"),
        .iconUrl = json.decodeIfPresent<QString>("iconUrl"),
        .statusColor = json.decodeIfPresent<QString>("statusColor"),
    };
}

QJsonValue JiraPriority::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .set("name", name)
        .setIfPresent("description", description)
        .setIfPresent("iconUrl", iconUrl)
        .setIfPresent("statusColor", statusColor);
}

} // namespace quillmere
