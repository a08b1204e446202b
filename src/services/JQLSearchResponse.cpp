/*
 * Decodes one page of search results; the overload without a decoder passes the other one that
 * reads each issue as a JiraIssue.
 */
#include "JQLSearchResponse.h"

namespace quillmere {

JQLSearchResponse JQLSearchResponse::fromJson(const JsonReader &json)
{
    return fromJson(json, [](const JsonReader &issue) { return issue.decode<JiraIssue>(); });
}

JQLSearchResponse JQLSearchResponse::fromJson(const JsonReader &json, IssueDecoder decodeIssue)
{
    JQLSearchResponse page;
    // Returns the issues that decoded and notes the others through the second argument.
    page.issues = decodeIssuesLeavingOutFailures(json.member("issues"), page.undecodableIssues, decodeIssue);
    page.nextPageToken = json.decodeIfPresent<QString>("nextPageToken");
    page.isLast = json.decodeIfPresent<bool>("isLast");
    return page;
}

} // namespace quillmere
