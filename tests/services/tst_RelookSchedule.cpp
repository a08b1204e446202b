#include "RelookSchedule.h"

#include <QTest>

using namespace quillmere;

// Looking again for what Jira has not confirmed: after 3 s, 6 s and 12 s, then every 15 s, and
// soon again once something new is to be looked for.
class RelookScheduleTest : public QObject
{
    Q_OBJECT

private slots:
    void waitsGrowToEveryFifteenSeconds()
    {
        RelookSchedule schedule;
        QList<qint64> waits;
        for (int look = 0; look < 5; ++look) {
            waits.append(schedule.wait().count());
            schedule.lookedAgain();
        }
        QCOMPARE(waits, QList<qint64>({3000, 6000, 12000, 15000, 15000}));
        schedule.restart();
        QCOMPARE(schedule.wait().count(), 3000);
    }
};

QTEST_GUILESS_MAIN(RelookScheduleTest)
#include "tst_RelookSchedule.moc"
