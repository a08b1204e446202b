/*
 * Feeds accepted and refused texts to parseJiraDateTime and compares the instants it returns with
 * UTC values. A global table supplies the zones; init() puts the current one into the process
 * environment before a test row runs, so the parser meets a local offset of zero and one of minus
 * three and a half hours. Rows in parses_data() carry an empty instant when the text must be
 * refused, and parses() branches on that.
 */
#include "JiraDateTime.h"

#include <QTest>

#include <ctime>

using namespace quillmere;

// Every test runs once per device time zone (POSIX zone strings: no zone database needed);
// the offset in the text alone fixes the instant.
class TestDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("localOffset"); // on 1 January, in seconds east of UTC
        QTest::newRow("UTC") << QByteArray("UTC0") << 0;
        // POSIX counts offsets west of UTC as positive, so NST3:30 lies behind UTC: -(10800 +
        // 1800) = -12600 seconds.
        QTest::newRow("UTC-3:30") << QByteArray("NST3:30") << -(3 * 3600 + 1800);
    }

    void init()
    {
        QFETCH_GLOBAL(QByteArray, zone);
        QFETCH_GLOBAL(int, localOffset);
        qputenv("TZ", zone);
        // The C library may hold on to the previous zone until tzset() reads TZ again, so this
        // must follow qputenv().
        tzset();
        // Proves that the zone took effect; otherwise the rows would run under the wrong local
        // time. A failure here keeps the test function from running.
        QCOMPARE(QDateTime(QDate(2026, 1, 1), QTime(12, 0)).offsetFromUtc(), localOffset);
    }

    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("instant"); // in UTC; empty for no instant

        QTest::newRow("fraction") << "2026-11-03T09:12:44.123+0000"
                                  << "2026-11-03T09:12:44.123Z";
        QTest::newRow("no fraction") << "2026-11-03T09:12:44+0000"
                                     << "2026-11-03T09:12:44.000Z";
        QTest::newRow("east of UTC") << "2026-11-03T10:12:44.123+0100"
                                     << "2026-11-03T09:12:44.123Z";
        // 23:42:44.500 plus 9:30 is 33:12:44.500, which is 09:12:44.500 on the next day.
        QTest::newRow("west across midnight") << "2026-11-02T23:42:44.500-0930"
                                              << "2026-11-03T09:12:44.500Z";
        QTest::newRow("leap day") << "2028-02-29T00:00:00+0000"
                                  << "2028-02-29T00:00:00.000Z";

        QTest::newRow("date only") << "2026-11-03" << QString();
        QTest::newRow("no offset") << "2026-11-03T09:12:44.123" << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("letter Z") << "2026-11-03T09:12:44.123Z" << QString();
        QTest::newRow("colon in offset") << "2026-11-03T09:12:44.123+01:00" << QString();
        QTest::newRow("two fraction digits") << "2026-11-03T09:12:44.12+0000" << QString();
        QTest::newRow("six fraction digits") << "2026-11-03T09:12:44.123456+0000" << QString();
        QTest::newRow("space for T") << "2026-11-03 09:12:44.123+0000" << QString();
        QTest::newRow("leading space") << " 2026-11-03T09:12:44+0000" << QString();
        QTest::newRow("trailing text") << "2026-11-03T09:12:44+0000x" << QString();
        QTest::newRow("no such day") << "2026-02-30T09:12:44+0000" << QString();
        QTest::newRow("hour 24") << "2026-11-03T24:00:00+0000" << QString();
        QTest::newRow("sign in a number") << "2026-11-03T09:12:4-.123+0000" << QString();
        QTest::newRow("offset minutes 60") << "2026-11-03T09:12:44+0060" << QString();
        // U+0661 is a digit to Unicode-aware checks such as QChar::isDigit(), so the parser has to
        // accept ASCII digits alone.
        QTest::newRow("non-ASCII digit") << "2026-11-03T09:12:44+000\u0661" << QString();
    }

    void parses()
    {
        QFETCH(QString, text);
        QFETCH(QString, instant);
        const std::optional<QDateTime> parsed = parseJiraDateTime(text);
        if (instant.isEmpty()) {
            // parsed is empty when this passes, so the message reads it only if there is a value.
            QVERIFY2(!parsed, qPrintable(parsed ? parsed->toString(Qt::ISODateWithMs) : QString()));
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(parsed->toUTC().toString(Qt::ISODateWithMs), instant);
    }

    void sameMomentWithDifferentOffsets()
    {
        const auto utc = parseJiraDateTime(u"2026-11-20T10:00:00.000+0000");
        // 19:00 less 9 hours and 05:00 plus 5 hours both give 10:00 UTC.
        const auto tokyo = parseJiraDateTime(u"2026-11-20T19:00:00.000+0900");
        const auto newYork = parseJiraDateTime(u"2026-11-20T05:00:00-0500");
        QVERIFY(utc && tokyo && newYork);
        QCOMPARE(tokyo->toMSecsSinceEpoch(), utc->toMSecsSinceEpoch());
        QCOMPARE(newYork->toMSecsSinceEpoch(), utc->toMSecsSinceEpoch());
        QCOMPARE(utc->toMSecsSinceEpoch(),
                 QDateTime(QDate(2026, 11, 20), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
    }
};

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
