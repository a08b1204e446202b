#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// A version of a project: an issue's fix versions and the versions offered for choice.
// Dates stay the service's text.
struct JiraFixVersion
{
    QString id;
    QString name;
    std::optional<QString> description;
    std::optional<bool> archived;
    std::optional<bool> released;
    std::optional<QString> releaseDate;
    std::optional<QString> startDate;
    std::optional<qint64> projectId;

    static JiraFixVersion fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraFixVersion &) const = default;
};

} // namespace quillmere
