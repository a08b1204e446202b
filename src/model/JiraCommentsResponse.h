#pragma once

#include "JiraComment.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>

namespace quillmere {

// One page of an issue's comments; the comment service pages on by `startAt` and `total`.
struct JiraCommentsResponse
{
    qint64 startAt = 0;
    qint64 maxResults = 0;
    qint64 total = 0;
    QList<JiraComment> comments;

    static JiraCommentsResponse fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
