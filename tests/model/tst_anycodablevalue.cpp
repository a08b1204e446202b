/*
 * Checks a JSON value type that holds null, booleans, integers, doubles, text, arrays or objects,
 * mostly by comparing a decoded value with the same value built in code. A slot ending in _data
 * fills the named columns of a table, and Qt Test then runs the slot of the same stem once per
 * row, which fetches the columns by those names. Two helpers serve the tables: one rebuilds a
 * value element by element through its accessors, the other writes JSON as text in which integers
 * and doubles look different. The other slots cover hashing, member lookup and the errors for
 * numbers and documents that cannot be handled.
 */
#include "AnyCodableValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

// The same value made only of built arrays and objects, read through the public accessors.
AnyCodableValue rebuilt(const AnyCodableValue &value)
{
    // The accessors return null for a value of another type, so the two tests pick the branch. For
    // {"a": [1]} the object branch recurses into the array, whose element 1 matches neither and is
    // returned as it is.
    if (const AnyCodableValue::Array *elements = value.arrayValue()) {
        AnyCodableValue::Array copy;
        for (const AnyCodableValue &element : *elements)
            copy.append(rebuilt(element));
        return copy;
    }
    if (const AnyCodableValue::Object *members = value.objectValue()) {
        AnyCodableValue::Object copy;
        for (auto it = members->constBegin(); it != members->constEnd(); ++it)
            copy.insert(it.key(), rebuilt(it.value()));
        return copy;
    }
    return value;
}

