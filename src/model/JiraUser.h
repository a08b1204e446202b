#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// A Jira account as the service sends it: assignees, authors, project leads, the signed-in user.
struct JiraUser
{
    // Avatar image addresses by size; projects carry the same set.
    struct AvatarUrls
    {
        std::optional<QString> _16x16;
        std::optional<QString> _24x24;
        std::optional<QString> _32x32;
        std::optional<QString> _48x48;

        static AvatarUrls fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const AvatarUrls &) const = default;
    };

    QString accountId;
    QString displayName;
    std::optional<QString> emailAddress;
    std::optional<bool> active;
    std::optional<AvatarUrls> avatarUrls;
    std::optional<QString> accountType;
    std::optional<QString> timeZone;

    const QString &id() const { return accountId; }

    static JiraUser fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraUser &) const = default;
};

} // namespace quillmere
