/*
 * Checks what a card shows for a field's value: durations, numbers, texts, dates, options, users,
 * time tracking objects and arrays become a display, or an empty optional where nothing should be
 * drawn. QtTest runs a slot once for every row that the _data slot of the same name adds, and the
 * JSON helper turns a row's text into the value under test. The last test joins the parts, going
 * from chosen ids through values and definitions to the entries of a card. The date rows depend on
 * the default locale set before the first test and on the time zone of the process.
 */
#include "CardFieldDisplay.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTest>

#include <limits>

using namespace quillmere;

// QTest::addColumn and QFETCH carry the expected result through QVariant, which needs the type
// declared here, ahead of its first use.
Q_DECLARE_METATYPE(std::optional<CardFieldDisplay>)

namespace {

// The text is wrapped in brackets so that a bare scalar such as 3.0 parses as part of an array
// document, and element 0 is then taken out. Text that does not parse leaves an empty array, so
// the result comes from an undefined JSON value instead of an error; a typo in a row shows up as a
// wrong display.
AnyCodableValue json(const char *text)
{
    return AnyCodableValue::fromJsonValue(
        QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0));
}

// The name is derived from the id, so a test can tell from an entry's name which definition it
// came from. Without a type the schema stays unset, which is a different case from a schema with
// an empty type.
JiraField field(const QString &id, const std::optional<QString> &schemaType = std::nullopt)
{
    JiraField definition;
    definition.id = id;
    definition.name = id + QStringLiteral(" name");
    if (schemaType)
        definition.schema = JiraField::FieldSchema {*schemaType};
    return definition;
}

// Returns the optional, not the bare display, so that a row's value has exactly the type its
// column was declared with.
std::optional<CardFieldDisplay> text(const QString &shown)
{
    return CardFieldDisplay::makeText(shown);
}

} // namespace

class CardFieldDisplayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Dates show in English; the registration puts the test in New York time.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void formatDuration_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("shown");
        // Zero and negative durations both show as 0m, while 1 to 59 seconds show as <1m, so a
        // little logged time is not mistaken for none.
        QTest::newRow("zero") << qint64(0) << "0m";
        QTest::newRow("negative") << qint64(-3600) << "0m";
        QTest::newRow("under a minute") << qint64(30) << "<1m";
        QTest::newRow("one second") << qint64(1) << "<1m";
        // 119 seconds are one minute and 59 seconds; the rest is cut off, not rounded up to 2m.
        QTest::newRow("seconds beyond minutes dropped") << qint64(119) << "1m";
        QTest::newRow("hour") << qint64(3600) << "1h";
        QTest::newRow("hour and a half") << qint64(5400) << "1h 30m";
        // The units are working time: a day is 8 hours (28800 seconds) and a week is 5 such days
        // (144000 seconds).
        QTest::newRow("working day") << qint64(28800) << "1d";
        QTest::newRow("working week") << qint64(144000) << "1w";
        // Parts that are zero are left out, so the days and hours between the week and the minute
        // do not appear.
        QTest::newRow("week and a minute") << qint64(144060) << "1w 1m";
        QTest::newRow("every part") << qint64(144000 + 2 * 28800 + 3 * 3600 + 4 * 60) << "1w 2d 3h 4m";
        // 9223372036854775807 seconds hold 64051194700380 weeks of 144000 seconds and leave 55807.
        // That is 1 day (28800), 7 hours (25200) and 30 minutes (1800), with 7 seconds dropped.
        // The row fails if a step narrows to a smaller integer or passes through a double.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "64051194700380w 1d 7h 30m";
    }

    void formatDuration()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, shown);
        // The namespace is needed: inside the class, the slot of the same name hides the free
        // function.
        QCOMPARE(quillmere::formatDuration(seconds), shown);
    }

    // What one value of one field shows as, by the kind of the value.
    void valueDisplay_data()
    {
        QTest::addColumn<QString>("fieldId");
        // An empty string in this column means a field without a schema; the test slot turns it
        // into an unset optional.
        QTest::addColumn<QString>("schemaType");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<CardFieldDisplay>>("shown");

        QTest::newRow("true") << "customfield_1"
                              << "" << QByteArray("true") << std::optional(CardFieldDisplay::makeFlag(true));
        QTest::newRow("false") << "customfield_1"
                               << "" << QByteArray("false")
                               << std::optional(CardFieldDisplay::makeFlag(false));
        QTest::newRow("integer") << "customfield_1"
                                 << "number" << QByteArray("-4") << text("-4");
        // A double without a fraction is written like an integer, with no trailing .0.
        QTest::newRow("whole double") << "customfield_1"
                                      << "number" << QByteArray("3.0") << text("3");
        // Fractions are rounded to one decimal, so 2.26 becomes 2.3.
        QTest::newRow("fraction") << "customfield_1"
                                  << "number" << QByteArray("2.26") << text("2.3");
        // 1e300 is whole but far beyond the range of a 64-bit integer, so it gives no display
        // instead of an overflowing conversion.
        QTest::newRow("huge whole double")
            << "customfield_1"
            << "number" << QByteArray("1e300") << std::optional<CardFieldDisplay>();
        // The schema says number here as well; it is the field id that makes 3600 read as seconds
        // and show as 1h.
        QTest::newRow("time tracking integer") << "timespent"
                                               << "number" << QByteArray("3600") << text("1h");
        QTest::newRow("time tracking id in capitals") << "TimeSpent"
                                                      << "number" << QByteArray("28800") << text("1d");
        // 5459.9 is cut to 5459, which is 1h 30m and 59 seconds. Rounding first would give 5460
        // and show 1h 31m.
        QTest::newRow("time tracking double truncated") << "timeestimate"
                                                        << "number" << QByteArray("5459.9") << text("1h 30m");
        // 1e19 lies above the largest qint64, about 9.22e18, so it must be refused before it is
        // converted to seconds.
        QTest::newRow("time tracking huge double")
            << "timeestimate"
            << "number" << QByteArray("1e19") << std::optional<CardFieldDisplay>();
        QTest::newRow("time tracking under a minute") << "timeestimate"
                                                      << "number" << QByteArray("30") << text("<1m");
        QTest::newRow("text") << "customfield_1"
                              << "string" << QByteArray("\"Hearth\"") << text("Hearth");
        // A text that looks like a date is shown as it stands unless the schema calls it a date.
        QTest::newRow("text without schema") << "customfield_1"
                                             << "" << QByteArray("\"2024-01-05\"") << text("2024-01-05");
        // The doubled backslash leaves an escape for the JSON parser, so the value is a space, a
        // line feed and a space.
        QTest::newRow("blank text") << "customfield_1"
                                    << "string" << QByteArray("\" \\n \"")
                                    << std::optional<CardFieldDisplay>();
        // Trimming decides only whether a text is blank; what is shown keeps its spaces.
        QTest::newRow("untrimmed text") << "customfield_1"
                                        << "string" << QByteArray("\" a \"") << text(" a ");
        QTest::newRow("date") << "customfield_1"
                              << "date" << QByteArray("\"2024-01-05\"") << text("Jan 5");
        // A date that cannot be read in the expected form falls back to the raw text, so the value
        // is still visible.
        QTest::newRow("date in another shape")
            << "customfield_1"
            << "date" << QByteArray("\"05/01/2024\"") << text("05/01/2024");
        QTest::newRow("datetime with milliseconds")
            << "customfield_1"
            << "datetime" << QByteArray("\"2024-03-10T12:00:00.000+0000\"") << text("Mar 10");
        // 02:00 UTC is 21:00 on the previous evening in New York, so the local day is Mar 9. The
        // row fails when the process runs in UTC.
        QTest::newRow("datetime, the local day")
            << "customfield_1"
            << "datetime" << QByteArray("\"2024-03-10T02:00:00+0000\"") << text("Mar 9");
        QTest::newRow("null") << "customfield_1"
                              << "string" << QByteArray("null") << std::optional<CardFieldDisplay>();
        QTest::newRow("option") << "customfield_1"
                                << "option" << QByteArray("{\"value\": \"Hearth\", \"id\": \"1\"}")
                                << text("Hearth");
        QTest::newRow("options") << "customfield_1"
                                 << "array" << QByteArray("[{\"value\": \"Tablet\"}, {\"value\": \"Phone\"}]")
                                 << text("Tablet, Phone");
        QTest::newRow("user")
            << "customfield_1"
            << "user"
            << QByteArray("{\"displayName\": \"Ada\", \"avatarUrls\": {\"48x48\": \"https://a/48.png\"}}")
            << std::optional(CardFieldDisplay::makeUser("Ada", QStringLiteral("https://a/48.png")));
    }

    void valueDisplay()
    {
        QFETCH(QString, fieldId);
        QFETCH(QString, schemaType);
        QFETCH(QByteArray, value);
        QFETCH(std::optional<CardFieldDisplay>, shown);
        // An empty type becomes an unset optional, so the definition carries no schema at all.
        const JiraField definition =
            field(fieldId, schemaType.isEmpty() ? std::nullopt : std::optional(schemaType));
        QCOMPARE(cardFieldDisplay(json(value.constData()), definition), shown);
    }

    // Not a number a card can write: skipped, never undefined behaviour.
    void nonFiniteNumbersAreSkipped()
    {
        // JSON has no NaN or infinity, so these values are built straight from a double. The two
        // ids cover both number paths, the plain one and the one that converts to a duration.
        for (const QString &id : {QStringLiteral("customfield_1"), QStringLiteral("timespent")}) {
            for (double number :
                 {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity()})
                QVERIFY(!cardFieldDisplay(AnyCodableValue(number), field(id)).has_value());
        }
    }

    void objectDisplay_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<std::optional<CardFieldDisplay>>("shown");
        // Equal original and remaining estimates collapse into one part; nothing spent adds
        // nothing.
        QTest::newRow("same estimate and remaining")
            << QByteArray("{\"originalEstimate\": \"2d\", \"remainingEstimate\": \"2d\"}") << text("2d est");
        QTest::newRow("all three") << QByteArray(
            "{\"originalEstimate\": \"2d\", \"remainingEstimate\": \"1d\", \"timeSpent\": \"1d\"}")
                                   << text(QStringLiteral("2d est \u00B7 1d left \u00B7 1d spent"));
        QTest::newRow("spent only") << QByteArray("{\"timeSpent\": \"3h\"}") << text("3h spent");
        // The members that count seconds are not read, so an object holding just those gives no
        // display.
        QTest::newRow("numeric estimates only")
            << QByteArray("{\"originalEstimateSeconds\": 7200, \"timeSpentSeconds\": 60}")
            << std::optional<CardFieldDisplay>();
        QTest::newRow("empty") << QByteArray("{}") << std::optional<CardFieldDisplay>();
        QTest::newRow("user without avatars")
            << QByteArray("{\"displayName\": \"Ada\"}")
            << std::optional(CardFieldDisplay::makeUser("Ada", std::nullopt));
        // Avatars of the wrong type cost the user the picture, not the name.
        QTest::newRow("avatars not an object")
            << QByteArray("{\"displayName\": \"Ada\", \"avatarUrls\": \"x\"}")
            << std::optional(CardFieldDisplay::makeUser("Ada", std::nullopt));
        // A displayName that is not a string does not make the object a user, and the search goes
        // on to the name.
        QTest::newRow("numeric display name falls through")
            << QByteArray("{\"displayName\": 7, \"name\": \"Seven\"}") << text("Seven");
        QTest::newRow("value before name")
            << QByteArray("{\"name\": \"N\", \"key\": \"K\", \"value\": \"V\"}") << text("V");
        // A member that is present but empty ends the search, so the result is an empty text and
        // not the name N.
        QTest::newRow("empty value counts") << QByteArray("{\"value\": \"\", \"name\": \"N\"}") << text("");
        QTest::newRow("key last") << QByteArray("{\"id\": \"1\", \"key\": \"K\"}") << text("K");
        // A numeric value is passed over and the id is no fallback, which leaves nothing to show.
        QTest::newRow("nothing usable")
            << QByteArray("{\"id\": \"1\", \"value\": 3}") << std::optional<CardFieldDisplay>();
    }

    void objectDisplay()
    {
        QFETCH(QByteArray, object);
        QFETCH(std::optional<CardFieldDisplay>, shown);
        // The optional object is dereferenced unchecked, so a row's text must hold a JSON object.
        QCOMPARE(cardFieldDisplay(*json(object.constData()).objectValue()), shown);
    }

    void arrayDisplay_data()
    {
        QTest::addColumn<QByteArray>("array");
        QTest::addColumn<std::optional<CardFieldDisplay>>("shown");
        QTest::newRow("two") << QByteArray("[\"A\", \"B\"]") << text("A, B");
        // Two names are written out and the others are counted: three names give +1, five give +3.
        QTest::newRow("three names") << QByteArray(
            "[{\"name\": \"A\"}, {\"name\": \"B\"}, {\"name\": \"C\"}]")
                                     << text("A, B +1");
        QTest::newRow("five") << QByteArray("[\"A\", \"B\", \"C\", \"D\", \"E\"]") << text("A, B +3");
        // Within an element displayName wins over key and value wins over name, whatever order the
        // members are written in.
        QTest::newRow("member order")
            << QByteArray("[{\"key\": \"K\", \"displayName\": \"D\"}, {\"name\": \"N\", \"value\": \"V\"}]")
            << text("D, V");
        QTest::newRow("numbers") << QByteArray("[1, 2.5, true, null]") << std::optional<CardFieldDisplay>();
        QTest::newRow("empty strings") << QByteArray("[\"\", \"\"]") << std::optional<CardFieldDisplay>();
        // Bare empty strings are dropped, but an object whose name is empty still takes a place,
        // hence the leading comma.
        QTest::newRow("object with an empty name counts")
            << QByteArray("[{\"name\": \"\"}, \"B\"]") << text(", B");
        // The number, the object with nothing but an id and the nested array are skipped before
        // counting. Two names remain, so there is no +n.
        QTest::newRow("mixed") << QByteArray("[3, \"A\", {\"id\": \"1\"}, [\"B\"], \"C\"]") << text("A, C");
    }

    void arrayDisplay()
    {
        QFETCH(QByteArray, array);
        QFETCH(std::optional<CardFieldDisplay>, shown);
        QCOMPARE(cardFieldDisplay(*json(array.constData()).arrayValue()), shown);
    }

    // The chosen order; ids without a value, without a definition or with nothing to show
    // give no line; an id chosen twice gives two.
    void entriesFollowTheChosenFields()
    {
        // The third value is blank and the fourth will have no definition, so each of them drops
        // out for a different reason.
        const AnyCodableValue::Object values {
            {QStringLiteral("customfield_1"), AnyCodableValue(QStringLiteral("one"))},
            {QStringLiteral("customfield_2"), AnyCodableValue(true)},
            {QStringLiteral("customfield_3"), AnyCodableValue(QStringLiteral("   "))},
            {QStringLiteral("customfield_4"), AnyCodableValue(QStringLiteral("unknown to the site"))},
        };
        QHash<QString, JiraField> definitions;
        // customfield_5 is defined but has no value, the reverse of customfield_4.
        for (const char *id : {"customfield_1", "customfield_2", "customfield_3", "customfield_5"})
            definitions.insert(QString::fromLatin1(id),
                               field(QString::fromLatin1(id), QStringLiteral("string")));

        const QList<CardFieldEntry> entries =
            additionalFieldEntries(values,
                                   {"customfield_2", "customfield_5", "customfield_3", "customfield_4",
                                    "customfield_1", "customfield_2"},
                                   definitions);
        QStringList lines;
        for (const CardFieldEntry &entry : entries)
            lines.append(entry.field.name + QLatin1Char('=') + entry.toVariant().value("kind").toString());
        // Six ids were asked for and three entries come back, in the order asked. The kind follows
        // the value, not the schema: customfield_2 is declared a string but holds true, so it is a
        // flag.
        QCOMPARE(
            lines,
            (QStringList {"customfield_2 name=flag", "customfield_1 name=text", "customfield_2 name=flag"}));
        QCOMPARE(additionalFieldEntries(values, {"customfield_1"}, {}).size(), 0);
    }
};

// Runs on a QCoreApplication, without a display. The .moc include that follows brings in the
// meta-object code, which a Q_OBJECT class defined in a .cpp file needs to link.
QTEST_GUILESS_MAIN(CardFieldDisplayTest)

#include "tst_cardfielddisplay.moc"
