/*
 * Converts the watch record to and from JSON; both members are required, so a missing or null one
 * throws.
 */
#include "JiraWatches.h"

#include "JsonWriter.h"

namespace quillmere {

JiraWatches JiraWatches::fromJson(const JsonReader &json)
{
    return {.watchCount = json.decode<qint64>("watchCount"), .isWatching = json.decode<bool>("isWatching")};
}

QJsonValue JiraWatches::toJson() const
{
    return JsonObjectWriter().set("watchCount", watchCount).set("isWatching", isWatching);
}

} // namespace quillmere
