#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// A workflow status: of an issue, the target of a transition, a project's statuses per type.
struct JiraStatus
{
    // The board and the issue detail test `key` against "new", "indeterminate" and "done".
    struct StatusCategory
    {
        qint64 id = 0;
        QString key;
        // Only shown, never relied on; the service leaves it out at times (a transition's
        // target status), and that must not cost the user the whole list of transitions.
        std::optional<QString> name;
        std::optional<QString> colorName;

        static StatusCategory fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const StatusCategory &) const = default;
    };

    QString id;
    QString name;
    std::optional<QString> description;
    std::optional<QString> iconUrl;
    std::optional<StatusCategory> statusCategory;

    static JiraStatus fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraStatus &) const = default;
};

} // namespace quillmere
