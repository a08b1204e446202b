#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// An issue type: of an issue, of a project, of the create form. The board keeps a set of the
// types it has seen, so two types that differ in any field are distinct.
struct JiraIssueType
{
    QString id;
    QString name;
    std::optional<QString> description;
    std::optional<QString> iconUrl;
    bool subtask = false;
    std::optional<qint64> avatarId;
    std::optional<qint64> hierarchyLevel;

    static JiraIssueType fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraIssueType &) const = default;
};

size_t qHash(const JiraIssueType &type, size_t seed = 0);

} // namespace quillmere
