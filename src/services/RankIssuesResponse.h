#pragma once

#include "JsonReader.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// The answer of a rank that did not fully succeed (HTTP 207): one entry per issue asked for.
struct RankIssuesResponse
{
    struct Entry
    {
        std::optional<qint64> issueId;
        std::optional<QString> issueKey;
        std::optional<qint64> status;
        QList<QString> errors;

        static Entry fromJson(const JsonReader &json);
    };

    QList<Entry> entries;

    static RankIssuesResponse fromJson(const JsonReader &json);
};

} // namespace quillmere
