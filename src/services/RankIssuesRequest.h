#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// Body of ranking issues on the agile API. Exactly one of the two neighbours is set; the other
// is left out of the JSON, never written as null.
struct RankIssuesRequest
{
    QList<QString> issues;
    std::optional<QString> rankBeforeIssue;
    std::optional<QString> rankAfterIssue;

    static RankIssuesRequest fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
