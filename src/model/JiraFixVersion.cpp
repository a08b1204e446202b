/*
 * Converts a project version between JSON and a struct. Only id and name are required, so a short
 * reference and a full version record both decode.
 */
#include "JiraFixVersion.h"

#include "JsonWriter.h"

namespace quillmere {

JiraFixVersion JiraFixVersion::fromJson(const JsonReader &json)
{
    // The version's own id is text but projectId is a number, so the two need different decoders.
    return {
        .id = json.decode<QString>("id"),
        .name = json.decode<QString>("name"),
        .description = json.decodeIfPresent<QString>("description"),
        .archived = json.decodeIfPresent<bool>("archived"),
        .released = json.decodeIfPresent<bool>("released"),
        .releaseDate = json.decodeIfPresent<QString>("releaseDate"),
        .startDate = json.decodeIfPresent<QString>("startDate"),
        .projectId = json.decodeIfPresent<qint64>("projectId"),
    };
}

QJsonValue JiraFixVersion::toJson() const
{
    // Absent flags are left out rather than written as false, which keeps "not stated" apart from
    // "not released".
    return JsonObjectWriter()
        .set("id", id)
        .set("name", name)
        .setIfPresent("description", description)
        .setIfPresent("archived", archived)
        .setIfPresent("released", released)
        .setIfPresent("releaseDate", releaseDate)
        .setIfPresent("startDate", startDate)
        .setIfPresent("projectId", projectId);
}

} // namespace quillmere
