/*
 * Checks the detail panel's formatting functions against tables of input and expected output. Qt
 * Test pairs each slot ending in _data with the slot of the same name: the first fills the rows,
 * the second runs once per row, fetches the columns by name and compares a single result or the
 * parts of one. Nothing is shared between tests, so they can run alone or in any order. Locale and
 * time zone are passed in where they matter, which keeps results independent of the machine's
 * settings.
 */
#include "DetailFormatting.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTest>

using namespace quillmere;

// The detail panel's formatting rules: status colours, dates, story points, the fix-version
// value and the label editor's additions.
class TestDetailFormat : public QObject
{
    Q_OBJECT

private slots:
    void statusColor_data()
    {
        // Column names and types are matched with the QFETCH lines of statusColor() only at run
        // time, so a rename here must be made there too.
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("color");
        QTest::newRow("no category") << QByteArray(R"({"id":"1","name":"To Do"})") << "gray";
        QTest::newRow("new") << QByteArray(R"({"statusCategory":{"key":"new"}})") << "gray";
        QTest::newRow("undefined") << QByteArray(R"({"statusCategory":{"key":"undefined"}})") << "gray";
        QTest::newRow("indeterminate")
            << QByteArray(R"({"statusCategory":{"key":"indeterminate"}})") << "blue";
        QTest::newRow("done") << QByteArray(R"({"statusCategory":{"key":"done"}})") << "green";
        // The key is compared with its case: "Done" is not "done" and falls back to gray like an
        // unknown key.
        QTest::newRow("done in capitals") << QByteArray(R"({"statusCategory":{"key":"Done"}})") << "gray";
        QTest::newRow("other key") << QByteArray(R"({"statusCategory":{"key":"review"}})") << "gray";
    }

