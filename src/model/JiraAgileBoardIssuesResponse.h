#pragma once

#include "JiraIssue.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>

namespace quillmere {

// One page of a board's issues from the agile API. One issue that does not decode fails the page.
struct JiraAgileBoardIssuesResponse
{
    qint64 maxResults = 0;
    qint64 startAt = 0;
    qint64 total = 0;
    QList<JiraIssue> issues;

    static JiraAgileBoardIssuesResponse fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
