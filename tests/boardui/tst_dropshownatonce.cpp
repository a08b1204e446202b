/*
 * Drives a real drag and drop in the demo application's window and compares pictures of the board.
 * The server holds back its answers to the transition lookup and to the transition, which leaves
 * time to look at the board before, between and after them. The first frame with the card in its
 * new column is the reference; the settled board after each answer must match it pixel for pixel.
 * A watcher on the window's frames also catches a change that is gone again before the board
 * settles.
 */
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "HeldAnswers.h"
#include "ScenePictures.h"

#include <QDir>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace std::chrono_literals;

// A card dropped in another column while Jira is slow: the board shows the drop's result in the
// first frame after it, and nothing on it moves when Jira's answers come.
class TestDropShownAtOnce : public QObject
{
    Q_OBJECT

private:
    // Applied to the GET and to the POST, one after the other. It has to outlast the checks made
    // between two answers and stay below the 5000 ms the waits for them allow.
    static constexpr auto heldFor = 1500ms;

    // The lists keep cards they no longer show for other issues: the one shown.
    static QQuickItem *card(const DemoSession &session, const QString &key)
    {
        return findItem(session.window()->contentItem(), [&](QQuickItem *item) {
            return item->objectName() == QStringLiteral("card:") + key && item->isVisible();
        });
    }

    // Both properties are asked for, so an item that merely carries the same columnId without rows
    // is passed over.
    static QQuickItem *column(const DemoSession &session, const QString &name)
    {
        return findItem(session.window()->contentItem(), [&](QQuickItem *item) {
            return item->property("columnId").toString() == name && item->property("rows").isValid();
        });
    }

    // Without a count item this is empty, which toInt() in the test reads as 0.
    static QString countOf(QQuickItem *column)
    {
        QQuickItem *count = findItemByName(column, QStringLiteral("columnCount"));
        return count ? count->property("text").toString() : QString();
    }

    // The bounds of the pixels that differ, empty when the pictures are the same.
    static QRect differingPixels(const QImage &one, const QImage &other)
    {
        // Both pictures get the same format without transparency, so only colours are compared.
        const QImage a = one.convertToFormat(QImage::Format_RGB32);
        const QImage b = other.convertToFormat(QImage::Format_RGB32);
        QRect bounds;
        // The loops run over the first picture's size, so both pictures must be equally large.
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                // Each differing pixel widens the rectangle: (3, 4) and (10, 6) together give 8x3
                // at (3, 4).
                if (a.pixel(x, y) != b.pixel(x, y))
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        return bounds;
    }

