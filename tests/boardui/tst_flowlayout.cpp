/*
 * Checks the wrapping of boxes into rows at two levels. The table and the open-width case call
 * arrangeFlow, which takes sizes, spacing and width and returns offsets with the total size; the
 * last test checks that a FlowLayout item applies such an arrangement to real child items.
 */
#include "FlowLayout.h"

#include <QTest>

#include <limits>

using namespace quillmere;
using Sizes = QList<QSizeF>;
using Points = QList<QPointF>;

class TestFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void arrange_data()
    {
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<Points>("offsets");
        QTest::addColumn<QSizeF>("size");
        const Sizes three(3, QSizeF(40, 20));
        // Even without children the size keeps the given width; only the height drops to 0.
        QTest::newRow("no children") << Sizes {} << 4.0 << 100.0 << Points {} << QSizeF(100, 0);
        // 3 * 40 + 2 * 4 = 128, so a row that fills the width exactly does not wrap.
        QTest::newRow("third ends exactly at the edge")
            << three << 4.0 << 128.0 << Points {{0, 0}, {44, 0}, {88, 0}} << QSizeF(128, 20);
        // Four less than the 128 needed: the third starts a row at 20 + 4 = 24, and the height is
        // 24 + 20 = 44.
        QTest::newRow("third wraps") << three << 4.0 << 124.0 << Points {{0, 0}, {44, 0}, {0, 24}}
                                     << QSizeF(124, 44);
        // The reported width stays 100 although the child is 200 wide.
        QTest::newRow("too wide child stands alone")
            << Sizes {{200, 10}, {20, 10}} << 4.0 << 100.0 << Points {{0, 0}, {0, 14}} << QSizeF(100, 24);
        // The second row starts below the taller child, at 20 + 4 = 24, not at 10 + 4.
        QTest::newRow("rows as tall as their tallest child")
            << Sizes {{10, 10}, {10, 20}, {50, 5}} << 4.0 << 30.0 << Points {{0, 0}, {14, 0}, {0, 24}}
            << QSizeF(30, 29);
        QTest::newRow("no spacing") << Sizes {{10, 10}, {10, 10}, {10, 10}} << 0.0 << 20.0
                                    << Points {{0, 0}, {10, 0}, {0, 10}} << QSizeF(20, 20);
    }

    void arrange()
    {
        QFETCH(Sizes, sizes);
        QFETCH(qreal, spacing);
        QFETCH(qreal, width);
        const FlowArrangement arrangement = arrangeFlow(sizes, spacing, width);
        QFETCH(Points, offsets);
        QCOMPARE(arrangement.offsets, offsets);
        QFETCH(QSizeF, size);
        QCOMPARE(arrangement.size, size);
    }

    void openWidthKeepsOneRow()
    {
        const qreal infinity = std::numeric_limits<qreal>::infinity();
        // No finite row exceeds an infinite width, so the fifth box sits after four steps of 300 +
        // 4.
        const FlowArrangement arrangement = arrangeFlow(Sizes(5, QSizeF(300, 10)), 4, infinity);
        QCOMPARE(arrangement.offsets.last(), QPointF(4 * 304, 0));
        QCOMPARE(arrangement.size.width(), infinity);
        QCOMPARE(arrangement.size.height(), 10.0);
    }

    void itemPlacesItsChildren()
    {
        // updatePolish is protected in QQuickItem; made public here, it can be called directly,
        // without a window to schedule it.
        struct Flow : FlowLayout
        {
            using FlowLayout::updatePolish;
        } flow;
        // Same numbers as the "third wraps" row, so the same results are expected.
        flow.setSpacing(4);
        flow.setWidth(124);
        QList<QQuickItem *> children;
        for (int i = 0; i < 3; ++i) {
            auto *child = new QQuickItem(&flow);
            child->setParentItem(&flow);
            child->setImplicitWidth(40);
            child->setImplicitHeight(20);
            children.append(child);
        }
        auto *hidden = new QQuickItem(&flow);
        hidden->setParentItem(&flow);
        hidden->setImplicitWidth(40);
        hidden->setImplicitHeight(20);
        hidden->setVisible(false);
        flow.updatePolish();
        QCOMPARE(children[2]->position(), QPointF(0, 24));
        QCOMPARE(flow.implicitHeight(), 44.0);
    }
};

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
