#pragma once

#include "DecodingError.h"
#include "JsonReader.h"
#include "JsonWriter.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTest>

#include <functional>
#include <optional>

namespace quillmere::testing {

inline QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Missing fixture %s", qPrintable(name));
    return file.readAll();
}

inline QJsonValue parseJson(const QByteArray &json)
{
    return JsonReader::parse(json);
}

// Decodes a document as T and writes the value back.
template<typename T>
QJsonValue reencode(const QByteArray &json)
{
    return toJsonValue(decodeJson<T>(json));
}

// The record types a table row names, each decoded and written back by `reencode`.
using Codec = std::function<QJsonValue(const QByteArray &)>;
using Codecs = QHash<QString, Codec>;

inline std::optional<DecodingError> decodingFailure(const Codec &codec, const QByteArray &json)
{
    try {
        codec(json);
    } catch (const DecodingError &error) {
        return error;
    }
    return std::nullopt;
}

// Encoding never writes null: an absent optional member is left out.
inline bool containsNull(const QJsonValue &value)
{
    if (value.isNull())
        return true;
    if (value.isArray()) {
        const QJsonArray elements = value.toArray();
        return std::any_of(elements.begin(), elements.end(),
                           [](const QJsonValue &v) { return containsNull(v); });
    }
    if (value.isObject()) {
        const QJsonObject members = value.toObject();
        return std::any_of(members.begin(), members.end(),
                           [](const QJsonValue &v) { return containsNull(v); });
    }
    return false;
}

// The shared bodies of the table tests: a malformed payload fails with the expected kind
// at the expected coding path (for a missing key, the path ends with that key); a payload read and written
// back gives the expected JSON.
inline void verifyRejection(const Codecs &codecs, const QString &type, const QByteArray &json,
                            DecodingError::Kind kind, const QStringList &path)
{
    QVERIFY2(codecs.contains(type), qPrintable(type));
    const std::optional<DecodingError> error = decodingFailure(codecs.value(type), json);
    QVERIFY2(error, "decoding succeeded");
    QCOMPARE(DecodingError::kindName(error->kind()), DecodingError::kindName(kind));
    if (kind != DecodingError::Kind::KeyNotFound) {
        QCOMPARE(error->codingPath(), path);
        return;
    }
    // A missing key is reported at the object that lacks it, and named in the description.
    QCOMPARE(error->codingPath(), path.mid(0, path.size() - 1));
    QVERIFY2(error->debugDescription().contains(u'"' + path.last() + u'"'), qPrintable(error->description()));
}

inline void verifyWriteBack(const Codecs &codecs, const QString &type, const QByteArray &json,
                            const QByteArray &expected)
{
    QVERIFY2(codecs.contains(type), qPrintable(type));
    const QJsonValue written = codecs.value(type)(json);
    QVERIFY(!containsNull(written));
    QCOMPARE(written, parseJson(expected));
}

} // namespace quillmere::testing
