#pragma once

#include "DecodingError.h"
#include "JsonReader.h"

#include <QJSValue>
#include <QJsonValue>
#include <QList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace quillmere {

// Records cross to QML as their JSON and come back from it the same way.

template<typename T>
QVariant recordValue(const std::optional<T> &record)
{
    return record ? record->toJson().toVariant() : QVariant();
}

template<typename T>
QVariantList recordList(const QList<T> &records)
{
    QVariantList list;
    list.reserve(records.size());
    for (const T &record : records)
        list.append(record.toJson().toVariant());
    return list;
}

inline QJsonValue jsonFromQml(const QVariant &value)
{
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    return QJsonValue::fromVariant(plain);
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
