#pragma once

#include "JsonReader.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace quillmere {

// One JSON value of any shape: custom fields, unknown ADF attributes, field updates.
// Integers that the parser keeps as 64-bit integers are `Int`; every other number is `Double`.
//
// An array or object read from JSON keeps the parsed JSON, which is shared and cheap to hold,
// and becomes values only when first read: a board carries many fields that no card shows.
class AnyCodableValue
{
public:
    using Array = QList<AnyCodableValue>;
    // A map rather than a hash: a board holds many small objects, and a hash takes room for dozens
    // of members even for two.
    using Object = QMap<QString, AnyCodableValue>;

    // The cases, in the order in which JSON is tried when decoding.
    enum class Type { Bool, Int, Double, String, Array, Object, Null };

    AnyCodableValue() = default; // null
    AnyCodableValue(std::nullptr_t) { }
    AnyCodableValue(bool value)
        : m_value(value)
    {
    }
    AnyCodableValue(int value)
        : m_value(qint64(value))
    {
    }
    AnyCodableValue(qint64 value)
        : m_value(value)
    {
    }
    AnyCodableValue(double value)
        : m_value(value)
    {
    }
    AnyCodableValue(const QString &value)
        : m_value(value)
    {
    }
    AnyCodableValue(const char *value)
        : m_value(QString::fromUtf8(value))
    {
    }
    AnyCodableValue(const Array &value)
        : m_value(value)
    {
    }
    AnyCodableValue(const Object &value);

    static AnyCodableValue array(std::initializer_list<AnyCodableValue> elements) { return Array(elements); }
    static AnyCodableValue object(std::initializer_list<std::pair<QString, AnyCodableValue>> members);

    Type type() const { return typeOfIndex[m_value.index()]; }
    bool isNull() const { return type() == Type::Null; }

    std::optional<bool> boolValue() const;
    std::optional<qint64> intValue() const;
    std::optional<double> doubleValue() const;
    // An `Int` or a `Double`, as a floating-point number.
    std::optional<double> numberValue() const;
    std::optional<QString> stringValue() const;
    const Array *arrayValue() const { return std::get_if<Array>(&built().m_value); }
    const Object *objectValue() const;

    // The member under `key` of an object; nothing for a missing key or a non-object.
    std::optional<AnyCodableValue> operator[](const QString &key) const;

    bool operator==(const AnyCodableValue &other) const;

    static AnyCodableValue fromJson(const JsonReader &json);
    static AnyCodableValue fromJsonValue(const QJsonValue &value);
    // Fails with EncodingError for a NaN or an infinite number anywhere inside.
    QJsonValue toJson() const;

private:
    // Objects are held behind a shared, immutable map: a map cannot hold an incomplete type.
    using SharedObject = std::shared_ptr<const Object>;

    // A parsed array or object and the values made from it on first read, shared by every copy
    // so that each is made once.
    struct KeptJson;
    struct KeptArray
    {
        std::shared_ptr<const KeptJson> json;
        bool operator==(const KeptArray &) const = default;
    };
    struct KeptObject
    {
        std::shared_ptr<const KeptJson> json;
        bool operator==(const KeptObject &) const = default;
    };

    static constexpr Type typeOfIndex[] = {Type::Bool,   Type::Int,  Type::Double, Type::String, Type::Array,
                                           Type::Object, Type::Null, Type::Array,  Type::Object};

    // This value, or for kept JSON the values made from it.
    const AnyCodableValue &built() const;
    // The kept JSON; null for any other value.
    const KeptJson *kept() const;
    const QJsonValue *keptJson() const;

    std::variant<bool, qint64, double, QString, Array, SharedObject, std::monostate, KeptArray, KeptObject>
        m_value = std::monostate {};
};

size_t qHash(const AnyCodableValue &value, size_t seed = 0);

template<>
inline constexpr bool jsonAcceptsNull<AnyCodableValue> = true;

} // namespace quillmere
