#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// One value a create-metadata field permits (an option, a version, a priority …).
struct AllowedValue
{
    QString id; // a JSON string or integer, always held as text
    std::optional<QString> name;
    std::optional<QString> value;
    std::optional<QString> description;
    std::optional<QString> iconUrl;
    std::optional<qint64> avatarId;
    std::optional<bool> subtask;
    std::optional<QString> statusColor;
    std::optional<bool> released;
    std::optional<bool> archived;

    static AllowedValue fromJson(const JsonReader &json);
    QJsonValue toJson() const; // "id" always as a string

    // All ten members; texts compare in canonical Unicode form.
    bool operator==(const AllowedValue &other) const;
};

size_t qHash(const AllowedValue &value, size_t seed = 0);

} // namespace quillmere
