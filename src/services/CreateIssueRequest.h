#pragma once

#include "AnyCodableValue.h"
#include "JsonReader.h"

#include <QHash>
#include <QJsonValue>
#include <QString>

namespace quillmere {

// The body of the create call: {"fields": {...}}.
struct CreateIssueRequest
{
    QHash<QString, AnyCodableValue> fields;

    static CreateIssueRequest fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const CreateIssueRequest &) const = default;
};

// The create call's answer; further members are ignored.
struct CreateIssueResponse
{
    QString id;
    QString key;
    QString self_; // "self"

    static CreateIssueResponse fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
