/*
 * Converts a page of comments between JSON and a struct. Unlike JiraCommentContainer, it requires
 * the page numbers and the list itself.
 */
#include "JiraCommentsResponse.h"

#include "JsonWriter.h"

namespace quillmere {

JiraCommentsResponse JiraCommentsResponse::fromJson(const JsonReader &json)
{
    return {
        .startAt = json.decode<qint64>("startAt"),
        .maxResults = json.decode<qint64>("maxResults"),
        .total = json.decode<qint64>("total"),
        .comments = json.decode<QList<JiraComment>>("comments"),
    };
}

QJsonValue JiraCommentsResponse::toJson() const
{
    // The numbers are written even when they are 0, so the result can be read back by fromJson.
    return JsonObjectWriter()
        .set("startAt", startAt)
        .set("maxResults", maxResults)
        .set("total", total)
        .set("comments", comments);
}

} // namespace quillmere
