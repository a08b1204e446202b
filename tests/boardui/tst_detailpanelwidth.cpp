/*
 * Checks the detail panel's width arithmetic on plain numbers, without a window. One test covers
 * the width and the range for a column, the other passes that range into a drag, so a change to
 * detailPanelRange can show up in both.
 */
#include "DetailPanelWidth.h"

#include <QTest>

using namespace quillmere;

class TestDetailPanelWidth : public QObject
{
    Q_OBJECT

private slots:
    void widthAndRange_data()
    {
        QTest::addColumn<double>("column");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        // The upper bounds in these rows fit the column less 500, kept between 380 and 750: 1200
        // gives 700, 1400 gives 900 and so 750, 800 gives 300 and so 380.
        QTest::newRow("default in 1200") << 1200.0 << 520.0 << 520.0 << 380.0 << 700.0;
        QTest::newRow("wide column caps the range at 750") << 1400.0 << 520.0 << 520.0 << 380.0 << 750.0;
        QTest::newRow("narrow column pins everything at 380") << 800.0 << 520.0 << 380.0 << 380.0 << 380.0;
        QTest::newRow("stored above 750 is shown as is") << 2000.0 << 900.0 << 900.0 << 380.0 << 750.0;
        QTest::newRow("stored below 380 is shown as is") << 1200.0 << 300.0 << 300.0 << 380.0 << 700.0;
        QTest::newRow("column narrower than the minimum") << 300.0 << 520.0 << 300.0 << 380.0 << 380.0;
    }

    void widthAndRange()
    {
        QFETCH(double, column);
        QFETCH(double, stored);
        QFETCH(double, width);
        QCOMPARE(detailPanelWidth(column, stored), width);
        QFETCH(double, lower);
        QFETCH(double, upper);
        // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(detailPanelRange(column), (PanelWidthRange {lower, upper}));
    }

    void drag_data()
    {
        QTest::addColumn<double>("column");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("translation");
        QTest::addColumn<double>("result");
        // A drag to the right counts as positive and is taken off the start before the range
        // applies: 520 - 100 = 420, while 520 - 400 = 120 ends at 380.
        QTest::newRow("right narrows") << 1200.0 << 520.0 << 100.0 << 420.0;
        QTest::newRow("far right stops at 380") << 1200.0 << 520.0 << 400.0 << 380.0;
        QTest::newRow("left widens") << 1200.0 << 520.0 << -100.0 << 620.0;
        QTest::newRow("far left stops at the range") << 1400.0 << 520.0 << -1000.0 << 750.0;
        QTest::newRow("fixed range cannot change") << 800.0 << 380.0 << -50.0 << 380.0;
        // One pixel of movement brings a stored width from outside into the range: 899 becomes 750
        // here, 299 becomes 380 below.
        QTest::newRow("wide stored width comes down") << 2000.0 << 900.0 << 1.0 << 750.0;
        QTest::newRow("narrow stored width comes up") << 1200.0 << 300.0 << 1.0 << 380.0;
    }

    void drag()
    {
        QFETCH(double, column);
        QFETCH(double, start);
        QFETCH(double, translation);
        QFETCH(double, result);
        QCOMPARE(draggedPanelWidth(start, translation, detailPanelRange(column)), result);
    }
};

QTEST_GUILESS_MAIN(TestDetailPanelWidth)
#include "tst_detailpanelwidth.moc"
