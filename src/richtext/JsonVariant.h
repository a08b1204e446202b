#pragma once

#include <QJSValue>
#include <QJsonValue>
#include <QVariant>

namespace quillmere {

// JSON handed over by QML: a JavaScript object arrives wrapped as a QJSValue.
inline QJsonValue jsonFromVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return QJsonValue::fromVariant(value.value<QJSValue>().toVariant());
    return QJsonValue::fromVariant(value);
}

} // namespace quillmere
