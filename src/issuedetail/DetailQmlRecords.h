#pragma once

#include "ADFDocument.h"
#include "IssueDetailLog.h"
#include "JsonReader.h"
#include "SharedADFDocument.h"

#include <QJSValue>
#include <QJsonValue>
#include <QList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace quillmere {

// Records cross to QML in their JSON form; an absent record is null.

template<typename Record>
QVariantList jsonList(const QList<Record> &records)
{
    QVariantList list;
    list.reserve(records.size());
    for (const Record &record : records)
        list.append(record.toJson().toVariant());
    return list;
}

template<typename Record>
QVariant jsonOrNull(const std::optional<Record> &record)
{
    return record ? record->toJson().toVariant() : QVariant::fromValue(nullptr);
}

// JSON handed over by QML: a JavaScript object or array arrives wrapped as a QJSValue, which
// QJsonValue::fromVariant would turn into null.
inline QJsonValue jsonFromQml(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return QJsonValue::fromVariant(value.value<QJSValue>().toVariant());
    return QJsonValue::fromVariant(value);
}

// A record from QML's JSON; nothing for null or a value that does not decode.
template<typename Record>
std::optional<Record> fromQml(const QVariant &value)
{
    const QJsonValue json = jsonFromQml(value);
    if (!json.isObject())
        return std::nullopt;
    try {
        return JsonReader(json).decode<Record>();
    } catch (const std::exception &error) {
        qCWarning(lcIssueDetailViewModel) << "Ignored a record that does not decode:" << error.what();
        return std::nullopt;
    }
}

// A description from QML: ADF JSON, or the document itself as a SharedADFDocument.
inline std::optional<ADFDocument> descriptionFromQml(const QVariant &document)
{
    if (document.metaType() == QMetaType::fromType<SharedADFDocument>()) {
        const SharedADFDocument shared = document.value<SharedADFDocument>();
        return shared ? std::optional(*shared) : std::nullopt;
    }
    return fromQml<ADFDocument>(document);
}

} // namespace quillmere
