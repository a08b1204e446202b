#pragma once

#include "BoardIssueDecoding.h"
#include "JiraIssue.h"
#include "JsonReader.h"
#include "UndecodableIssue.h"

#include <QJsonValue>
#include <QList>

namespace quillmere {

// One page of a board's issues from the agile API. An issue that does not decode is left out of
// `issues` and noted in `undecodableIssues`; a page of another shape fails.
struct JiraAgileBoardIssuesResponse
{
    qint64 maxResults = 0;
    qint64 startAt = 0;
    qint64 total = 0;
    QList<JiraIssue> issues;
    QList<UndecodableIssue> undecodableIssues; // never coded as JSON

    static JiraAgileBoardIssuesResponse fromJson(const JsonReader &json);
    static JiraAgileBoardIssuesResponse fromJson(const JsonReader &json, IssueDecoder decodeIssue);
    QJsonValue toJson() const;
};

} // namespace quillmere
