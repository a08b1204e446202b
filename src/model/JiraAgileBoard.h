#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// An agile board of the site; the board service also makes one up when the agile API
// cannot be used.
struct JiraAgileBoard
{
    // The project the board belongs to; every member is optional.
    struct BoardLocation
    {
        std::optional<qint64> projectId;
        std::optional<QString> projectKey;
        std::optional<QString> projectName;
        std::optional<QString> displayName;
        std::optional<QString> avatarURI;

        static BoardLocation fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const BoardLocation &) const = default;
    };

    qint64 id = 0;
    QString name;
    QString type; // "kanban", "scrum", … as the service writes it
    std::optional<BoardLocation> location;

    static JiraAgileBoard fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraAgileBoard &) const = default;
};

} // namespace quillmere
