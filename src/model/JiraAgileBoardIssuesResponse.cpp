#include "JiraAgileBoardIssuesResponse.h"

#include "JsonWriter.h"

namespace quillmere {

JiraAgileBoardIssuesResponse JiraAgileBoardIssuesResponse::fromJson(const JsonReader &json)
{
    return {
        .maxResults = json.decode<qint64>("maxResults"),
        .startAt = json.decode<qint64>("startAt"),
        .total = json.decode<qint64>("total"),
        .issues = json.decode<QList<JiraIssue>>("issues"),
    };
}

QJsonValue JiraAgileBoardIssuesResponse::toJson() const
{
    return JsonObjectWriter()
        .set("maxResults", maxResults)
        .set("startAt", startAt)
        .set("total", total)
        .set("issues", issues);
}

} // namespace quillmere
