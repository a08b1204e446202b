/*
 * Converts the comment page found inside an issue's fields, where every member is optional, so an
 * empty object is a valid page and is written back as one.
 */
#include "JiraCommentContainer.h"

#include "JsonWriter.h"

namespace quillmere {

JiraCommentContainer JiraCommentContainer::fromJson(const JsonReader &json)
{
    return {
        .comments = json.decodeIfPresent<QList<JiraComment>>("comments"),
        .maxResults = json.decodeIfPresent<qint64>("maxResults"),
        .total = json.decodeIfPresent<qint64>("total"),
        .startAt = json.decodeIfPresent<qint64>("startAt"),
    };
}

QJsonValue JiraCommentContainer::toJson() const
{
    // An empty list of comments is still written as a list; only an absent one is left out.
    return JsonObjectWriter()
        .setIfPresent("comments", comments)
        .setIfPresent("maxResults", maxResults)
        .setIfPresent("total", total)
        .setIfPresent("startAt", startAt);
}

} // namespace quillmere
