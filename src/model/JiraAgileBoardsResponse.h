#pragma once

#include "JiraAgileBoard.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>

namespace quillmere {

// One page of the agile API's board list.
struct JiraAgileBoardsResponse
{
    qint64 maxResults = 0;
    qint64 startAt = 0;
    qint64 total = 0;
    bool isLast = false;
    QList<JiraAgileBoard> values;

    static JiraAgileBoardsResponse fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
