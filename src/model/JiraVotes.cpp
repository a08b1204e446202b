/*
 * Converts an issue's vote count and the flag telling whether the user has voted, both required,
 * to and from JSON.
 */
#include "JiraVotes.h"

#include "JsonWriter.h"

namespace quillmere {

JiraVotes JiraVotes::fromJson(const JsonReader &json)
{
    return {.votes = json.decode<qint64>("votes"), .hasVoted = json.decode<bool>("hasVoted")};
}

QJsonValue JiraVotes::toJson() const
{
    return JsonObjectWriter().set("votes", votes).set("hasVoted", hasVoted);
}

} // namespace quillmere
