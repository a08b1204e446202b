/*
 * Converts a sprint to and from JSON, requiring its id and name and carrying the rest as optional
 * values.
 */
#include "JiraSprint.h"

#include "JsonWriter.h"

namespace quillmere {

JiraSprint JiraSprint::fromJson(const JsonReader &json)
{
    // The id is read as a number, unlike the text ids of issues, statuses and projects. The three
    // dates are copied as text without parsing, so a malformed date does not stop the sprint from
    // reading.
    return {
        .id = json.decode<qint64>("id"),
        .name = json.decode<QString>("name"),
        .state = json.decodeIfPresent<QString>("state"),
        .boardId = json.decodeIfPresent<qint64>("boardId"),
        .goal = json.decodeIfPresent<QString>("goal"),
        .startDate = json.decodeIfPresent<QString>("startDate"),
        .endDate = json.decodeIfPresent<QString>("endDate"),
        .completeDate = json.decodeIfPresent<QString>("completeDate"),
    };
}

QJsonValue JiraSprint::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .set("name", name)
        .setIfPresent("state", state)
        .setIfPresent("boardId", boardId)
        .setIfPresent("goal", goal)
        .setIfPresent("startDate", startDate)
        .setIfPresent("endDate", endDate)
        .setIfPresent("completeDate", completeDate);
}

} // namespace quillmere
