#include "JQLSearchResponse.h"

namespace quillmere {

JQLSearchResponse JQLSearchResponse::fromJson(const JsonReader &json)
{
    return {json.decode<QList<JiraIssue>>("issues"), json.decodeIfPresent<QString>("nextPageToken"),
            json.decodeIfPresent<bool>("isLast")};
}

} // namespace quillmere
