/*
 * Turns JSON text into values that are read strictly, with failures that name where they happened.
 * parse yields the root value, a reader wraps it, and member makes child readers that point back
 * to their parent. The conversion methods check the JSON kind first, because Qt's own conversions
 * return a default value on a mismatch instead of failing. No reader stores its path: it is
 * assembled from the chain of parents on request, so the parents must still be alive when a
 * failure is reported.
 */
#include "JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <cstring>

namespace quillmere {

namespace {

QString jsonKindName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    }
    return {};
}

bool isIntegerNumber(const QJsonValue &value)
{
    // The parser keeps numbers that fit a 64-bit integer as integers.
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

} // namespace

// object() and array() return references to these cached containers, so they live as long as the
// reader. For a scalar or null both stay empty.
JsonReader::JsonReader(const QJsonValue &value)
    : m_value(value)
{
    if (m_value.isObject())
        m_object = m_value.toObject();
    else if (m_value.isArray())
        m_array = m_value.toArray();
}

JsonReader::JsonReader(const QJsonValue &value, const JsonReader *parent, QLatin1StringView key)
    : JsonReader(value)
{
    m_parent = parent;
    m_key = key;
}

JsonReader::JsonReader(const QJsonValue &value, const JsonReader *parent, const QString *key)
    : JsonReader(value)
{
    m_parent = parent;
    m_dynamicKey = key;
}

JsonReader::JsonReader(const QJsonValue &value, const JsonReader *parent, qsizetype index)
    : JsonReader(value)
{
    m_parent = parent;
    m_index = index;
}

QJsonValue JsonReader::parse(const QByteArray &data)
{
    // QJsonDocument reads only objects and arrays at the top level: wrap anything else.
    qsizetype first = 0;
    // Leading blanks are skipped only to find the character that decides whether wrapping is
    // needed; the data itself is parsed whole.
    while (first < data.size() && QChar::isSpace(uchar(data.at(first))))
        ++first;
    const bool container = first < data.size() && (data.at(first) == '{' || data.at(first) == '[');

    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(container ? data : QByteArray('[' + data + ']'), &error);
    // Wrapping puts one bracket before the data, so the reported offset is moved back by one, and
    // never below zero, to match the caller's text.
    if (error.error != QJsonParseError::NoError) {
        throw DecodingError(DecodingError::Kind::DataCorrupted, {},
                            QStringLiteral("The given data was not valid JSON: %1 at offset %2")
                                .arg(error.errorString())
                                .arg(container ? error.offset : qMax(0, error.offset - 1)));
    }
    if (container)
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    // Wrapping lets through input that is not exactly one value: empty data becomes [] with no
    // elements and "1,2" becomes [1,2] with two. Both are rejected here.
    if (document.array().size() != 1) {
        throw DecodingError(DecodingError::Kind::DataCorrupted, {},
                            QStringLiteral("The given data was not valid JSON"));
    }
    return document.array().first();
}

// The parent appends its part first, so the path reads from the root down, as in "worklogs", "0",
// "id". The root has no parent and adds nothing. A reader is named by its dynamic key if set, then
// by an index of zero or more, and otherwise by its fixed key.
void JsonReader::appendPath(QStringList &path) const
{
    if (!m_parent)
        return;
    m_parent->appendPath(path);
    if (m_dynamicKey)
        path.append(*m_dynamicKey);
    else if (m_index >= 0)
        path.append(QString::number(m_index));
    else
        path.append(QString(m_key));
}

QStringList JsonReader::codingPath() const
{
    QStringList path;
    appendPath(path);
    return path;
}

void JsonReader::fail(DecodingError::Kind kind, const QString &debugDescription) const
{
    throw DecodingError(kind, codingPath(), debugDescription);
}

// A null in place of a value is reported as ValueNotFound, so callers can tell it from a value of
// the wrong kind.
void JsonReader::failTypeMismatch(const char *expected) const
{
    fail(isNull() ? DecodingError::Kind::ValueNotFound : DecodingError::Kind::TypeMismatch,
         QStringLiteral("Expected %1 but found %2").arg(QLatin1StringView(expected), jsonKindName(m_value)));
}

bool JsonReader::toBool() const
{
    if (!m_value.isBool())
        failTypeMismatch("a boolean");
    return m_value.toBool();
}

qint64 JsonReader::toInt64() const
{
    if (!m_value.isDouble())
        failTypeMismatch("an integer");
    // A number it is, but not one that a 64-bit integer holds (2.5, 1e19).
    if (!isIntegerNumber(m_value))
        fail(DecodingError::Kind::DataCorrupted,
             QStringLiteral("Number %1 does not fit in a 64-bit integer").arg(m_value.toDouble()));
    return m_value.toInteger();
}

// The range is checked before narrowing: 3000000000 passes toInt64 but exceeds the largest 32-bit
// int, 2147483647, and fails instead of wrapping.
int JsonReader::toInt() const
{
    const qint64 value = toInt64();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        fail(DecodingError::Kind::DataCorrupted,
             QStringLiteral("Number %1 does not fit in an Int").arg(value));
    return int(value);
}

double JsonReader::toDouble() const
{
    if (!m_value.isDouble())
        failTypeMismatch("a number");
    return m_value.toDouble();
}

QString JsonReader::toString() const
{
    if (!m_value.isString())
        failTypeMismatch("a string");
    return m_value.toString();
}

const QJsonObject &JsonReader::object() const
{
    if (!m_value.isObject())
        failTypeMismatch("an object");
    return m_object;
}

const QJsonArray &JsonReader::array() const
{
    if (!m_value.isArray())
        failTypeMismatch("an array");
    return m_array;
}

bool JsonReader::contains(const char *key) const
{
    return m_value.isObject() && m_object.contains(QLatin1StringView(key));
}

// Looking up a missing key gives an undefined value, so missing and null both answer false, as
// does a reader that holds no object.
bool JsonReader::containsNonNull(const char *key) const
{
    if (!m_value.isObject())
        return false;
    const QJsonValue found = m_object.value(QLatin1StringView(key));
    return !found.isNull() && !found.isUndefined();
}

void JsonReader::failKeyNotFound(const QString &key) const
{
    fail(DecodingError::Kind::KeyNotFound, QStringLiteral("No value associated with key \"%1\"").arg(key));
}

JsonReader JsonReader::member(const char *key) const
{
    const QLatin1StringView name(key);
    const QJsonObject &members = object();
    const auto it = members.constFind(name);
    if (it == members.constEnd())
        failKeyNotFound(name);
    return JsonReader(it.value(), this, name);
}

// The child keeps the address of the caller's string, not a copy, so key must outlive the returned
// reader; a temporary is fine only if the child is used within the same expression.
JsonReader JsonReader::member(const QString &key) const
{
    const QJsonObject &members = object();
    const auto it = members.constFind(key);
    if (it == members.constEnd())
        failKeyNotFound(key);
    return JsonReader(it.value(), this, &key);
}

} // namespace quillmere