    static QString describe(const QRect &rect)
    {
        return QStringLiteral("%1x%2 at (%3, %4)")
            .arg(rect.width())
            .arg(rect.height())
            .arg(rect.x())
            .arg(rect.y());
    }

private slots:
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, hence
    // before the first session.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void dropIsDrawnWholeBeforeJiraAnswers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("the top card, to a longer column")
            << QStringLiteral("ORB-17") << QStringLiteral("Selected for Development")
            << QStringLiteral("In Progress");
        QTest::newRow("the top card, to a longer column from the first")
            << QStringLiteral("ORB-15") << QStringLiteral("Backlog")
            << QStringLiteral("Selected for Development");
        QTest::newRow("the bottom card, back to an earlier column")
            << QStringLiteral("ORB-7") << QStringLiteral("In Review") << QStringLiteral("In Progress");
    }

    void dropIsDrawnWholeBeforeJiraAnswers()
    {
        QFETCH(QString, key);
        QFETCH(QString, from);
        QFETCH(QString, to);
        DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                             {QStringLiteral("selectedBoardId"), 1}});
        QQuickWindow *window = session.window();
        QVERIFY(window);
        window->resize(2000, 900);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The new size reaches the content item some time after resize(); positions and pictures
        // taken earlier would belong to another layout.
        QTRY_COMPARE(window->contentItem()->width(), 2000.0);
        QVERIFY(session.waitForBoard());
        BoardViewModel *board = session.board();
        // Counts the items QML is still creating asynchronously; at zero, no card is waiting to be
        // created.
        const QQmlIncubationController *incubation = qmlEngine(window)->incubationController();
        QVERIFY(incubation);

        // Both answers held: the lookup of the transitions, then the transition itself.
        const QString transitions =
            session.site.platformPattern(QStringLiteral("issue/%1/transitions").arg(key));
        // Set before the drag, so that the very first lookup is already held. Both faults use one
        // pattern and differ only in the method.
        session.server.injectFault("GET", transitions, {.delay = heldFor});
        session.server.injectFault("POST", transitions, {.delay = heldFor});

        QTRY_VERIFY(card(session, key));
        QQuickItem *source = column(session, from);
        QQuickItem *target = column(session, to);
        QVERIFY(source && target);
        QTRY_VERIFY(card(session, key)->isVisible() && card(session, key)->height() > 0);
        // The board must be at rest before the drop, or cards that appear late would count as
        // changes caused by it.
        QTRY_VERIFY(!board->isWorkingOutView() && incubation->incubatingObjectCount() == 0);
        QVERIFY(QQuickTest::qWaitForPolish(window, 5000));
        const int sourceCount = countOf(source).toInt();
        const int targetCount = countOf(target).toInt();

        // The first frame drawn once the card has left its column.
        const auto moved = [&] {
            // The card is looked up anew each time, as the item showing it in the target need not
            // be the one that was dragged. In between there may be none.
            QQuickItem *dropped = card(session, key);
            return dropped && target->isAncestorOf(dropped);
        };
        // The first frame after the move is kept unchanged as the reference; changedFrame takes
        // the earliest later frame that differs from it.
        QImage first;
        QImage changedFrame;
        bool grabbing = false;
        QQuickItem *canvas = findItemByName(window->contentItem(), QStringLiteral("boardState"));
        QVERIFY(canvas);
        // With this as the context, the lambda runs in the test's thread even when a render thread
        // emits frameSwapped.
        const QMetaObject::Connection watch = connect(window, &QQuickWindow::frameSwapped, this, [&] {
            // A grab draws a frame of its own.
            if (grabbing || !changedFrame.isNull() || !moved())
                return;
            grabbing = true;
            const QImage now = window->grabWindow();
            grabbing = false;
            // Only the board's own area is compared, so changes elsewhere in the window do not
            // count.
            if (first.isNull())
                first = now;
            else if (now.copy(pixelsOf(canvas, now)) != first.copy(pixelsOf(canvas, first)))
                changedFrame = now;
        });

        const QPoint press = card(session, key)->mapToScene(QPointF(30, 12)).toPoint();
        const QPointF drop = target->mapToScene(QPointF(target->width() / 2, 20));
        QTest::mousePress(window, Qt::LeftButton, {}, press);
        // The pointer travels in 20 equal steps, as a drag starts only after some movement: step
        // 10 is halfway, step 20 exactly at the drop point.
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(window, (press + (drop - QPointF(press)) * step / 20.0).toPoint());
        QTest::mouseMove(window, drop.toPoint() + QPoint(0, 1));
        QTest::mouseRelease(window, Qt::LeftButton, {}, drop.toPoint() + QPoint(0, 1));
        // Away from the cards, so no hover outlives the drop.
        QTest::mouseMove(window, QPoint(window->width() - 10, window->height() - 10));
        QTRY_VERIFY_WITH_TIMEOUT(!first.isNull(), 5000);
        // Still the first: the lookup's answer has not come.
        QCOMPARE(session.server.receivedRequests("POST", transitions).size(), 0);
        // Compared with the counts read before the drag, so the test does not depend on how many
        // cards the columns hold.
        QCOMPARE(countOf(source), QString::number(sourceCount - 1));
        QCOMPARE(countOf(target), QString::number(targetCount + 1));
        QVERIFY(card(session, key));

        const QRect pixels = pixelsOf(canvas, first);
        // The card must lie within the compared area, otherwise equal pictures would say nothing
        // about it.
        QVERIFY(pixels.intersects(pixelsOf(card(session, key), first)));
        // The board as drawn once it has shown everything it worked out.
        QImage settled;
        const auto settle = [&] {
            QTRY_VERIFY(!board->isWorkingOutView() && incubation->incubatingObjectCount() == 0);
            QVERIFY(QQuickTest::qWaitForPolish(window, 5000));
            settled = window->grabWindow().copy(pixels);
        };
        // Both pictures must be cut to the same area of the board. On a difference it saves them
        // to the temporary directory, with the moment in the second one's name, and reports the
        // bounds.
        const auto sameAsFirst = [&](const QImage &now, const char *when) {
            const QRect differing = differingPixels(first.copy(pixels), now);
            if (differing.isEmpty())
                return true;
            // Kept for a look at what moved.
            first.copy(pixels).save(QDir::temp().filePath(QStringLiteral("dropshownatonce-first.png")));
            now.save(
                QDir::temp().filePath(QStringLiteral("dropshownatonce-%1.png").arg(QLatin1String(when))));
            qWarning("The board changed %s: %s", when, qUtf8Printable(describe(differing)));
            return false;
        };

        // The lookup answers: the transition goes out.
        QTRY_COMPARE_WITH_TIMEOUT(session.server.receivedRequests("POST", transitions).size(), 1, 5000);
        // The transition has just gone out and its answer is held, so this picture shows the board
        // between the two answers.
        settle();
        QVERIFY(sameAsFirst(settled, "lookup"));

        // The transition answers, and whatever the board reads after it.
        QSignalSpy done(board, &BoardViewModel::issueChangedByBoard);
        // The spy exists only from here on, so the hold on the transition must outlast the
        // settling above; an earlier signal would not be counted.
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        QVERIFY(waitForHeldAnswers(session.server, 0ms));
        settle();
        QVERIFY(sameAsFirst(settled, "transition"));
        disconnect(watch);
        // Null when each watched frame matched the first. Otherwise this comparison fails and says
        // where the board moved.
        if (!changedFrame.isNull())
            QVERIFY(sameAsFirst(changedFrame.copy(pixels), "between"));
    }
};

QTEST_MAIN(TestDropShownAtOnce)
#include "tst_dropshownatonce.moc"
