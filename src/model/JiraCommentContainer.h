#pragma once

#include "JiraComment.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>

#include <optional>

namespace quillmere {

// The page of comments embedded in an issue's fields.
struct JiraCommentContainer
{
    std::optional<QList<JiraComment>> comments;
    std::optional<qint64> maxResults;
    std::optional<qint64> total;
    std::optional<qint64> startAt;

    static JiraCommentContainer fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraCommentContainer &) const = default;
};

} // namespace quillmere
