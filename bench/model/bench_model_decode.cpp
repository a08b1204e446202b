// Decoding a board of 2,000 issues: how much the model adds to Qt's own JSON parsing, whole and
// as the board keeps them.
#include "JiraAgileBoardIssuesResponse.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillmere;

namespace {

// How many copies of one sample issue go into the page. The same number fills "maxResults" and
// "total", and measure() compares it with the length of both decoded lists, so changing it here
// keeps the page and the check in step.
constexpr int issueCount = 2000;
// Must be at least 1, since median() reads an element of the list of times. An odd number gives
// the sorted times a true middle one: of 15, the eighth, with seven on either side.
constexpr int runs = 15;

// The issue of the agile API's published example page (with the members the live service always
// sends: a summary, comment and worklog pages, "updated" as text), with a rich description and a
// few custom fields.
const char *const exampleIssue = R"({
  "expand": "", "id": "10001", "key": "HSP-1", "self": "https://your-domain.atlassian.net/rest/agile/1.0/board/92/issue/10001",
  "fields": {
    "summary": "Offline edits are replayed in order after reconnecting",
    "flagged": true,
    "sprint": {"id": 37, "self": "https://your-domain.atlassian.net/rest/agile/1.0/sprint/13", "state": "future", "name": "sprint 2", "goal": "sprint 2 goal"},
    "closedSprints": [{"id": 37, "self": "https://your-domain.atlassian.net/rest/agile/1.0/sprint/23", "state": "closed", "name": "sprint 1", "startDate": "2015-04-11T15:22:00.000+10:00", "endDate": "2015-04-20T01:22:00.000+10:00", "completeDate": "2015-04-20T11:04:00.000+10:00", "goal": "sprint 1 goal"}],
    "description": {"version": 1, "type": "doc", "content": [
      {"type": "heading", "attrs": {"level": 2}, "content": [{"type": "text", "text": "Behaviour"}]},
      {"type": "paragraph", "content": [
        {"type": "text", "text": "While the device is offline every change is written to a "},
        {"type": "text", "text": "local queue", "marks": [{"type": "strong"}]},
        {"type": "text", "text": " and replayed "},
        {"type": "text", "text": "in order", "marks": [{"type": "em"}]},
        {"type": "text", "text": " through "},
        {"type": "text", "text": "POST /sync/ops", "marks": [{"type": "code"}]},
        {"type": "text", "text": ". See "},
        {"type": "text", "text": "the protocol", "marks": [{"type": "link", "attrs": {"href": "https://acme.example.test/wiki/4207"}}]},
        {"type": "text", "text": ", and ask "},
        {"type": "mention", "attrs": {"id": "5b10a2844c20165700ede21g", "text": "@Mia Krystof", "accessLevel": ""}},
        {"type": "text", "text": "."}
      ]},
      {"type": "bulletList", "content": [
        {"type": "listItem", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Edits keep their order"}]}]},
        {"type": "listItem", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Conflicts show a banner"}]}]},
        {"type": "listItem", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Nothing is lost on a crash"}]}]}
      ]},
      {"type": "mediaSingle", "attrs": {"layout": "center", "width": 66.67}, "content": [
        {"type": "media", "attrs": {"id": "10200", "type": "file", "collection": "", "width": 640, "height": 480}}
      ]},
      {"type": "codeBlock", "attrs": {"language": "json"}, "content": [{"type": "text", "text": "{\"op\": \"rename\", \"list\": 42}"}]}
    ]},
    "project": {"avatarUrls": {"16x16": "https://your-domain.atlassian.net/secure/projectavatar?size=xsmall&pid=10000", "24x24": "https://your-domain.atlassian.net/secure/projectavatar?size=small&pid=10000", "32x32": "https://your-domain.atlassian.net/secure/projectavatar?size=medium&pid=10000", "48x48": "https://your-domain.atlassian.net/secure/projectavatar?size=large&pid=10000"},
                "id": "10000", "insight": {"lastIssueUpdateTime": "2021-04-22T05:37:05.000+0000", "totalIssueCount": 100}, "key": "EX", "name": "Example",
                "projectCategory": {"description": "First Project Category", "id": "10000", "name": "FIRST", "self": "https://your-domain.atlassian.net/rest/api/3/projectCategory/10000"},
                "self": "https://your-domain.atlassian.net/rest/api/3/project/EX", "simplified": false, "style": "classic"},
    "comment": {"maxResults": 1, "total": 1, "startAt": 0, "comments": [
      {"author": {"accountId": "5b10a2844c20165700ede21g", "active": false, "displayName": "Mia Krystof", "self": "https://your-domain.atlassian.net/rest/api/3/user?accountId=5b10a2844c20165700ede21g"},
       "body": {"type": "doc", "version": 1, "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Lorem ipsum dolor sit amet, consectetur adipiscing elit. Pellentesque eget venenatis elit. Duis eu justo eget augue iaculis fermentum. Sed semper quam laoreet nisi egestas at posuere augue semper."}]}]},
       "created": "2021-01-17T12:34:00.000+0000", "id": "10000", "self": "https://your-domain.atlassian.net/rest/api/3/issue/10010/comment/10000",
       "updateAuthor": {"accountId": "5b10a2844c20165700ede21g", "active": false, "displayName": "Mia Krystof", "self": "https://your-domain.atlassian.net/rest/api/3/user?accountId=5b10a2844c20165700ede21g"},
       "updated": "2021-01-18T23:45:00.000+0000", "visibility": {"identifier": "Administrators", "type": "role", "value": "Administrators"}}]},
    "epic": {"id": 37, "self": "https://your-domain.atlassian.net/rest/agile/1.0/epic/23", "name": "epic 1", "summary": "epic 1 summary", "color": {"key": "color_4"}, "done": true},
    "worklog": {"startAt": 0, "maxResults": 20, "total": 1, "worklogs": [
      {"author": {"accountId": "5b10a2844c20165700ede21g", "active": false, "displayName": "Mia Krystof", "self": "https://your-domain.atlassian.net/rest/api/3/user?accountId=5b10a2844c20165700ede21g"},
       "comment": {"type": "doc", "version": 1, "content": [{"type": "paragraph", "content": [{"type": "text", "text": "I did some work here."}]}]},
       "id": "100028", "issueId": "10002", "self": "https://your-domain.atlassian.net/rest/api/3/issue/10010/worklog/10000", "started": "2021-01-17T12:34:00.000+0000", "timeSpent": "3h 20m", "timeSpentSeconds": 12000,
       "updateAuthor": {"accountId": "5b10a2844c20165700ede21g", "active": false, "displayName": "Mia Krystof", "self": "https://your-domain.atlassian.net/rest/api/3/user?accountId=5b10a2844c20165700ede21g"},
       "updated": "2021-01-18T23:45:00.000+0000", "visibility": {"identifier": "276f955c-63d7-42c8-9520-92d01dca0625", "type": "group", "value": "jira-developers"}}]},
    "updated": "2021-01-18T23:45:00.000+0000",
    "timetracking": {"originalEstimate": "10m", "originalEstimateSeconds": 600, "remainingEstimate": "3m", "remainingEstimateSeconds": 200, "timeSpent": "6m", "timeSpentSeconds": 400},
    "customfield_10016": 5,
    "customfield_10019": "0|i0001b:",
    "customfield_10020": [{"id": 37, "name": "Sprint 6", "state": "active", "boardId": 2, "goal": "Offline first", "startDate": "2026-11-11T08:00:00.000Z", "endDate": "2026-11-25T08:00:00.000Z"}],
    "customfield_10021": null,
    "customfield_10040": {"self": "https://acme.example.test/rest/api/3/customFieldOption/10100", "value": "Squad Lantern", "id": "10100"},
    "customfield_10041": [{"self": "https://acme.example.test/rest/api/3/customFieldOption/10110", "value": "iOS", "id": "10110"}, {"self": "https://acme.example.test/rest/api/3/customFieldOption/10111", "value": "Android", "id": "10111"}],
    "customfield_10045": "Queued edits now survive a restart."
  }
})";

