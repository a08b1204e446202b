/*
 * Checks how a page of create metadata is decoded from JSON and what is written back. The tests
 * use literal JSON, mostly put together by page(), and involve neither a server nor a service.
 * They pin down under which key a field is stored, what makes the whole page fail, which forms an
 * allowed value's id may have, and when two allowed values are equal.
 */
#include "CreateMetaResponse.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace quillmere;

namespace {

// The first argument is the inside of the array, so several fields need commas between them. The
// second goes in after the array and must therefore begin with a comma itself.
QByteArray page(const QByteArray &fields, const QByteArray &extra = {})
{
    return R"({"fields":[)" + fields + "]" + extra + "}";
}

const QByteArray summary =
    R"({"required":true,"name":"Summary","fieldId":"summary","key":"summary","schema":{"type":"string","system":"summary"}})";

AllowedValue allowed(const QByteArray &json)
{
    return decodeJson<AllowedValue>(json);
}

} // namespace

class CreateMetaModelTest : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAreKeyedByFieldIdElseKey()
    {
        // Six entries end up under four keys. The two "dup" entries share one, where the later
        // "New" wins; "Both" is stored under its fieldId f2 and not under k2; and "Neither" is
        // left out without failing the page.
        const auto response = decodeJson<CreateMetaResponse>(page(
            summary
                + R"(,{"required":false,"name":"Old","fieldId":"dup"},{"required":false,"name":"New","fieldId":"dup"},)"
                  R"({"required":false,"name":"By key","key":"k1"},{"required":false,"name":"Both","fieldId":"f2","key":"k2"},)"
                  R"({"required":false,"name":"Neither"})",
            R"(,"maxResults":50,"startAt":0,"total":6)"));

        QCOMPARE(QSet<QString>(response.fields.keyBegin(), response.fields.keyEnd()),
                 QSet<QString>({"summary", "dup", "k1", "f2"}));
        QCOMPARE(response.fields.value("dup").name, QStringLiteral("New"));
        QCOMPARE(response.fields.value("summary").schema->system, QStringLiteral("summary"));
        QCOMPARE(response.maxResults, 50);
        // The total stays as the page gave it, although only four fields were kept.
        QCOMPARE(response.total, 6);
    }

    void emptyFieldsKeepThePageNumbers()
    {
        const auto response =
            decodeJson<CreateMetaResponse>(page({}, R"(,"maxResults":100,"startAt":0,"total":0)"));

        QVERIFY(response.fields.isEmpty());
        QCOMPARE(response.startAt, 0);
        QCOMPARE(response.total, 0);
    }

    // Each row spoils one thing in a page. A single bad field, even deep inside its schema or
    // allowed values, makes the whole decoding throw instead of being skipped.
    void aPageFailsWhole_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no fields") << QByteArray(R"({"total":1})");
        QTest::newRow("null fields") << QByteArray(R"({"fields":null})");
        QTest::newRow("field without required") << page(R"({"name":"X","fieldId":"x"})");
        QTest::newRow("field without name") << page(R"({"required":true,"fieldId":"x"})");
        QTest::newRow("schema without type")
            << page(R"({"required":true,"name":"X","fieldId":"x","schema":{}})");
        // The id is valid as text; it is the avatarId that has to be a number.
        QTest::newRow("avatar id as text") << page(
            R"({"required":true,"name":"X","fieldId":"x","allowedValues":[{"id":"1","avatarId":"10"}]})");
    }

    void aPageFailsWhole()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<CreateMetaResponse>(json));
    }

    // A JSON null counts as no default value, while an object is kept with its type.
    void defaultValueKeepsAnyJsonButNull()
    {
        const auto response = decodeJson<CreateMetaResponse>(
            page(R"({"required":false,"name":"A","fieldId":"a","defaultValue":null},)"
                 R"({"required":false,"name":"B","fieldId":"b","defaultValue":{"id":"3","name":"Medium"}})"));

        QVERIFY(!response.fields.value("a").defaultValue);
        QCOMPARE(response.fields.value("b").defaultValue->type(), AnyCodableValue::Type::Object);
    }

    // A number is turned into text on reading, so 10000 and "10000" give equal values with equal
    // hashes and can stand for each other in a set. Writing gives the text form in both cases.
    void allowedValueIdIsTextOrInteger()
    {
        const AllowedValue fromNumber = allowed(R"({"id":10000,"name":"Bug"})");
        const AllowedValue fromText = allowed(R"({"id":"10000","name":"Bug"})");

        QCOMPARE(fromNumber.id, QStringLiteral("10000"));
        QCOMPARE(fromNumber, fromText);
        QCOMPARE(qHash(fromNumber), qHash(fromText));
        QCOMPARE(allowed(R"({"id":-7})").id, QStringLiteral("-7"));
        QCOMPARE(QJsonDocument(fromNumber.toJson().toObject()).toJson(QJsonDocument::Compact),
                 QByteArray(R"({"id":"10000","name":"Bug"})"));
    }

    void allowedValueIdOfAnyOtherKindFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("boolean") << QByteArray(R"({"id":true})");
        QTest::newRow("fraction") << QByteArray(R"({"id":1.5})");
        QTest::newRow("null") << QByteArray(R"({"id":null})");
        QTest::newRow("missing") << QByteArray(R"({"name":"X"})");
    }

    void allowedValueIdOfAnyOtherKindFails()
    {
        QFETCH(QByteArray, json);
        // Caught by hand because the exception macro checks only the type, and here the kind and
        // the message matter too. A missing id gives the same error as one of the wrong kind.
        try {
            allowed(json);
            QFAIL("decoded");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), DecodingError::Kind::DataCorrupted);
            QCOMPARE(error.debugDescription(), QStringLiteral("ID must be string or number"));
        }
    }

    // Absent and false differ; canonically equal texts are equal.
    void allowedValueEquality()
    {
        QVERIFY(allowed(R"({"id":"1"})") != allowed(R"({"id":"1","archived":false})"));
        // The same word in two byte forms: é as one character (C3 A9), and e followed by a
        // combining accent (CC 81). As the two compare equal, their hashes must agree as well, or
        // a hash lookup would miss one of them.
        const AllowedValue composed = allowed("{\"id\":\"1\",\"name\":\"Caf\xC3\xA9\"}");
        const AllowedValue decomposed = allowed("{\"id\":\"1\",\"name\":\"Cafe\xCC\x81\"}");
        QCOMPARE(composed, decomposed);
        QCOMPARE(qHash(composed), qHash(decomposed));
    }

    // Writing keys the fields by id, which the decoder (reading the service's array) refuses.
    void encodedPageDoesNotReadBack()
    {
        // This page has no numbers beside its fields, so the missing total must also be missing
        // from what is written, not appear as 0 or null.
        const auto response = decodeJson<CreateMetaResponse>(page(summary));
        const QJsonObject written = response.toJson().toObject();

        QVERIFY(written.value("fields").toObject().contains("summary"));
        QVERIFY(!written.contains("total"));
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 decodeJson<CreateMetaResponse>(QJsonDocument(written).toJson()));
    }
};

QTEST_GUILESS_MAIN(CreateMetaModelTest)
#include "tst_CreateMetaModel.moc"