    void statusColor()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, color);
        QCOMPARE(statusCategoryColorName(QJsonDocument::fromJson(status).toVariant().toMap()), color);
    }

    void timestamps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fraction and Z") << "2024-01-15T10:30:00.123Z"
                                        << "Jan 15, 2024 at 10:30 AM";
        QTest::newRow("no fraction") << "2024-01-15T10:30:00Z"
                                     << "Jan 15, 2024 at 10:30 AM";
        // This offset has no colon, unlike the "+02:00" below; both forms must be read.
        QTest::newRow("Jira's offset") << "2026-11-05T08:40:56.232+0000"
                                       << "Nov 5, 2026 at 8:40 AM";
        // 23:30 at two hours ahead of UTC is 21:30 UTC, still the same day.
        QTest::newRow("offset with colon") << "2024-01-15T23:30:00+02:00"
                                           << "Jan 15, 2024 at 9:30 PM";
        // 23:30 plus five hours passes midnight, so the date has to be converted along with the
        // time.
        QTest::newRow("next day in the zone") << "2024-01-15T23:30:00-05:00"
                                              << "Jan 16, 2024 at 4:30 AM";
        // Without a zone the text names no definite instant, so it comes back unchanged, as does
        // whatever cannot be read as a timestamp in the rows below.
        QTest::newRow("no zone") << "2024-01-15T10:30:00"
                                 << "2024-01-15T10:30:00";
        QTest::newRow("a date alone") << "2024-01-15"
                                      << "2024-01-15";
        // February 2024 has 29 days; the 30th must not roll over to March 1.
        QTest::newRow("impossible day") << "2024-02-30T10:30:00Z"
                                        << "2024-02-30T10:30:00Z";
        QTest::newRow("a word") << "yesterday"
                                << "yesterday";
        QTest::newRow("empty") << ""
                               << "";
    }

    void timestamps()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(formatTimestamp(text, QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()),
                 shown);
    }

    void timestampsFollowTheLocale()
    {
        const QString text = QStringLiteral("2024-03-05T14:07:00Z");
        // Day order, month name and 12 or 24 hour clock come from the locale, while the joining
        // "at" stays English.
        QCOMPARE(formatTimestamp(text, QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc()),
                 QStringLiteral("5. März 2024 at 14:07"));
        QCOMPARE(formatTimestamp(text, QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc()),
                 QStringLiteral("5 Mar 2024 at 14:07"));
    }

    void dueDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a day") << "2024-03-05"
                               << "Mar 5, 2024";
        QTest::newRow("end of year") << "2026-12-31"
                                     << "Dec 31, 2026";
        QTest::newRow("impossible day") << "2024-02-30"
                                        << "2024-02-30";
        QTest::newRow("other form") << "05/03/2024"
                                    << "05/03/2024";
    }

    void dueDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // No time zone is passed: a due date is a calendar day and must not shift.
        QCOMPARE(formatDueDate(text, QLocale(QLocale::English, QLocale::UnitedStates)), shown);
    }

    void storyPoints_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("shown");
        const QLocale c = QLocale::c();
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("whole") << c << 3.0 << "3";
        QTest::newRow("zero") << c << 0.0 << "0";
        QTest::newRow("negative whole") << c << -2.0 << "-2";
        QTest::newRow("half") << c << 2.5 << "2.5";
        QTest::newRow("half, German") << german << 2.5 << "2,5";
        QTest::newRow("tenth") << c << 0.1 << "0.1";
        // Sixteen digits are the shortest text that reads back as the same double.
        QTest::newRow("a third") << c << 1.0 / 3.0 << "0.3333333333333333";
        // The dot groups thousands in German: this is fifteen hundred, not one and a half.
        QTest::newRow("thousands, German") << german << 1500.0 << "1.500";
        // 1e20 is above the signed 64-bit limit of about 9.2e18, so a whole number this large
        // cannot go through such an integer.
        QTest::newRow("beyond 64 bits") << c << 1e20 << "1e+20";
    }

    void storyPoints()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, points);
        QFETCH(QString, shown);
        QCOMPARE(storyPointsText(points, locale), shown);
    }

    void fixVersions()
    {
        QCOMPARE(fixVersionsValue({}), QVariantList());
        const QVariantList value = fixVersionsValue({QStringLiteral("10001"), QStringLiteral("10002")});
        // Order is kept, and each id stays a JSON string inside its own object.
        QCOMPARE(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact),
                 QByteArray(R"([{"id":"10001"},{"id":"10002"}])"));
    }

    void labels_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("inputAfter");
        QTest::addColumn<bool>("refused");
        const QStringList two {QStringLiteral("backend"), QStringLiteral("ui")};
        QTest::newRow("added trimmed") << two << "  api \n"
                                       << QStringList {"backend", "ui", "api"} << "" << false;
        // Blanks add nothing yet are no error, and the input keeps what was typed.
        QTest::newRow("only blanks") << two << "   " << two << "   " << false;
        // The duplicate is found after trimming, but the input keeps its leading blank.
        QTest::newRow("already there") << two << " ui" << two << " ui" << false;
        QTest::newRow("case differs") << two << "UI" << QStringList {"backend", "ui", "UI"} << "" << false;
        QTest::newRow("with a space") << two << "needs review" << two << "needs review" << true;
        // Whitespace inside a label is refused, tabs included, with the same message as for a
        // space.
        QTest::newRow("with a tab") << two << "a\tb" << two << "a\tb" << true;
    }

    void labels()
    {
        QFETCH(QStringList, labels);
        QFETCH(QString, input);
        QFETCH(QStringList, after);
        QFETCH(QString, inputAfter);
        QFETCH(bool, refused);
        const LabelAddition addition = addLabel(labels, input);
        QCOMPARE(addition.labels, after);
        QCOMPARE(addition.input, inputAfter);
        QCOMPARE(addition.error.isEmpty(), !refused);
        if (refused)
            QCOMPARE(addition.error, QStringLiteral("Labels cannot contain spaces"));
    }
};

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDetailFormat)
#include "tst_detailformat.moc"
