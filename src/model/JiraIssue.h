#pragma once

#include "JiraIssueFields.h"
#include "JsonReader.h"
#include "SharedValue.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// One issue as the platform and agile APIs send it. Sub-tasks inside its fields are issues too.
struct JiraIssue
{
    QString id;
    QString key;
    std::optional<QString> self;
    // Shared by the issue's copies, which boards make by the thousand; written through edit().
    SharedValue<JiraIssueFields> fields;
    // The description as HTML, from "renderedFields" when the issue was asked for them.
    std::optional<QString> renderedDescription;

    static JiraIssue fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraIssue &) const = default;
};

} // namespace quillmere
