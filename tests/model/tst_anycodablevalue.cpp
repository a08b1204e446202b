#include "AnyCodableValue.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>

using namespace quillmere;

class TestAnyCodableValue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesEachCase_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<AnyCodableValue>("expected");
        QTest::newRow("true") << QByteArray("true") << AnyCodableValue(true);
        QTest::newRow("one") << QByteArray("1") << AnyCodableValue(1);
        QTest::newRow("fraction") << QByteArray("1.5") << AnyCodableValue(1.5);
        QTest::newRow("digit string") << QByteArray("\"1\"") << AnyCodableValue("1");
        QTest::newRow("null") << QByteArray("null") << AnyCodableValue();
        QTest::newRow("empty array") << QByteArray("[]") << AnyCodableValue(AnyCodableValue::Array {});
        QTest::newRow("empty object") << QByteArray("{}") << AnyCodableValue(AnyCodableValue::Object {});
        QTest::newRow("beyond int64")
            << QByteArray("18446744073709551616") << AnyCodableValue(18446744073709551616.0);
        QTest::newRow("mixed array") << QByteArray(R"([1, "x", null, {"a": false}])")
                                     << AnyCodableValue::array(
                                            {1, "x", nullptr, AnyCodableValue::object({{"a", false}})});
    }

    void decodesEachCase()
    {
        QFETCH(QByteArray, json);
        QFETCH(AnyCodableValue, expected);
        const AnyCodableValue decoded = decodeJson<AnyCodableValue>(json);
        QCOMPARE(decoded.type(), expected.type());
        QVERIFY(decoded == expected);
    }

    void roundTripKeepsNullMembers()
    {
        const auto decoded = decodeJson<AnyCodableValue>(R"({"a": null, "b": [1, 2.5]})");
        const QJsonObject encoded = decoded.toJson().toObject();
        QVERIFY(encoded.contains(QStringLiteral("a")));
        QVERIFY(encoded.value(QStringLiteral("a")).isNull());
        QVERIFY(decodeJson<AnyCodableValue>(QJsonDocument(encoded).toJson()) == decoded);
        // A copy: the member comes back as a temporary optional.
        const AnyCodableValue::Array b = *decoded[QStringLiteral("b")]->arrayValue();
        QCOMPARE(b[0].type(), AnyCodableValue::Type::Int);
        QCOMPARE(b[1].type(), AnyCodableValue::Type::Double);
    }

    void equalityAndHashing()
    {
        QVERIFY(!(AnyCodableValue(1) == AnyCodableValue(1.0)));
        QVERIFY(!(AnyCodableValue(true) == AnyCodableValue(1)));
        const auto ab = decodeJson<AnyCodableValue>(R"({"a": 1, "b": 2})");
        const auto ba = decodeJson<AnyCodableValue>(R"({"b": 2, "a": 1})");
        QVERIFY(ab == ba);
        QCOMPARE(qHash(ab, 7), qHash(ba, 7));
        QVERIFY(AnyCodableValue(0.0) == AnyCodableValue(-0.0));
        QCOMPARE(qHash(AnyCodableValue(0.0)), qHash(AnyCodableValue(-0.0)));
        QVERIFY(qHash(AnyCodableValue::array({1, 2})) != qHash(AnyCodableValue::array({2, 1})));
    }

    void memberLookup()
    {
        const QString key = QStringLiteral("k");
        QVERIFY(!AnyCodableValue::array({1})[key]);
        QVERIFY(!AnyCodableValue("text")[key]);
        QVERIFY(!AnyCodableValue()[key]);
        QVERIFY(!AnyCodableValue::object({{"other", 1}})[key]);
        const auto nullMember = AnyCodableValue::object({{"k", nullptr}})[key];
        QVERIFY(nullMember.has_value());
        QVERIFY(nullMember->isNull());
    }

    void nonFiniteNumbersAreNotEncoded()
    {
        QVERIFY_THROWS_EXCEPTION(EncodingError, AnyCodableValue(std::nan("")).toJson());
        QVERIFY_THROWS_EXCEPTION(EncodingError, AnyCodableValue::array({INFINITY}).toJson());
    }

    void malformedDocumentIsDataCorrupted()
    {
        try {
            decodeJson<AnyCodableValue>("{\"a\": ");
            QFAIL("expected a decoding error");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), DecodingError::Kind::DataCorrupted);
        }
    }
};

QTEST_GUILESS_MAIN(TestAnyCodableValue)
#include "tst_anycodablevalue.moc"
