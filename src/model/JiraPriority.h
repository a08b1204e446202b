#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// An issue's priority, and an entry of the priority picker.
struct JiraPriority
{
    QString id;
    QString name;
    std::optional<QString> description;
    std::optional<QString> iconUrl;
    std::optional<QString> statusColor;

    static JiraPriority fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraPriority &) const = default;
};

} // namespace quillmere
