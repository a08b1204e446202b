#pragma once

#include "DecodingError.h"
#include "DetailQmlRecords.h"
#include "JsonReader.h"
#include "ShownName.h"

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

// Records of the service as a picker shows them: every text through shownName. What comes back
// from such a value is only ever shown or identified by its key.
template<typename T>
QVariant shownRecordValue(const std::optional<T> &record)
{
    return record ? shownJson(record->toJson()).toVariant() : QVariant();
}

template<typename T>
QVariantList shownRecordList(const QList<T> &records)
{
    QVariantList list;
    list.reserve(records.size());
    for (const T &record : records)
        list.append(shownJson(record.toJson()).toVariant());
    return list;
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
