#pragma once

#include "JiraIssueReference.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// A link between an issue and another one. The service names only the far side; both sides
// absent, or both present, read alike.
struct JiraIssueLink
{
    struct LinkType
    {
        QString id;
        QString name;
        QString inward;
        QString outward;

        static LinkType fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const LinkType &) const = default;
    };
    using LinkedIssue = JiraLinkedIssue;

    QString id;
    LinkType type;
    std::optional<LinkedIssue> inwardIssue;
    std::optional<LinkedIssue> outwardIssue;

    static JiraIssueLink fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraIssueLink &) const = default;
};

} // namespace quillmere
