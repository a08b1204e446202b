/*
 * Converts the body of a rank request from and to JSON.
 */
#include "RankIssuesRequest.h"

#include "JsonWriter.h"

namespace quillmere {

RankIssuesRequest RankIssuesRequest::fromJson(const JsonReader &json)
{
    // Filled by position: the two neighbours have the same type, so swapping them would compile
    // and reverse the ranking.
    return {json.decode<QList<QString>>("issues"), json.decodeIfPresent<QString>("rankBeforeIssue"),
            json.decodeIfPresent<QString>("rankAfterIssue")};
}

QJsonValue RankIssuesRequest::toJson() const
{
    return JsonObjectWriter()
        .set("issues", issues)
        .setIfPresent("rankBeforeIssue", rankBeforeIssue)
        .setIfPresent("rankAfterIssue", rankAfterIssue);
}

} // namespace quillmere
