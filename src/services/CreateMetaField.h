#pragma once

#include "AllowedValue.h"
#include "AnyCodableValue.h"
#include "CreateMetaFieldSchema.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmere {

// One field an issue of a given project and type takes when it is created.
struct CreateMetaField
{
    bool required = false;
    std::optional<CreateMetaFieldSchema> schema;
    QString name;
    std::optional<QString> fieldId;
    std::optional<QString> key;
    std::optional<bool> hasDefaultValue;
    std::optional<QStringList> operations;
    std::optional<QList<AllowedValue>> allowedValues;
    std::optional<QString> autoCompleteUrl;
    std::optional<AnyCodableValue> defaultValue; // JSON null counts as absent

    static CreateMetaField fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
