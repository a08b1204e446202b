#pragma once

#include "JsonReader.h"

#include <QJsonValue>

namespace quillmere {

// An issue's vote count and whether the signed-in user voted.
struct JiraVotes
{
    qint64 votes = 0;
    bool hasVoted = false;

    static JiraVotes fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraVotes &) const = default;
};

} // namespace quillmere