// JSON written out with the kind of every number, which QJsonValue's == does not tell apart.
QString strictText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        // QJsonValue reports one type for all numbers; only the variant shows whether an integer
        // is stored. So 1 gives int:1 and 1.5 gives double:1.5. Seventeen significant digits are
        // enough to tell any two different doubles apart.
        return value.toVariant().typeId() == QMetaType::LongLong
            ? QStringLiteral("int:%1").arg(value.toInteger())
            : QStringLiteral("double:%1").arg(value.toDouble(), 0, 'g', 17);
    case QJsonValue::Array: {
        QStringList elements;
        for (const QJsonValue &element : value.toArray())
            elements.append(strictText(element));
        return u'[' + elements.join(u',') + u']';
    }
    case QJsonValue::Object: {
        QStringList members;
        // QJsonObject iterates in key order, so two objects with the same members give the same
        // text whatever order they were written in.
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            members.append(it.key() + u':' + strictText(it.value()));
        return u'{' + members.join(u',') + u'}';
    }
    default:
        // QJsonDocument takes only an array or an object at the top, so a scalar is wrapped in an
        // array first: true comes out as [true].
        return QString::fromUtf8(QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact));
    }
}

} // namespace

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
        // This is 2^64, above the int64 maximum of 9223372036854775807, so a double is expected. A
        // power of two has an exact double, which lets the comparison be exact.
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
        // A failed check leaves the function, so a wrong kind is reported by its type before the
        // plain true-or-false comparison.
        QCOMPARE(decoded.type(), expected.type());
        QVERIFY(decoded == expected);
    }

    // Arrays and objects keep their JSON until first read: they must read, compare, hash and write
    // exactly as the values built from them.
    void keptJsonActsAsBuiltValues_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<AnyCodableValue>("expected");
        QTest::newRow("nested") << QByteArray(R"({"a": [1, 2.5, "x", null, true], "b": {"c": {}}, "d": []})")
                                << AnyCodableValue::object(
                                       {{"a", AnyCodableValue::array({1, 2.5, "x", nullptr, true})},
                                        {"b", AnyCodableValue::object({{"c", AnyCodableValue::Object {}}})},
                                        {"d", AnyCodableValue::Array {}}});
        // The parser keeps a whole number as an integer however it was written.
        QTest::newRow("number kinds as parsed")
            << QByteArray("[1.0, 1e3, -0.0, 0.5, 18446744073709551616]")
            << AnyCodableValue::array({1, 1000, 0, 0.5, 18446744073709551616.0});
        QTest::newRow("keys beyond ASCII")
            << QByteArray(R"({"z": 1, "\u00e9": 2, "\ud83d\ude00": 3, "": 4})")
            << AnyCodableValue::object({{"z", 1}, {"\u00e9", 2}, {"\U0001F600", 3}, {"", 4}});
        QTest::newRow("null member") << QByteArray(R"({"a": null})")
                                     << AnyCodableValue::object({{"a", nullptr}});
        QTest::newRow("empty array") << QByteArray("[]") << AnyCodableValue(AnyCodableValue::Array {});
        QTest::newRow("empty object") << QByteArray("{}") << AnyCodableValue(AnyCodableValue::Object {});
    }

    void keptJsonActsAsBuiltValues()
    {
        QFETCH(QByteArray, json);
        QFETCH(AnyCodableValue, expected);
        const AnyCodableValue decoded = decodeJson<AnyCodableValue>(json);
        const AnyCodableValue copy = decoded; // taken before the first read

        // Comparing, hashing and writing come before any call of arrayValue() or objectValue() on
        // decoded, so they start from JSON that no accessor has read. Moving rebuilt() up would
        // lose that.
        QCOMPARE(decoded.type(), expected.type());
        QVERIFY(decoded == expected);
        QVERIFY(expected == decoded);
        QVERIFY(decoded == decodeJson<AnyCodableValue>(json));
        // Equal values must hash alike under the same seed, or a QHash would miss a key that was
        // decoded when looked up with a built one.
        QCOMPARE(qHash(decoded, 3), qHash(expected, 3));
        QCOMPARE(strictText(decoded.toJson()), strictText(expected.toJson()));
        QCOMPARE(strictText(decoded.toJson()), strictText(JsonReader::parse(json)));

        QVERIFY(rebuilt(decoded) == expected);
        // The rows hold only arrays and objects at the top level, so the other branch means an
        // object.
        if (decoded.type() == AnyCodableValue::Type::Array) {
            QVERIFY(!decoded.objectValue());
            // Comparing two pointers compares addresses: the copies must share one array, and
            // equal contents in separate arrays would fail.
            QCOMPARE(copy.arrayValue(), decoded.arrayValue()); // made once for every copy
        } else {
            QVERIFY(!decoded.arrayValue());
            QCOMPARE(copy.objectValue(), decoded.objectValue());
        }
        QVERIFY(!decoded.stringValue() && !decoded.intValue() && !decoded.boolValue());
    }

    // Two values kept as JSON compare without being built, and exactly as built ones would.
    void keptJsonComparesAsBuiltValues_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<bool>("equal");
        QTest::newRow("member order")
            << QByteArray(R"({"a": 1, "b": [2]})") << QByteArray(R"({"b": [2], "a": 1})") << true;
        QTest::newRow("integer and fraction") << QByteArray("[1]") << QByteArray("[1.5]") << false;
        // As doubles both numbers would be 9223372036854775808 and look equal. The left one fits
        // int64 and the right one does not, so their kinds must keep them apart.
        QTest::newRow("integer and large number")
            << QByteArray("[9223372036854775807]") << QByteArray("[9223372036854775808]") << false;
        QTest::newRow("boolean and number") << QByteArray("[true]") << QByteArray("[1]") << false;
        QTest::newRow("text and number") << QByteArray(R"({"a": "1"})") << QByteArray(R"({"a": 1})") << false;
        QTest::newRow("other key") << QByteArray(R"({"a": 1})") << QByteArray(R"({"b": 1})") << false;
        // A null member is still a member, so it must not compare like an absent one.
        QTest::newRow("extra null member")
            << QByteArray(R"({"a": 1})") << QByteArray(R"({"a": 1, "b": null})") << false;
        QTest::newRow("longer array") << QByteArray("[[1]]") << QByteArray("[[1], []]") << false;
        QTest::newRow("array and object") << QByteArray("[]") << QByteArray("{}") << false;
        QTest::newRow("deep difference") << QByteArray(R"({"a": {"b": [1, {"c": 2}]}})")
                                         << QByteArray(R"({"a": {"b": [1, {"c": 3}]}})") << false;
    }

    void keptJsonComparesAsBuiltValues()
    {
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, right);
        QFETCH(bool, equal);
        const auto l = decodeJson<AnyCodableValue>(left);
        const auto r = decodeJson<AnyCodableValue>(right);
        // This comparison must stay first, while neither side has been read; the next line reads
        // the elements of both through rebuilt().
        QCOMPARE(l == r, equal);
        QCOMPARE(rebuilt(l) == rebuilt(r), equal);
        QCOMPARE(l == rebuilt(r), equal);
        // Unequal values may share a hash, so only equal ones are checked.
        if (equal)
            QCOMPARE(qHash(l), qHash(r));
    }

    // JSON made in code may hold what no parser gives: kept, it fails to write as built values do.
    void keptNonFiniteNumberIsNotEncoded()
    {
        // Infinity has no JSON spelling, so the value is made from a QJsonObject directly instead
        // of through the parser.
        const auto kept = AnyCodableValue::fromJsonValue(QJsonObject {{u"a"_s, QJsonArray {1, INFINITY}}});
        QCOMPARE(kept.type(), AnyCodableValue::Type::Object);
        QVERIFY_THROWS_EXCEPTION(EncodingError, kept.toJson());
        QCOMPARE(kept[u"a"_s]->arrayValue()->at(1), AnyCodableValue(double(INFINITY)));
    }

    void roundTripKeepsNullMembers()
    {
        const auto decoded = decodeJson<AnyCodableValue>(R"({"a": null, "b": [1, 2.5]})");
        const QJsonObject encoded = decoded.toJson().toObject();
        QVERIFY(encoded.contains(QStringLiteral("a")));
        // A missing key would give an undefined value, for which isNull() is false, so this tells
        // a written null from a dropped member.
        QVERIFY(encoded.value(QStringLiteral("a")).isNull());
        QVERIFY(decodeJson<AnyCodableValue>(QJsonDocument(encoded).toJson()) == decoded);
        // A copy: the member comes back as a temporary optional.
        const AnyCodableValue::Array b = *decoded[QStringLiteral("b")]->arrayValue();
        QCOMPARE(b[0].type(), AnyCodableValue::Type::Int);
        QCOMPARE(b[1].type(), AnyCodableValue::Type::Double);
    }

    void equalityAndHashing()
    {
        // A double built in code stays a double even when whole, whereas the parsed text 1.0
        // becomes an integer.
        QVERIFY(!(AnyCodableValue(1) == AnyCodableValue(1.0)));
        QVERIFY(!(AnyCodableValue(true) == AnyCodableValue(1)));
        const auto ab = decodeJson<AnyCodableValue>(R"({"a": 1, "b": 2})");
        const auto ba = decodeJson<AnyCodableValue>(R"({"b": 2, "a": 1})");
        QVERIFY(ab == ba);
        QCOMPARE(qHash(ab, 7), qHash(ba, 7));
        QVERIFY(AnyCodableValue(0.0) == AnyCodableValue(-0.0));
        // The two zeros are equal but differ in their sign bit, so a hash of the raw bits alone
        // would break the rule that equal values hash alike.
        QCOMPARE(qHash(AnyCodableValue(0.0)), qHash(AnyCodableValue(-0.0)));
        // Guards against mixing element hashes in a way that ignores order, as a plain sum would.
        QVERIFY(qHash(AnyCodableValue::array({1, 2})) != qHash(AnyCodableValue::array({2, 1})));
    }

    void memberLookup()
    {
        const QString key = QStringLiteral("k");
        QVERIFY(!AnyCodableValue::array({1})[key]);
        QVERIFY(!AnyCodableValue("text")[key]);
        QVERIFY(!AnyCodableValue()[key]);
        QVERIFY(!AnyCodableValue::object({{"other", 1}})[key]);
        // The optional tells whether the key exists and the value inside may itself be null, so
        // callers must test both.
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
        // The error is caught by hand because its kind is checked too. The text stops where the
        // member's value should begin.
        try {
            decodeJson<AnyCodableValue>("{\"a\": ");
            QFAIL("expected a decoding error");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), DecodingError::Kind::DataCorrupted);
        }
    }
};

// Runs the slots without a GUI application. The .moc include after it is needed because a class
// with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAnyCodableValue)
#include "tst_anycodablevalue.moc"