// An issue as a live board sends it, every field the client reads filled in.
const char *const fullIssue = R"({
  "expand": "operations,versionedRepresentations,editmeta,changelog,renderedFields",
  "id": "10001", "key": "ORB-1", "self": "https://acme.example.test/rest/agile/1.0/issue/10001",
  "fields": {
    "summary": "Offline edits are replayed in order after reconnecting",
    "description": {"version": 1, "type": "doc", "content": [
      {"type": "heading", "attrs": {"level": 2}, "content": [{"type": "text", "text": "Behaviour"}]},
      {"type": "paragraph", "content": [
        {"type": "text", "text": "While the device is offline every change is written to a "},
        {"type": "text", "text": "local queue", "marks": [{"type": "strong"}]},
        {"type": "text", "text": " and replayed "},
        {"type": "text", "text": "in order", "marks": [{"type": "em"}]},
        {"type": "text", "text": " through "},
        {"type": "text", "text": "POST /sync/ops", "marks": [{"type": "code"}]},
        {"type": "text", "text": ". See "},
        {"type": "text", "text": "the protocol", "marks": [{"type": "link", "attrs": {"href": "https://acme.example.test/wiki/4207"}}]},
        {"type": "text", "text": ", and ask "},
        {"type": "mention", "attrs": {"id": "5b10a2844c20165700ede21g", "text": "@Mia Krystof", "accessLevel": ""}},
        {"type": "text", "text": "."}
      ]},
      {"type": "bulletList", "content": [
        {"type": "listItem", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Edits keep their order"}]}]},
        {"type": "listItem", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Conflicts show a banner"}]}]},
        {"type": "listItem", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Nothing is lost on a crash"}]}]}
      ]},
      {"type": "mediaSingle", "attrs": {"layout": "center", "width": 66.67}, "content": [
        {"type": "media", "attrs": {"id": "10200", "type": "file", "collection": "", "width": 640, "height": 480}}
      ]},
      {"type": "codeBlock", "attrs": {"language": "json"}, "content": [{"type": "text", "text": "{\"op\": \"rename\", \"list\": 42}"}]}
    ]},
    "status": {"self": "https://acme.example.test/rest/api/3/status/10001", "description": "", "iconUrl": "https://acme.example.test/icons/statuses/inprogress.png", "name": "In Progress", "id": "10001",
               "statusCategory": {"self": "https://acme.example.test/rest/api/3/statuscategory/4", "id": 4, "key": "indeterminate", "colorName": "yellow", "name": "In Progress"}},
    "issuetype": {"self": "https://acme.example.test/rest/api/3/issuetype/10001", "id": "10001", "description": "A user story.", "iconUrl": "https://acme.example.test/icons/issuetypes/story.png", "name": "Story", "subtask": false, "avatarId": 10315, "hierarchyLevel": 0},
    "priority": {"self": "https://acme.example.test/rest/api/3/priority/3", "iconUrl": "https://acme.example.test/icons/priorities/medium.png", "name": "Medium", "id": "3"},
    "assignee": {"self": "https://acme.example.test/rest/api/3/user?accountId=5b10a2844c20165700ede21g", "accountId": "5b10a2844c20165700ede21g", "emailAddress": "mia@example.test",
                 "avatarUrls": {"48x48": "https://acme.example.test/avatars/mia-48.png", "24x24": "https://acme.example.test/avatars/mia-24.png", "16x16": "https://acme.example.test/avatars/mia-16.png", "32x32": "https://acme.example.test/avatars/mia-32.png"},
                 "displayName": "Mia Krystof", "active": true, "timeZone": "Europe/Berlin", "accountType": "atlassian"},
    "reporter": {"self": "https://acme.example.test/rest/api/3/user?accountId=5b10a2844c20165700ede21h", "accountId": "5b10a2844c20165700ede21h",
                 "avatarUrls": {"48x48": "https://acme.example.test/avatars/dev-48.png", "24x24": "https://acme.example.test/avatars/dev-24.png", "16x16": "https://acme.example.test/avatars/dev-16.png", "32x32": "https://acme.example.test/avatars/dev-32.png"},
                 "displayName": "Dev Raghunathan", "active": true, "timeZone": "Asia/Kolkata", "accountType": "atlassian"},
    "project": {"self": "https://acme.example.test/rest/api/3/project/10000", "id": "10000", "key": "ORB", "name": "Orbelle App", "projectTypeKey": "software", "simplified": false,
                "avatarUrls": {"48x48": "https://acme.example.test/avatars/orb-48.png", "24x24": "https://acme.example.test/avatars/orb-24.png", "16x16": "https://acme.example.test/avatars/orb-16.png", "32x32": "https://acme.example.test/avatars/orb-32.png"}},
    "created": "2026-11-03T09:12:44.123+0000", "updated": "2026-11-18T16:40:02.511+0000", "duedate": "2026-12-01", "resolutiondate": null, "resolution": null,
    "labels": ["offline", "sync"], "fixVersions": [{"self": "https://acme.example.test/rest/api/3/version/10010", "id": "10010", "name": "2.4", "archived": false, "released": false}],
    "components": [{"self": "https://acme.example.test/rest/api/3/component/10020", "id": "10020", "name": "Sync"}],
    "watches": {"self": "https://acme.example.test/rest/api/3/issue/ORB-1/watchers", "watchCount": 2, "isWatching": true},
    "votes": {"self": "https://acme.example.test/rest/api/3/issue/ORB-1/votes", "votes": 0, "hasVoted": false},
    "timetracking": {"originalEstimate": "10m", "originalEstimateSeconds": 600, "remainingEstimate": "3m", "remainingEstimateSeconds": 200, "timeSpent": "6m", "timeSpentSeconds": 400},
    "flagged": false,
    "sprint": {"id": 37, "self": "https://acme.example.test/rest/agile/1.0/sprint/37", "state": "active", "name": "Sprint 6", "startDate": "2026-11-11T08:00:00.000Z", "endDate": "2026-11-25T08:00:00.000Z", "originBoardId": 2, "goal": "Offline first"},
    "epic": {"id": 37, "key": "ORB-2", "self": "https://acme.example.test/rest/agile/1.0/epic/37", "name": "Offline", "summary": "Offline support", "color": {"key": "color_4"}, "done": false},
    "parent": {"id": "10002", "key": "ORB-2", "self": "https://acme.example.test/rest/api/3/issue/10002",
               "fields": {"summary": "Offline support", "status": {"self": "https://acme.example.test/rest/api/3/status/10001", "description": "", "iconUrl": "https://acme.example.test/icons/statuses/inprogress.png", "name": "In Progress", "id": "10001"},
                          "issuetype": {"self": "https://acme.example.test/rest/api/3/issuetype/10000", "id": "10000", "description": "An epic.", "iconUrl": "https://acme.example.test/icons/issuetypes/epic.png", "name": "Epic", "subtask": false, "hierarchyLevel": 1}}},
    "worklog": {"startAt": 0, "maxResults": 20, "total": 1, "worklogs": [
      {"self": "https://acme.example.test/rest/api/3/issue/10001/worklog/100028", "id": "100028", "issueId": "10001", "comment": "Pairing on the queue.",
       "author": {"accountId": "5b10a2844c20165700ede21g", "displayName": "Mia Krystof", "active": true},
       "started": "2026-11-17T12:34:00.000+0000", "timeSpent": "6m", "timeSpentSeconds": 360}]},
    "customfield_10016": 5,
    "customfield_10019": "0|i0001b:",
    "customfield_10020": [{"id": 37, "name": "Sprint 6", "state": "active", "boardId": 2, "goal": "Offline first", "startDate": "2026-11-11T08:00:00.000Z", "endDate": "2026-11-25T08:00:00.000Z"}],
    "customfield_10021": null,
    "customfield_10040": {"self": "https://acme.example.test/rest/api/3/customFieldOption/10100", "value": "Squad Lantern", "id": "10100"},
    "customfield_10041": [{"self": "https://acme.example.test/rest/api/3/customFieldOption/10110", "value": "iOS", "id": "10110"}, {"self": "https://acme.example.test/rest/api/3/customFieldOption/10111", "value": "Android", "id": "10111"}],
    "customfield_10045": "Queued edits now survive a restart."
  }
})";

// Builds the JSON text of one whole board page by parsing a single sample issue, repeating it with
// a new id and key, and wrapping the list in the page's paging members. measure() calls it before
// a timer starts, so the cost of building the page is in none of the printed times.
QByteArray boardPage(const char *issueJson)
{
    // Text that is not valid JSON gives an empty object here, not an error. The page would then
    // still hold 2,000 issues, but with nothing in them except the id and key set below, and the
    // size in MB that measure() prints would be far smaller.
    const QJsonObject issue = QJsonDocument::fromJson(issueJson).object();
    QJsonArray issues;
    for (int i = 0; i < issueCount; ++i) {
        // QJsonObject shares its data until it is written to, so the inserts below change this
        // copy and leave the parsed sample as it was for the next turn.
        QJsonObject copy = issue;
        // Replaces the sample's own id, as a string like the one it stands in for. The first issue
        // gets "10001" and the last, with i at 1999, gets "12000".
        copy.insert(u"id", QString::number(10001 + i));
        // Also replaces the key of a sample from another project: "HSP-1" becomes "ORB-1" in the
        // first copy, and the last is "ORB-2000". Everything under "fields", and the "self"
        // address, stays the same from copy to copy.
        copy.insert(u"key", QStringLiteral("ORB-%1").arg(i + 1));
        issues.append(copy);
    }
    // The page describes itself as complete: it starts at 0, and its total equals both its page
    // size and the number of issues in it.
    const QJsonObject page {{u"expand"_qs, u"schema,names"_qs},
                            {u"startAt"_qs, 0},
                            {u"maxResults"_qs, issueCount},
                            {u"total"_qs, issueCount},
                            {u"issues"_qs, issues}};
    // Compact output drops the line breaks and indentation of the samples above, so the parser
    // spends no time on them and they don't count in the printed size. QJsonObject keeps its keys
    // sorted, so members come out in key order, whatever their order in the sample.
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

// Takes the list by value, so sorting leaves the caller's list in the order of the runs. The list
// must not be empty. A single slow run hardly matters here: one of 90 ms among fourteen of 20 ms
// would lift the mean to about 24.7 ms, while the median stays at 20 ms.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    // With 15 times this is index 7, the eighth smallest. For an even number it would be the upper
    // of the two middle values, not their average.
    return times[times.size() / 2];
}

// Parses the page with QJsonDocument alone, then parses and decodes it, and prints both.
bool measure(const char *name, const char *issueJson)
{
    // Made once and never changed, so the three timings below read the very same bytes in each
    // run.
    const QByteArray data = boardPage(issueJson);

    // The two measurements take turns, so that both meet the allocator in the same state; what
    // they produce is freed after the clock stops.
    std::vector<double> parseTimes;
    // Milliseconds, like the other two lists; each list gains one entry per run.
    std::vector<double> decodeTimes;
    std::vector<double> boardTimes;
    // One run times three things in a fixed order: the bare parse, the full decode, and the decode
    // with the board's own issue function. The three results are named variables of the loop body,
    // so they live side by side until the run ends. Timing a result that is not kept would add its
    // destruction to the measured time.
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The baseline: Qt turns the bytes into its own JSON tree, and no model type is involved.
        const QJsonDocument document = QJsonDocument::fromJson(data);
        // Dividing by the floating-point 1e6 turns nanoseconds into milliseconds and keeps the
        // fraction: 12,345,678 ns becomes about 12.35 ms.
        parseTimes.push_back(timer.nsecsElapsed() / 1e6);

        // Sets the clock back to zero. Without this the decode time would also contain the parse
        // just measured.
        timer.start();
        // Starts from the raw bytes, not from the document parsed above, so this time includes
        // parsing. That is what makes it comparable with the baseline as a ratio.
        const auto page = decodeJson<JiraAgileBoardIssuesResponse>(data);
        decodeTimes.push_back(timer.nsecsElapsed() / 1e6);

        timer.start();
        // Again begins with the raw bytes, but passes decodeBoardIssue as the function for the
        // issues. The reader is a temporary that is destroyed at the end of this statement, before
        // the clock is read, so freeing it is part of the measured time.
        const auto board =
            JiraAgileBoardIssuesResponse::fromJson(JsonReader(JsonReader::parse(data)), &decodeBoardIssue);
        boardTimes.push_back(timer.nsecsElapsed() / 1e6);
        // Runs after the last clock reading, so it costs the measurements nothing. It compares
        // only the number of issues, not their contents. On a mismatch the function ends without
        // printing any figures, and the exit code of main() is the only sign.
        if (!document.isObject() || page.issues.size() != issueCount || board.issues.size() != issueCount)
            return false;
    }

    // Each median is picked from its own list, so the parse and decode figures may come from
    // different runs. The ratio below is therefore a ratio of medians, not the median of the
    // ratios per run.
    const double parse = median(parseTimes);
    const double full = median(decodeTimes);
    // MB here means a million bytes, not a mebibyte.
    std::printf("%s: board of %d issues, %.1f MB of JSON, median of %d runs\n", name, issueCount,
                data.size() / 1e6, runs);
    std::printf("  raw QJsonDocument parse:   %8.2f ms\n", parse);
    std::printf("  full parse and decode:     %8.2f ms\n", full);
    // With a parse of 20 ms and a full decode of 50 ms this prints 2.50: the model adds 30 ms, one
    // and a half times the cost of the parse. A value near 1 would mean that it adds almost
    // nothing.
    std::printf("  ratio:                     %8.2f\n", full / parse);
    // This figure also includes the parse, so it can be set directly against the two times above;
    // no ratio is printed for it.
    std::printf("  parse and decode as a board keeps them: %8.2f ms\n", median(boardTimes));
    // True means that the page decoded to the expected number of issues. No time is held against a
    // limit, so a slow decode does not make the program fail.
    return true;
}

} // namespace

// Needs no application object or event loop, because the parsing, decoding and timing are plain
// synchronous calls.
int main()
{
    // The conditional binds more loosely than &&, so it tests both results together: 0 when both
    // samples succeed, otherwise 1. If the first sample fails, the second is not measured; if only
    // the second fails, the first one's figures have already been printed.
    return measure("agile example issues", exampleIssue) && measure("fully populated issues", fullIssue) ? 0
                                                                                                         : 1;
}
