#include "JQLSearchResponse.h"

namespace quillmere {

JQLSearchResponse JQLSearchResponse::fromJson(const JsonReader &json)
{
    JQLSearchResponse page;
    page.issues = decodeIssuesLeavingOutFailures(json.member("issues"), page.undecodableIssues);
    page.nextPageToken = json.decodeIfPresent<QString>("nextPageToken");
    page.isLast = json.decodeIfPresent<bool>("isLast");
    return page;
}

} // namespace quillmere
