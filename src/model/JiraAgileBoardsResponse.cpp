/*
 * Converts one page of boards between JSON and a struct, with the same five member names in both
 * directions.
 */
#include "JiraAgileBoardsResponse.h"

#include "JsonWriter.h"

namespace quillmere {

JiraAgileBoardsResponse JiraAgileBoardsResponse::fromJson(const JsonReader &json)
{
    // All five members are required, and the boards are decoded as one list, without the per-issue
    // leniency of JiraAgileBoardIssuesResponse.
    return {
        .maxResults = json.decode<qint64>("maxResults"),
        .startAt = json.decode<qint64>("startAt"),
        .total = json.decode<qint64>("total"),
        .isLast = json.decode<bool>("isLast"),
        .values = json.decode<QList<JiraAgileBoard>>("values"),
    };
}

QJsonValue JiraAgileBoardsResponse::toJson() const
{
    return JsonObjectWriter()
        .set("maxResults", maxResults)
        .set("startAt", startAt)
        .set("total", total)
        .set("isLast", isLast)
        .set("values", values);
}

} // namespace quillmere
