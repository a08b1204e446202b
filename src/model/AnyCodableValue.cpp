/*
 * Holds JSON of any shape as values, made as late as possible, and compares, hashes and writes
 * them. fromJsonValue makes scalars at once but wraps an array or object as kept JSON; arrayValue
 * and objectValue go through built, which makes values on first read and leaves them in the
 * KeptJson that copies share. Equality between two kept values and the writing of finite ones work
 * on the JSON itself, while hashing goes through the accessors. Equal values must compare and hash
 * alike whether kept or made, so a change to one of these paths has to be matched in the others.
 */
#include "AnyCodableValue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace quillmere {

// `values` goes from null to one pointer and then stays, so a reference handed out by built holds
// for as long as some copy of the value owns this object.
struct AnyCodableValue::KeptJson
{
    explicit KeptJson(const QJsonValue &json)
        : json(json)
    {
    }
    // Runs when the last copy lets go; if nothing was ever read, the pointer is null and the
    // delete does nothing.
    ~KeptJson() { delete values.load(std::memory_order_acquire); }

    QJsonValue json;
    // Made on first read; two threads reading at once may both make it, and one copy is kept.
    mutable std::atomic<const AnyCodableValue *> values = nullptr;
};

namespace {

// JSON has a single number type, so the variant's type tells the two kinds apart: 3 gives LongLong
// and so true, 3.5 gives Double and so false.
bool isIntegerNumber(const QJsonValue &value)
{
    // The parser keeps numbers that fit a 64-bit integer as integers.
    return value.toVariant().typeId() == QMetaType::LongLong;
}

// Whether two JSON values make equal AnyCodableValues, without making them.
bool sameJson(const QJsonValue &a, const QJsonValue &b)
{
    const QJsonValue::Type type = a.type() == QJsonValue::Undefined ? QJsonValue::Null : a.type();
    if (type != (b.type() == QJsonValue::Undefined ? QJsonValue::Null : b.type()))
        return false;
    switch (type) {
    case QJsonValue::Double: {
        const bool integer = isIntegerNumber(a);
        if (integer != isIntegerNumber(b))
            return false;
        // Integers are compared as integers: 9007199254740993 and 9007199254740992 would round to
        // the same double.
        return integer ? a.toInteger() == b.toInteger() : a.toDouble() == b.toDouble();
    }
    case QJsonValue::Array: {
        const QJsonArray left = a.toArray();
        const QJsonArray right = b.toArray();
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!sameJson(left.at(i), right.at(i)))
                return false;
        }
        return true;
    }
    case QJsonValue::Object: {
        // Objects keep their members sorted by key, so equal ones list them in the same order.
        const QJsonObject left = a.toObject();
        const QJsonObject right = b.toObject();
        if (left.size() != right.size())
            return false;
        // The sizes are equal by now, so `r` can advance without an end check of its own.
        for (auto l = left.constBegin(), r = right.constBegin(); l != left.constEnd(); ++l, ++r) {
            if (l.key() != r.key() || !sameJson(l.value(), r.value()))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

// Walks nested arrays and objects and stops at the first NaN or infinite number. Strings, booleans
// and null pass.
bool allNumbersFinite(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array: {
        const QJsonArray elements = value.toArray();
        return std::all_of(elements.begin(), elements.end(),
                           [](const QJsonValue &element) { return allNumbersFinite(element); });
    }
    case QJsonValue::Object: {
        const QJsonObject members = value.toObject();
        for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
            if (!allNumbersFinite(it.value()))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

} // namespace

// The pointer is borrowed from the shared pointer in m_value. Null means a scalar, or an array or
// object that was given as values.
const AnyCodableValue::KeptJson *AnyCodableValue::kept() const
{
    if (const KeptArray *array = std::get_if<KeptArray>(&m_value))
        return array->json.get();
    if (const KeptObject *object = std::get_if<KeptObject>(&m_value))
        return object->json.get();
    return nullptr;
}

const QJsonValue *AnyCodableValue::keptJson() const
{
    const KeptJson *json = kept();
    return json ? &json->json : nullptr;
}

// Makes one level only, since nested arrays and objects become kept JSON again in fromJsonValue.
// Reading {"a": [1, 2]} makes a map with the single member a; the two elements are made when that
// member's array is read.
const AnyCodableValue &AnyCodableValue::built() const
{
    const KeptJson *source = kept();
    if (!source)
        return *this;
    // Acquire pairs with the release in the exchange below: a thread that sees the pointer also
    // sees the finished values behind it.
    if (const AnyCodableValue *values = source->values.load(std::memory_order_acquire))
        return *values;

    AnyCodableValue made;
    if (source->json.isArray()) {
        const QJsonArray elements = source->json.toArray();
        Array result;
        result.reserve(elements.size());
        for (const QJsonValue &element : elements)
            result.append(fromJsonValue(element));
        made = result;
    } else {
        const QJsonObject members = source->json.toObject();
        Object result;
        // The members come in key order: each goes at the end.
        for (auto it = members.constBegin(); it != members.constEnd(); ++it)
            result.insert(result.cend(), it.key(), fromJsonValue(it.value()));
        made = result;
    }
    const AnyCodableValue *fresh = new AnyCodableValue(std::move(made));
    const AnyCodableValue *expected = nullptr;
    // On success the KeptJson owns `fresh`. On failure the exchange has put the other thread's
    // pointer into `expected`, so this copy is dropped and both threads return the same object.
    if (source->values.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel))
        return *fresh;
    delete fresh;
    return *expected;
}

AnyCodableValue::AnyCodableValue(const Object &value)
    : m_value(std::make_shared<const Object>(value))
{
}

const AnyCodableValue::Object *AnyCodableValue::objectValue() const
{
    const SharedObject *object = std::get_if<SharedObject>(&built().m_value);
    return object ? object->get() : nullptr;
}

AnyCodableValue AnyCodableValue::object(std::initializer_list<std::pair<QString, AnyCodableValue>> members)
{
    Object result;
    // A key listed twice keeps its last value: a with 1, then a with 2, gives one member a holding
    // 2.
    for (const auto &[key, value] : members)
        result.insert(key, value);
    return result;
}

// The scalar accessors read m_value directly, because only arrays and objects are held as kept
// JSON.
std::optional<bool> AnyCodableValue::boolValue() const
{
    if (const bool *value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

// Strict about the case: a `Double` of 2.0 gives nothing here, while numberValue takes either
// kind.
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

// Returns a copy of the member. A member present as null gives an optional that holds a null
// value, which differs from the empty optional of a missing key.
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
    // Kept and made arrays share one Type, as do kept and made objects, so they pass here and are
    // compared by content below.
    if (type() != other.type())
        return false;
    const QJsonValue *json = keptJson();
    const QJsonValue *otherJson = other.keptJson();
    if (json && otherJson)
        return sameJson(*json, *otherJson);
    // Comparing the variants would compare the shared pointers, and two maps with the same members
    // would count as different.
    if (type() == Type::Object)
        return *objectValue() == *other.objectValue();
    // std::variant compares doubles with ==, so -0.0 equals 0.0.
    return built().m_value == other.built().m_value;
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
        if (isIntegerNumber(value))
            return value.toInteger();
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        // m_value is set directly, since the public constructors take made values and not parsed
        // JSON.
        AnyCodableValue kept;
        kept.m_value = KeptArray {std::make_shared<const KeptJson>(value)};
        return kept;
    }
    case QJsonValue::Object: {
        AnyCodableValue kept;
        kept.m_value = KeptObject {std::make_shared<const KeptJson>(value)};
        return kept;
    }
    }
    return {};
}

QJsonValue AnyCodableValue::toJson() const
{
    // Kept JSON goes back as it came; what cannot be written fails as its values would.
    if (const QJsonValue *json = keptJson()) {
        // With a NaN or infinite number inside, the values are made after all, and their own
        // toJson throws on reaching that number.
        if (allNumbersFinite(*json))
            return *json;
        return built().toJson();
    }
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_value);
    case Type::Int:
        return std::get<qint64>(m_value);
    case Type::Double: {
        const double number = std::get<double>(m_value);
        // JSON has no form for these numbers. The exception passes through the enclosing arrays
        // and objects, so no partly written value is returned.
        if (!std::isfinite(number))
            throw EncodingError(QStringLiteral("Unable to encode %1 as a JSON number").arg(number));
        return number;
    }
    case Type::String:
        return std::get<QString>(m_value);
    case Type::Array: {
        QJsonArray result;
        for (const AnyCodableValue &element : *arrayValue())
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

// The type goes in first, as Int 1 and Double 1.0 are unequal. Arrays and objects are read through
// the accessors, so a kept value hashes like its made equal; hashing therefore makes the values of
// everything nested inside.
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
        // The running seed makes the order count: [1, 2] and [2, 1] are mixed differently.
        for (const AnyCodableValue &element : elements)
            seed = combine(seed, qHash(element, seed));
        return seed;
    }
    case AnyCodableValue::Type::Object: {
        // Member order must not matter: merge the per-member hashes with exclusive or.
        size_t digest = 0;
        const AnyCodableValue::Object &members = *value.objectValue();
        // Seeding each value's hash with its key's ties the two together, so swapping the values
        // of two keys changes what is merged.
        for (auto it = members.constBegin(); it != members.constEnd(); ++it)
            digest ^= qHash(it.value(), qHash(it.key(), seed));
        return combine(seed, digest);
    }
    }
    return seed;
}

} // namespace quillmere
