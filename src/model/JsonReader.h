#pragma once

#include "DecodingError.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>

namespace quillmere {

class JsonReader;

// Types whose JSON form includes null itself (a dynamic JSON value) opt in here.
template<typename T>
inline constexpr bool jsonAcceptsNull = false;

// How a type is read from JSON. Records provide `static T fromJson(const JsonReader &)`;
// the scalars and containers below are specialised in this header.
template<typename T>
struct JsonCoding
{
    static T decode(const JsonReader &json) { return T::fromJson(json); }
};

// Reads one JSON value strictly: no conversion between JSON kinds, and every failure is a
// DecodingError that names the path from the document's root to the failing value.
//
// A reader made for a member or an element points at its parent for the path, so it must
// not outlive the reader it came from; the decode and forEach functions keep to that.
class JsonReader
{
public:
    explicit JsonReader(const QJsonValue &value);

    // Parses a whole document. Any JSON value is accepted at the top level, scalars too.
    static QJsonValue parse(const QByteArray &data);

    const QJsonValue &value() const { return m_value; }
    QStringList codingPath() const;

    bool isNull() const { return m_value.isNull() || m_value.isUndefined(); }
    bool isObject() const { return m_value.isObject(); }
    bool isArray() const { return m_value.isArray(); }

    bool toBool() const;
    qint64 toInt64() const; // a number that the parser kept as an integer
    int toInt() const;
    double toDouble() const;
    QString toString() const;
    const QJsonObject &object() const; // fails unless this is an object

    // Members of an object. A missing key fails with KeyNotFound; a null with ValueNotFound.
    bool contains(const char *key) const;
    bool containsNonNull(const char *key) const;
    JsonReader member(const char *key) const;
    JsonReader member(const QString &key) const;

    template<typename T>
    T decode() const
    {
        if constexpr (!jsonAcceptsNull<T>) {
            if (isNull())
                fail(DecodingError::Kind::ValueNotFound, QStringLiteral("Expected a value but found null"));
        }
        return JsonCoding<T>::decode(*this);
    }

    template<typename T>
    T decode(const char *key) const
    {
        if constexpr (hasScalarShortcut<T>) {
            if (m_value.isObject()) {
                const auto it = m_object.constFind(QLatin1StringView(key));
                if (it != m_object.constEnd()) {
                    if (std::optional<T> value = scalar<T>(it.value()))
                        return *value;
                }
            }
        }
        return member(key).template decode<T>();
    }

    template<typename T>
    T decode(const QString &key) const
    {
        return member(key).template decode<T>();
    }

    // Missing or null gives nothing; a present value of the wrong shape still fails.
    template<typename T>
    std::optional<T> decodeIfPresent(const char *key) const
    {
        return decodeMemberIfPresent<T>(QLatin1StringView(key));
    }

    template<typename T>
    std::optional<T> decodeIfPresent(const QString &key) const
    {
        return decodeMemberIfPresent<T>(key);
    }

    // A member that a JsonMemberSearch of this object already looked up, read without a second
    // search; the same failures as decode(key) and decodeIfPresent(key).
    template<typename T>
    T decodeFound(const char *key, QJsonObject::const_iterator found) const
    {
        if (found == m_object.constEnd())
            failKeyNotFound(QLatin1StringView(key));
        if constexpr (hasScalarShortcut<T>) {
            if (std::optional<T> value = scalar<T>(found.value()))
                return *value;
        }
        return JsonReader(found.value(), this, QLatin1StringView(key)).template decode<T>();
    }

    template<typename T>
    std::optional<T> decodeFoundIfPresent(const char *key, QJsonObject::const_iterator found) const
    {
        if (found == m_object.constEnd())
            return std::nullopt;
        return decodeFoundValue<T>(QLatin1StringView(key), found.value());
    }

    // Calls fn(const JsonReader &element) for each element of an array.
    template<typename Fn>
    void forEachElement(Fn &&fn) const
    {
        const QJsonArray &elements = array();
        for (qsizetype i = 0; i < elements.size(); ++i)
            fn(JsonReader(elements.at(i), this, i));
    }

    // Calls fn(const QString &key, const JsonReader &value) for each member of an object.
    template<typename Fn>
    void forEachMember(Fn &&fn) const
    {
        const QJsonObject &members = object();
        for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
            const QString key = it.key();
            fn(key, JsonReader(it.value(), this, &key));
        }
    }

    [[noreturn]] void fail(DecodingError::Kind kind, const QString &debugDescription) const;
    [[noreturn]] void failTypeMismatch(const char *expected) const;

private:
    // Scalars of the expected JSON kind are read straight from their object, without a reader
    // of their own; anything else takes the checked path, which reports the failure. Decoding
    // a page of issues is mostly this.
    template<typename T>
    static constexpr bool hasScalarShortcut =
        std::is_same_v<
            T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, qint64>;

