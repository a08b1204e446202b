#pragma once

#include "JsonReader.h"

#include <QMap>
#include <QString>

#include <optional>

namespace quillmere {

// The answer of an archive: how many issues were archived and, per kind of refusal, why not.
struct ArchiveIssuesResponse
{
    struct ArchiveErrors
    {
        struct Entry
        {
            std::optional<QString> message;

            static Entry fromJson(const JsonReader &json);
        };

        // Keyed by the kind of refusal ("issuesNotFound", "issueIsSubtask" …). An "errors" value
        // of any other shape leaves this empty rather than failing the answer.
        QMap<QString, Entry> entries;

        static ArchiveErrors fromJson(const JsonReader &json);
    };

    std::optional<qint64> numberOfIssuesUpdated;
    std::optional<ArchiveErrors> errors;

    static ArchiveIssuesResponse fromJson(const JsonReader &json);
};

} // namespace quillmere
