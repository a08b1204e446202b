#pragma once

#include "AnyCodableValue.h"
#include "JsonReader.h"

#include <QHash>
#include <QJsonValue>
#include <QString>

namespace quillmere {

// Body of a field update: {"fields": {...}}, each value written as the JSON it holds (null too).
struct UpdateIssueRequest
{
    QHash<QString, AnyCodableValue> fields;

    static UpdateIssueRequest fromJson(const JsonReader &json);
    // Throws EncodingError for a number that is not finite.
    QJsonValue toJson() const;
};

} // namespace quillmere
