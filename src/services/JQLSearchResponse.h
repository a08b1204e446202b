#pragma once

#include "BoardIssueDecoding.h"
#include "JiraIssue.h"
#include "JsonReader.h"
#include "UndecodableIssue.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// One page of the platform API's JQL search. An issue that does not decode is left out of
// `issues` and noted in `undecodableIssues`.
struct JQLSearchResponse
{
    QList<JiraIssue> issues;
    QList<UndecodableIssue> undecodableIssues;
    std::optional<QString> nextPageToken; // absent on the last page
    std::optional<bool> isLast;

    static JQLSearchResponse fromJson(const JsonReader &json);
    static JQLSearchResponse fromJson(const JsonReader &json, IssueDecoder decodeIssue);
};

} // namespace quillmere
