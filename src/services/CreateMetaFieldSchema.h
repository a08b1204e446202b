#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// The kind of value a create-metadata field takes.
struct CreateMetaFieldSchema
{
    QString type; // "string", "number", "date", "user", "array" …
    std::optional<QString> items;
    std::optional<QString> system;
    std::optional<QString> custom;
    std::optional<qint64> customId;

    static CreateMetaFieldSchema fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
