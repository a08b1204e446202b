#include "RelookSchedule.h"

#include <QTest>

using namespace quillmere;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::chrono::milliseconds)

// When writes whose answer was lost are looked for again: within seconds of a short outage, and
// never more often than every 15 s through a long one.
class RelookScheduleTest : public QObject
{
    Q_OBJECT

private slots:
    void theWaitsDoubleUpToTheLongest_data()
    {
        QTest::addColumn<int>("looks"); // that ran and left writes kept
        QTest::addColumn<std::chrono::milliseconds>("wait"); // before the next
        QTest::newRow("the first look") << 0 << std::chrono::milliseconds(3s);
        QTest::newRow("after one") << 1 << std::chrono::milliseconds(6s);
        QTest::newRow("after two") << 2 << std::chrono::milliseconds(12s);
        QTest::newRow("after three") << 3 << std::chrono::milliseconds(15s);
        QTest::newRow("after many") << 40 << std::chrono::milliseconds(15s);
    }

    void theWaitsDoubleUpToTheLongest()
    {
        QFETCH(int, looks);
        QFETCH(std::chrono::milliseconds, wait);
        RelookSchedule schedule;
        for (int look = 0; look < looks; ++look)
            schedule.lengthen();
        QCOMPARE(schedule.wait().count(), wait.count());
    }

    // Once nothing is kept, a write kept later is looked for soon again, however long the waits
    // had grown.
    void aRestartLooksSoonAgain()
    {
        RelookSchedule schedule;
        for (int look = 0; look < 5; ++look)
            schedule.lengthen();
        schedule.restart();
        QCOMPARE(schedule.wait().count(), std::chrono::milliseconds(3s).count());
        schedule.lengthen();
        QCOMPARE(schedule.wait().count(), std::chrono::milliseconds(6s).count());
    }
};

QTEST_GUILESS_MAIN(RelookScheduleTest)
#include "tst_RelookSchedule.moc"
