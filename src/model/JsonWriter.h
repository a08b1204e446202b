#pragma once

#include "DecodingError.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <cmath>
#include <optional>

namespace quillmere {

// Writing mirrors reading: required members always, optional members only when present,
// never null, and no NaN or infinity (they fail instead of turning into null).
inline QJsonValue toJsonValue(bool value) { return value; }
inline QJsonValue toJsonValue(int value) { return value; }
inline QJsonValue toJsonValue(qint64 value) { return value; }
inline QJsonValue toJsonValue(const QString &value) { return value; }
inline QJsonValue toJsonValue(double value)
{
    if (!std::isfinite(value))
        throw EncodingError(QStringLiteral("Unable to encode %1 as a JSON number").arg(value));
    return value;
}

template<typename T>
QJsonValue toJsonValue(const T &record)
    requires requires { record.toJson(); }
{
    return record.toJson();
}

template<typename T>
QJsonValue toJsonValue(const QList<T> &elements)
{
    QJsonArray array;
    for (const T &element : elements)
        array.append(toJsonValue(element));
    return array;
}

// A map writes as an object with one member per entry.
template<typename T>
QJsonValue toJsonValue(const QHash<QString, T> &members)
{
    QJsonObject object;
    for (auto it = members.constBegin(); it != members.constEnd(); ++it)
        object.insert(it.key(), toJsonValue(it.value()));
    return object;
}

class JsonObjectWriter
{
public:
    template<typename T>
    JsonObjectWriter &set(const char *key, const T &value)
    {
        m_object.insert(QLatin1StringView(key), toJsonValue(value));
        return *this;
    }

    template<typename T>
    JsonObjectWriter &setIfPresent(const char *key, const std::optional<T> &value)
    {
        if (value)
            m_object.insert(QLatin1StringView(key), toJsonValue(*value));
        return *this;
    }

    QJsonObject object() const { return m_object; }
    operator QJsonValue() const { return m_object; }

private:
    QJsonObject m_object;
};

} // namespace quillmere