    template<typename T>
    static std::optional<T> scalar(QJsonValueConstRef value)
    {
        if constexpr (std::is_same_v<T, QString>) {
            if (value.isString())
                return value.toString();
        } else if constexpr (std::is_same_v<T, bool>) {
            if (value.isBool())
                return value.toBool();
        } else if constexpr (std::is_same_v<T, double>) {
            if (value.isDouble())
                return value.toDouble();
        } else if constexpr (std::is_same_v<T, qint64>) {
            if (value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong)
                return value.toInteger();
        }
        return std::nullopt;
    }

    // One lookup: the member is found once and read in place.
    template<typename T, typename Key>
    std::optional<T> decodeMemberIfPresent(const Key &key) const
    {
        const QJsonObject &members = object();
        const auto it = members.constFind(key);
        if (it == members.constEnd())
            return std::nullopt;
        return decodeFoundValue<T>(key, it.value());
    }

    template<typename T, typename Key>
    std::optional<T> decodeFoundValue(const Key &key, QJsonValueConstRef found) const
    {
        if (found.isNull() || found.isUndefined())
            return std::nullopt;
        if constexpr (hasScalarShortcut<T>) {
            if (std::optional<T> value = scalar<T>(found))
                return value;
        }
        if constexpr (std::is_same_v<Key, QString>)
            return JsonCoding<T>::decode(JsonReader(found, this, &key));
        else
            return JsonCoding<T>::decode(JsonReader(found, this, key));
    }

    JsonReader(const QJsonValue &value, const JsonReader *parent, QLatin1StringView key);
    JsonReader(const QJsonValue &value, const JsonReader *parent, const QString *key);
    JsonReader(const QJsonValue &value, const JsonReader *parent, qsizetype index);

    const QJsonArray &array() const;
    [[noreturn]] void failKeyNotFound(const QString &key) const;
    void appendPath(QStringList &path) const;

    QJsonValue m_value;
    QJsonObject m_object; // cached when the value is an object
    QJsonArray m_array; // cached when the value is an array
    const JsonReader *m_parent = nullptr;
    QLatin1StringView m_key;
    const QString *m_dynamicKey = nullptr;
    qsizetype m_index = -1;
};

// Looks up members of one object for a record that reads a few of several possible members:
// each key at most once, and once every member has been found the others are known missing
// without a search. Read what it finds with decodeFound and decodeFoundIfPresent.
class JsonMemberSearch
{
public:
    // Fails as JsonReader::object() does when `json` is not an object.
    explicit JsonMemberSearch(const JsonReader &json)
        : m_members(json.object())
        , m_unfound(m_members.size())
    {
    }

    QJsonObject::const_iterator find(QLatin1StringView key)
    {
        if (m_unfound == 0)
            return m_members.constEnd();
        const auto found = m_members.constFind(key);
        if (found != m_members.constEnd())
            --m_unfound;
        return found;
    }

    QJsonObject::const_iterator end() const { return m_members.constEnd(); }

private:
    const QJsonObject &m_members;
    qsizetype m_unfound;
};

// Decodes a whole document into T; parse errors are DataCorrupted at the top level.
template<typename T>
T decodeJson(const QByteArray &data)
{
    const QJsonValue root = JsonReader::parse(data);
    return JsonReader(root).decode<T>();
}

template<>
struct JsonCoding<bool>
{
    static bool decode(const JsonReader &json) { return json.toBool(); }
};
template<>
struct JsonCoding<int>
{
    static int decode(const JsonReader &json) { return json.toInt(); }
};
template<>
struct JsonCoding<qint64>
{
    static qint64 decode(const JsonReader &json) { return json.toInt64(); }
};
template<>
struct JsonCoding<double>
{
    static double decode(const JsonReader &json) { return json.toDouble(); }
};
template<>
struct JsonCoding<QString>
{
    static QString decode(const JsonReader &json) { return json.toString(); }
};

// Arrays are strict: one element that fails fails the whole array.
template<typename T>
struct JsonCoding<QList<T>>
{
    static QList<T> decode(const JsonReader &json)
    {
        QList<T> result;
        if (!json.isArray())
            json.failTypeMismatch("an array");
        result.reserve(json.value().toArray().size());
        json.forEachElement([&](const JsonReader &element) { result.append(element.decode<T>()); });
        return result;
    }
};

template<typename T>
struct JsonCoding<QHash<QString, T>>
{
    static QHash<QString, T> decode(const JsonReader &json)
    {
        QHash<QString, T> result;
        json.forEachMember(
            [&](const QString &key, const JsonReader &value) { result.insert(key, value.decode<T>()); });
        return result;
    }
};

} // namespace quillmere
