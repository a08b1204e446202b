#include "JiraProjectsResponse.h"

#include "JsonWriter.h"

namespace quillmere {

JiraProjectsResponse JiraProjectsResponse::fromJson(const JsonReader &json)
{
    // Once it is an object the page shape is final: a bad project fails the whole list.
    if (json.isObject()) {
        return {
            .startAt = json.decodeIfPresent<qint64>("startAt"),
            .maxResults = json.decodeIfPresent<qint64>("maxResults"),
            .total = json.decodeIfPresent<qint64>("total"),
            .values = json.decodeIfPresent<QList<JiraProject>>("values"),
        };
    }
    return {.values = json.decode<QList<JiraProject>>()};
}

QJsonValue JiraProjectsResponse::toJson() const
{
    return JsonObjectWriter()
        .setIfPresent("startAt", startAt)
        .setIfPresent("maxResults", maxResults)
        .setIfPresent("total", total)
        .setIfPresent("values", values);
}

} // namespace quillmere
