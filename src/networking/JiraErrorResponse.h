#pragma once

#include "JsonReader.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmere {

// The error body Jira sends with a failed call: {"errorMessages": [...], "errors": {field: problem}}.
struct JiraErrorResponse
{
    std::optional<QStringList> errorMessages;
    // Field name and problem, in the order the object gives them.
    std::optional<QList<QPair<QString, QString>>> errors;

    static JiraErrorResponse fromJson(const JsonReader &json);

    // The messages, then the field problems without their names, joined with ". "; nothing when
    // there is no entry at all.
    std::optional<QString> combinedMessage() const;

    bool operator==(const JiraErrorResponse &) const = default;
};

} // namespace quillmere
