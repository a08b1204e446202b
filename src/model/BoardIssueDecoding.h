#pragma once

#include "JiraIssue.h"
#include "JsonReader.h"
#include "UndecodableIssue.h"

#include <QList>

namespace quillmere {

// How one issue of a page is read: whole (JiraIssue::fromJson), or as a board keeps it.
using IssueDecoder = JiraIssue (*)(const JsonReader &json);

// decodeIssuesLeavingOutFailures, each issue read by `decode`.
QList<JiraIssue> decodeIssuesLeavingOutFailures(const JsonReader &issues,
                                                QList<UndecodableIssue> &undecodable, IssueDecoder decode);

// What a board keeps of an issue: what its cards, lanes and filters read, and every other field
// raw for the fields a card may be set to show. The description, comments, worklog,
// attachments, links, sub-tasks and project are left out, and so are the typed copies of the
// fields that stay raw (reporter, creator, components, …): the issue detail fetches the issue
// whole.
JiraIssue decodeBoardIssue(const JsonReader &json);

// What a board keeps of an issue read whole, as decodeBoardIssue keeps it of a page; the issue
// whole when it cannot be written out.
JiraIssue keepForBoard(JiraIssue issue);

// `reread`, an issue read by itself (the platform API's read, which leaves out the agile fields:
// epic, sprint, closedSprints, flagged), with those of `held`, the board's read of it, that it
// does not carry.
JiraIssue keepBoardOnlyFields(JiraIssue reread, const JiraIssue &held);

} // namespace quillmere
