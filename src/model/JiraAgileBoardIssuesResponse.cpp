/*
 * Turns one page of board issues into a struct and back. The page numbers are required, while the
 * issues are decoded leniently: each goes through a decoder the caller may supply, and those that
 * fail are noted beside the page instead of ending it.
 */
#include "JiraAgileBoardIssuesResponse.h"

#include "JsonWriter.h"

namespace quillmere {

JiraAgileBoardIssuesResponse JiraAgileBoardIssuesResponse::fromJson(const JsonReader &json)
{
    return fromJson(json, [](const JsonReader &issue) { return issue.decode<JiraIssue>(); });
}

JiraAgileBoardIssuesResponse JiraAgileBoardIssuesResponse::fromJson(const JsonReader &json,
                                                                    IssueDecoder decodeIssue)
{
    JiraAgileBoardIssuesResponse page {
        .maxResults = json.decode<qint64>("maxResults"),
        .startAt = json.decode<qint64>("startAt"),
        .total = json.decode<qint64>("total"),
    };
    // The call also fills page.undecodableIssues through its second argument, so page has to exist
    // before the issues are decoded.
    page.issues = decodeIssuesLeavingOutFailures(json.member("issues"), page.undecodableIssues, decodeIssue);
    return page;
}

QJsonValue JiraAgileBoardIssuesResponse::toJson() const
{
    // undecodableIssues is not written, so a page written and read again loses its notes on failed
    // issues.
    return JsonObjectWriter()
        .set("maxResults", maxResults)
        .set("startAt", startAt)
        .set("total", total)
        .set("issues", issues);
}

} // namespace quillmere
