#include "AnyCodableValue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <cmath>
#include <cstring>

namespace quillmere {

AnyCodableValue::AnyCodableValue(const Object &value)
    : m_value(std::make_shared<const Object>(value))
{
}

const AnyCodableValue::Object *AnyCodableValue::objectValue() const
{
    const SharedObject *object = std::get_if<SharedObject>(&m_value);
    return object ? object->get() : nullptr;
}

AnyCodableValue AnyCodableValue::object(std::initializer_list<std::pair<QString, AnyCodableValue>> members)
{
    Object result;
    for (const auto &[key, value] : members)
        result.insert(key, value);
    return result;
}

std::optional<bool> AnyCodableValue::boolValue() const
{
    if (const bool *value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<qint64> AnyCodableValue::intValue() const
{
    if (const qint64 *value = std::get_if<qint64>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> AnyCodableValue::doubleValue() const
{
    if (const double *value = std::get_if<double>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> AnyCodableValue::numberValue() const
{
    if (const qint64 *value = std::get_if<qint64>(&m_value))
        return double(*value);
    return doubleValue();
}

std::optional<QString> AnyCodableValue::stringValue() const
{
    if (const QString *value = std::get_if<QString>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<AnyCodableValue> AnyCodableValue::operator[](const QString &key) const
{
    const Object *members = objectValue();
    if (!members)
        return std::nullopt;
    const auto it = members->constFind(key);
    if (it == members->constEnd())
        return std::nullopt;
    return *it;
}

bool AnyCodableValue::operator==(const AnyCodableValue &other) const
{
    if (type() != other.type())
        return false;
    if (type() == Type::Object)
        return *objectValue() == *other.objectValue();
    // std::variant compares doubles with ==, so -0.0 equals 0.0.
    return m_value == other.m_value;
}

AnyCodableValue AnyCodableValue::fromJson(const JsonReader &json)
{
    return fromJsonValue(json.value());
}

AnyCodableValue AnyCodableValue::fromJsonValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        if (value.toVariant().typeId() == QMetaType::LongLong)
            return value.toInteger();
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        const QJsonArray elements = value.toArray();
        Array result;
        result.reserve(elements.size());
        for (const QJsonValue &element : elements)
            result.append(fromJsonValue(element));
        return result;
    }
    case QJsonValue::Object: {
        const QJsonObject members = value.toObject();
        Object result;
        // The members come in key order: each goes at the end.
        for (auto it = members.constBegin(); it != members.constEnd(); ++it)
            result.insert(result.cend(), it.key(), fromJsonValue(it.value()));
        return result;
    }
    }
    return {};
}

QJsonValue AnyCodableValue::toJson() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_value);
    case Type::Int:
        return std::get<qint64>(m_value);
    case Type::Double: {
        const double number = std::get<double>(m_value);
        if (!std::isfinite(number))
            throw EncodingError(QStringLiteral("Unable to encode %1 as a JSON number").arg(number));
        return number;
    }
    case Type::String:
        return std::get<QString>(m_value);
    case Type::Array: {
        QJsonArray result;
        for (const AnyCodableValue &element : std::get<Array>(m_value))
            result.append(element.toJson());
        return result;
    }
    case Type::Object: {
        QJsonObject result;
        const Object &members = *objectValue();
        for (auto it = members.constBegin(); it != members.constEnd(); ++it)
            result.insert(it.key(), it.value().toJson());
        return result;
    }
    case Type::Null:
        return QJsonValue::Null;
    }
    return QJsonValue::Null;
}

size_t qHash(const AnyCodableValue &value, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, int(value.type()));
    switch (value.type()) {
    case AnyCodableValue::Type::Null:
        return seed;
    case AnyCodableValue::Type::Bool:
        return combine(seed, *value.boolValue());
    case AnyCodableValue::Type::Int:
        return combine(seed, *value.intValue());
    case AnyCodableValue::Type::Double: {
        const double number = *value.doubleValue();
        quint64 bits = 0;
        const double normalised = number == 0.0 ? 0.0 : number; // -0.0 hashes as 0.0
        std::memcpy(&bits, &normalised, sizeof bits);
        return combine(seed, bits);
    }
    case AnyCodableValue::Type::String:
        return combine(seed, *value.stringValue());
    case AnyCodableValue::Type::Array: {
        const AnyCodableValue::Array &elements = *value.arrayValue();
        seed = combine(seed, elements.size());
        for (const AnyCodableValue &element : elements)
            seed = combine(seed, qHash(element, seed));
        return seed;
    }
    case AnyCodableValue::Type::Object: {
        // Member order must not matter: merge the per-member hashes with exclusive or.
        size_t digest = 0;
        const AnyCodableValue::Object &members = *value.objectValue();
        for (auto it = members.constBegin(); it != members.constEnd(); ++it)
            digest ^= qHash(it.value(), qHash(it.key(), seed));
        return combine(seed, digest);
    }
    }
    return seed;
}

} // namespace quillmere
