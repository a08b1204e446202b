#pragma once

#include "JiraProject.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>

#include <optional>

namespace quillmere {

// The project list. The service answers with a page object or with a bare array of
// projects; both are read, and an absent `values` means no projects.
struct JiraProjectsResponse
{
    std::optional<qint64> startAt;
    std::optional<qint64> maxResults;
    std::optional<qint64> total;
    std::optional<QList<JiraProject>> values;

    static JiraProjectsResponse fromJson(const JsonReader &json);
    // Always an object, even when the list came as a bare array.
    QJsonValue toJson() const;
};

} // namespace quillmere
