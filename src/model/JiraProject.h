#pragma once

#include "JiraIssueType.h"
#include "JiraUser.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// A project of the site: an element of the project list, the single-project answer, and the
// project of an issue. Its issue types come only with the single-project answer.
struct JiraProject
{
    struct ProjectCategory
    {
        QString id;
        QString name;
        std::optional<QString> description;

        static ProjectCategory fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const ProjectCategory &) const = default;
    };

    QString id;
    QString key;
    QString name;
    std::optional<QString> description;
    std::optional<JiraUser> lead;
    std::optional<JiraUser::AvatarUrls> avatarUrls;
    std::optional<ProjectCategory> projectCategory;
    std::optional<QString> projectTypeKey;
    std::optional<bool> simplified;
    std::optional<QString> style;
    std::optional<QList<JiraIssueType>> issueTypes;

    static JiraProject fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraProject &) const = default;
};

} // namespace quillmere
