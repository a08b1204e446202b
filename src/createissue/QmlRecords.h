#pragma once

#include "DecodingError.h"
#include "DetailQmlRecords.h"
#include "JsonReader.h"

#include <QList>
#include <QVariant>

#include <optional>

namespace quillmere {

// Records cross to QML as their JSON (jsonList) and come back from it the same way.

template<typename T>
QVariant recordValue(const std::optional<T> &record)
{
    return record ? record->toJson().toVariant() : QVariant();
}

// Null, undefined and a value that is not such a record give nothing.
template<typename T>
std::optional<T> recordFrom(const QVariant &value)
{
    const QJsonValue json = jsonFromQml(value);
    if (json.isNull() || json.isUndefined())
        return std::nullopt;
    try {
        return JsonReader(json).decode<T>();
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// The elements that are such records, in order.
template<typename T>
QList<T> recordsFrom(const QVariant &value)
{
    QList<T> records;
    const QJsonValue json = jsonFromQml(value);
    for (const QJsonValue &element : json.toArray()) {
        if (std::optional<T> record = recordFrom<T>(element.toVariant()))
            records.append(*record);
    }
    return records;
}

} // namespace quillmere
