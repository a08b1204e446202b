#pragma once

#include "JiraIssueType.h"
#include "JiraStatus.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// Another issue as an issue names it: its parent, or the far side of a link. Both carry the
// same short summary of that issue; the tag keeps the two apart as types.
template<typename Tag>
struct JiraIssueReference
{
    struct Fields
    {
        std::optional<QString> summary;
        std::optional<JiraStatus> status;
        std::optional<JiraIssueType> issuetype;

        static Fields fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const Fields &) const = default;
    };

    QString id;
    QString key;
    std::optional<Fields> fields;

    static JiraIssueReference fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraIssueReference &) const = default;
};

struct JiraParentIssueTag;
struct JiraLinkedIssueTag;
using JiraParentIssue = JiraIssueReference<JiraParentIssueTag>;
using JiraLinkedIssue = JiraIssueReference<JiraLinkedIssueTag>;

extern template struct JiraIssueReference<JiraParentIssueTag>;
extern template struct JiraIssueReference<JiraLinkedIssueTag>;

} // namespace quillmere
