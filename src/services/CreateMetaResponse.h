#pragma once

#include "CreateMetaField.h"
#include "JsonReader.h"

#include <QHash>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// The create metadata of one project and issue type: one page as the service sends it, or all
// pages merged. The service sends the fields as an array; they are kept by field id (else key).
struct CreateMetaResponse
{
    QHash<QString, CreateMetaField> fields;
    std::optional<qint64> maxResults;
    std::optional<qint64> startAt;
    std::optional<qint64> total;

    static CreateMetaResponse fromJson(const JsonReader &json);
    // Writes "fields" as an object keyed like the map, which fromJson does not read back.
    QJsonValue toJson() const;
};

} // namespace quillmere
