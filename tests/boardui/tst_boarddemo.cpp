#include "BoardViewModel.h"
#include "DemoSession.h"
#include "JiraAPIClient.h"
#include "ScenePictures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;

// The whole application against the fake Jira Cloud: the board as the demo shows it, worked
// with the mouse.
class TestBoardDemo : public QObject
{
    Q_OBJECT

private:
    static QVariantMap chosenBoard()
    {
        return {{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                {QStringLiteral("selectedBoardId"), 1}};
    }

    static QString statusOf(const DemoSession &session, const QString &key)
    {
        return session.site.issue(key)[QLatin1String("fields")][QLatin1String("status")][QLatin1String("id")]
            .toString();
    }

    // Whether the window has laid out its items: columns and lanes are laid out after the board
    // loads, and a press computed before that lands on another card.
    static bool laidOut(QQuickWindow *window) { return QQuickTest::qWaitForPolish(window, 5000); }

    // Presses on the card, moves past the drag threshold in small steps and releases over
    // `targetPoint` of `target`.
    static void drag(QQuickWindow *window, QQuickItem *card, QQuickItem *target, QPointF targetPoint)
    {
        QVERIFY(laidOut(window));
        const QPoint from = card->mapToScene(QPointF(30, 12)).toPoint();
        const QPointF to = target->mapToScene(targetPoint);
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 20; ++step) {
            const QPointF at = from + (to - QPointF(from)) * step / 20.0;
            QTest::mouseMove(window, at.toPoint());
        }
        QTest::mouseMove(window, to.toPoint() + QPoint(0, 1));
        QTest::mouseRelease(window, Qt::LeftButton, {}, to.toPoint() + QPoint(0, 1));
    }

    // Wide enough for every column, so no card lies outside the window.
    static void showWholeBoard(const DemoSession &session)
    {
        session.window()->resize(2000, 900);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QTRY_COMPARE(session.window()->contentItem()->width(), 2000.0);
    }

    static QQuickItem *card(const DemoSession &session, const QString &key)
    {
        return findItemByName(session.window()->contentItem(), QStringLiteral("card:") + key);
    }

    static QQuickItem *column(const DemoSession &session, const QString &name)
    {
        return findItem(session.window()->contentItem(), [&](QQuickItem *item) {
            return item->property("columnId").toString() == name && item->property("rows").isValid();
        });
    }

    // Drags the issue's card to the top of the named column, once the card is built and laid out
    // (the lists build their cards at the next frame after the columns arrive).
    static void dragToColumn(const DemoSession &session, const QString &key, const QString &columnName)
    {
        QTRY_VERIFY(card(session, key));
        QQuickItem *source = card(session, key);
        QQuickItem *target = column(session, columnName);
        QVERIFY(source && target);
        QTRY_VERIFY(source->isVisible() && source->height() > 0);
        drag(session.window(), source, target, QPointF(target->width() / 2, 20));
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void cardDraggedToAnotherColumnChangesTheIssueStatus()
    {
        DemoSession session(chosenBoard());
        QVERIFY(session.window());
        showWholeBoard(session);
        QVERIFY(session.waitForBoard());
        QCOMPARE(statusOf(session, QStringLiteral("ORB-17")), QStringLiteral("10001"));

        dragToColumn(session, QStringLiteral("ORB-17"), QStringLiteral("In Progress"));
        if (QTest::currentTestFailed())
            return;

        QTRY_COMPARE(statusOf(session, QStringLiteral("ORB-17")), QStringLiteral("10002"));
        QVERIFY(session.board()->moveErrorMessage().isEmpty());
    }

    // A card dragged while Jira refuses its transitions lookup with 429 and a day's Retry-After:
    // the card shows moved although nothing reached Jira, and quitting asks first.
    void quittingWhileAMoveLooksUpItsTransitionsAsksFirst()
    {
        DemoSession session(chosenBoard());
        showWholeBoard(session);
        QVERIFY(session.waitForBoard());
        QVERIFY(QTest::qWaitForWindowActive(session.window()));
        const QString lookup = session.site.platformPattern(QStringLiteral("issue/ORB-17/transitions"));
        session.server.injectFault("GET", lookup, {.status = 429, .retryAfter = "86400"});
        dragToColumn(session, QStringLiteral("ORB-17"), QStringLiteral("In Progress"));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(session.server.receivedRequests("GET", lookup).size(), 1);

        QTest::keyClick(session.window(), Qt::Key_Q, Qt::ControlModifier);

        auto *question = session.window()->findChild<QQuickWindow *>(QStringLiteral("quitConfirmation"));
        QVERIFY(question);
        QTRY_VERIFY(question->isVisible());
        QVERIFY(session.window()->isVisible());
        // It names the change it would lose.
        QQuickItem *message =
            findItemByName(question->contentItem(), QStringLiteral("quitConfirmationMessage"));
        QVERIFY(message);
        QCOMPARE(message->property("text").toString(),
                 QStringLiteral("The move of ORB-17 has not reached Jira yet. Quitting now loses it."));
        QCOMPARE(statusOf(session, QStringLiteral("ORB-17")), QStringLiteral("10001"));
    }

    // The application ends while a saved summary is read back from Jira: the panel's last word
    // on the issue reaches a board that has stopped, and nothing is worked out on the services
    // already gone. Worked out, it would use them after their end, which shows only under
    // `make sanitize`.
    void quittingWhileASavedSummaryIsReadBack()
    {
        auto session = std::make_unique<DemoSession>(chosenBoard());
        showWholeBoard(*session);
        QVERIFY(session->waitForBoard());
        QVERIFY(QTest::qWaitForWindowActive(session->window()));
        QQuickWindow *window = session->window();
        const QString key = QStringLiteral("ORB-6");
        QTRY_VERIFY(card(*session, key));
        QVERIFY(laidOut(window));
        QTest::mouseClick(window, Qt::LeftButton, {},
                          card(*session, key)->mapToScene(QPointF(40, 10)).toPoint());
        QQuickItem *summaryText = nullptr;
        QTRY_VERIFY((summaryText = findItemByName(window->contentItem(), QStringLiteral("summaryText")))
                    && summaryText->isVisible() && !summaryText->property("text").toString().isEmpty());
        const QString issue = session->site.platformPattern(QStringLiteral("issue/") + key);
        const qsizetype reads = session->server.receivedRequests("GET", issue).size();
        session->server.injectFault("GET", issue, {.connection = FakeJiraServer::Connection::Hang});

        QVERIFY(laidOut(window));
        QTest::mouseDClick(window, Qt::LeftButton, {},
                           summaryText->mapToScene(QPointF(10, summaryText->height() / 2)).toPoint());
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findItemByName(window->contentItem(), QStringLiteral("summaryField")))
                    && field->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_End);
        for (const char c : {' ', 'n', 'e', 'u'})
            QTest::keyClick(window, c);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(session->server.receivedRequests("PUT", issue).size(), 1);
        QTRY_COMPARE(session->server.receivedRequests("GET", issue).size(), reads + 1);

        session.reset();
    }

    // A change of view is drawn whole in the first frame that shows it: a column shown again, or
    // the lanes of a regroup, come with the cards in sight, never as an empty list that fills in
    // over the next frames.
    void changeOfViewIsDrawnWholeInItsFirstFrame_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a column shown again") << QStringLiteral("column");
        QTest::newRow("a regroup by assignee") << QStringLiteral("assignee");
        QTest::newRow("a regroup by epic") << QStringLiteral("epic");
    }

    void changeOfViewIsDrawnWholeInItsFirstFrame()
    {
        QFETCH(QString, change);
        DemoSession session(chosenBoard());
        showWholeBoard(session);
        QVERIFY(session.waitForBoard());
        BoardViewModel *board = session.board();
        QQuickWindow *window = session.window();
        const QQmlIncubationController *incubation = qmlEngine(window)->incubationController();
        QVERIFY(incubation);
        // The board as drawn once it has built everything in sight.
        QImage settled;
        const auto settle = [&] {
            QTRY_VERIFY(!board->isWorkingOutView() && incubation->incubatingObjectCount() == 0);
            settled = window->grabWindow();
        };
        const auto makeChange = [&](bool back) {
            if (change == QLatin1String("column"))
                board->setHiddenStatusIds(back ? QStringList {} : QStringList {QStringLiteral("10001")});
            else
                board->setSwimlaneStrategyName(back ? QStringLiteral("none") : change);
        };
        // The picture the change ends in: the board before the column was hidden, or regrouped.
        QImage whole;
        if (change == QLatin1String("column")) {
            settle();
            whole = settled;
            makeChange(false);
        } else {
            makeChange(false);
            settle();
            whole = settled;
            makeChange(true);
        }
        settle();
        if (QTest::currentTestFailed())
            return;

        QImage first;
        bool grabbing = false;
        const QMetaObject::Connection watch = connect(window, &QQuickWindow::frameSwapped, this, [&] {
            // A grab draws a frame of its own.
            if (grabbing || !first.isNull() || board->isWorkingOutView())
                return;
            grabbing = true;
            first = window->grabWindow();
        });
        makeChange(change == QLatin1String("column"));
        QTRY_VERIFY_WITH_TIMEOUT(!first.isNull(), 5000);
        disconnect(watch);
        // The board alone: the toolbar's clock may have moved on meanwhile.
        QQuickItem *canvas = findItemByName(window->contentItem(), QStringLiteral("boardState"));
        QVERIFY(canvas);
        const QRect pixels = pixelsOf(canvas, first);
        QVERIFY(looksAlike(first.copy(pixels), whole.copy(pixels)));
    }

    void cardDraggedWithinItsColumnIsRanked()
    {
        DemoSession session(chosenBoard());
        showWholeBoard(session);
        QVERIFY(session.waitForBoard());
        QTRY_VERIFY(card(session, QStringLiteral("ORB-17")));
        QQuickItem *first = card(session, QStringLiteral("ORB-17"));
        QQuickItem *third = card(session, QStringLiteral("ORB-11"));
        QVERIFY(first && third);
        QTRY_VERIFY(first->height() > 0);
        drag(session.window(), third, first, QPointF(40, 4));

        QTRY_COMPARE(session.site.boardIssueKeys(1).indexOf(QStringLiteral("ORB-11")) + 1,
                     session.site.boardIssueKeys(1).indexOf(QStringLiteral("ORB-17")));
    }

    void selectedCardOpensTheDetailPanel()
    {
        DemoSession session(chosenBoard());
        showWholeBoard(session);
        QVERIFY(session.waitForBoard());
        QQuickItem *root = session.window()->contentItem();
        // No panel until a card is chosen.
        QVERIFY(!findItemByName(root, QStringLiteral("issueDetail")));

        QTRY_VERIFY(card(session, QStringLiteral("ORB-6")));
        QQuickItem *chosen = card(session, QStringLiteral("ORB-6"));
        QVERIFY(laidOut(session.window()));
        QTest::mouseClick(session.window(), Qt::LeftButton, {},
                          chosen->mapToScene(QPointF(40, 10)).toPoint());
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = findItemByName(root, QStringLiteral("issueDetail"))) && panel->isVisible());
        // The panel shows the issue as the detail view model loads it, its views made over the
        // frames after it opened.
        const auto text = [&](const QString &name) {
            QQuickItem *item = findItemByName(root, name);
            return item ? item->property("text").toString() : QString();
        };
        QTRY_COMPARE(text(QStringLiteral("issueKey")), QStringLiteral("ORB-6"));
        QTRY_COMPARE(
            text(QStringLiteral("summaryText")),
            session.site.issue(QStringLiteral("ORB-6"))[QLatin1String("fields")][QLatin1String("summary")]
                .toString());
        // The panel takes the stored width, capped for the window.
        QCOMPARE(panel->width(), 520.0);

        QQuickItem *close = findItemByName(root, QStringLiteral("closeDetail"));
        QTest::mouseClick(session.window(), Qt::LeftButton, {}, close->mapToScene(QPointF(5, 5)).toPoint());
        // Closed, it goes with all it held.
        QTRY_VERIFY(!findItemByName(root, QStringLiteral("issueDetail")));
        QVERIFY(!session.board()->selectedIssueKey());
    }

    // Chosen in the toolbar's menu, a grouping names itself on the button at once and the board
    // follows with its lanes, worked out away from the window's thread; back to none, they go.
    void groupingChosenInTheToolbarShowsTheLanes()
    {
        DemoSession session(chosenBoard());
        showWholeBoard(session);
        QVERIFY(session.waitForBoard());
        QQuickItem *root = session.window()->contentItem();
        QQuickItem *button = findItemByName(root, QStringLiteral("groupingButton"));
        QVERIFY(button);
        const auto laneNames = [&] {
            QStringList names;
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("laneHeader") && item->isVisible())
                    names.append(item->parentItem()->property("name").toString());
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(root);
            return names;
        };
        const auto choose = [&](const QString &label) {
            QTest::mouseClick(
                session.window(), Qt::LeftButton, {},
                button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
            QQuickItem *entry = nullptr;
            const auto opened = [&] {
                entry = findItem(root, [&](QQuickItem *item) {
                    return item->inherits("QQuickMenuItem") && item->property("text").toString() == label
                        && item->isVisible();
                });
                const QObject *menu = entry ? entry->property("menu").value<QObject *>() : nullptr;
                return menu && menu->property("opened").toBool();
            };
            QTRY_VERIFY_WITH_TIMEOUT(opened(), 5000);
            QTest::mouseClick(session.window(), Qt::LeftButton, {},
                              entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
        };

        choose(QStringLiteral("By Epic"));
        QCOMPARE(button->property("text").toString(), QStringLiteral("By Epic"));
        QTRY_VERIFY_WITH_TIMEOUT(laneNames().contains(QStringLiteral("No Epic")), 5000);
        QVERIFY(!session.board()->isWorkingOutView());

        choose(QStringLiteral("No Group"));
        QCOMPARE(button->property("text").toString(), QStringLiteral("Group"));
        QTRY_VERIFY_WITH_TIMEOUT(laneNames().isEmpty(), 5000);
    }

    void menuCommandsReachTheBoard()
    {
        DemoSession session(chosenBoard());
        showWholeBoard(session);
        QVERIFY(session.waitForBoard());
        QQuickItem *search = findItemByName(session.window()->contentItem(), QStringLiteral("searchField"));
        emit session.app().commands()->focusSearch();
        QTRY_VERIFY(search->hasActiveFocus());

        const auto boardLoads = [&] {
            return session.server
                .receivedRequests("GET", session.site.agilePattern(QStringLiteral("board/1/configuration")))
                .size();
        };
        const qsizetype loads = boardLoads();
        emit session.app().commands()->refreshBoard();
        QTRY_COMPARE(boardLoads(), loads + 1);
    }

    // The chosen board is loaded once at start: its configuration and its page of issues are
    // asked for once.
    void chosenBoardLoadsOnceAtStart()
    {
        DemoSession session(chosenBoard());
        QVERIFY(session.waitForBoard());
        const auto requests = [&](const char *path) {
            return session.server.receivedRequests("GET", session.site.agilePattern(QLatin1String(path)))
                .size();
        };
        QCOMPARE(requests("board/1/configuration"), 1);
        QCOMPARE(requests("board/1/issue"), 1);
    }

    void copiedLinkPointsAtTheSite()
    {
        DemoSession session(chosenBoard());
        QVERIFY(session.waitForBoard());
        QQuickItem *board = findItem(session.window()->contentItem(), [](QQuickItem *item) {
            return item->metaObject()->indexOfMethod("copyLink(QString)") >= 0;
        });
        QVERIFY(board);
        QMetaObject::invokeMethod(board, "copyLink", Q_ARG(QString, QStringLiteral("ORB-6")));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 session.site.siteUrl() + QStringLiteral("/browse/ORB-6"));
    }

    // The project list answers 500 to the first load and all its tries: the sidebar says so, with
    // the service's reason and Retry, and Retry pressed brings the list.
    void projectListFailureIsShownWithRetryInTheSidebar()
    {
        DemoSession session({});
        const QString projects = session.site.platformPattern(QStringLiteral("project"));
        const int tries = int(JiraAPIClient::maxRetries) + 1;
        session.server.injectFault("GET", projects, {.status = 500}, tries);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QQuickItem *root = session.window()->contentItem();
        const auto shown = [&](const char *name) {
            QQuickItem *item = findItemByName(root, QString::fromLatin1(name));
            return item && item->isVisible() ? item : nullptr;
        };

        QQuickItem *failure = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((failure = shown("projectsFailure")), 20000);
        QCOMPARE(session.server.receivedRequests("GET", projects).size(), tries);
        QQuickItem *headline = findItemByName(failure, QStringLiteral("loadFailureHeadline"));
        QQuickItem *message = findItemByName(failure, QStringLiteral("loadFailureMessage"));
        QQuickItem *retry = findItemByName(failure, QStringLiteral("retryButton"));
        QVERIFY(headline && message && retry);
        QCOMPARE(headline->property("text").toString(), QStringLiteral("Could not load projects"));
        QVERIFY(message->isVisible() && !message->property("text").toString().isEmpty());
        QVERIFY(retry->isVisible());
        QVERIFY(!shown("projectPicker") && !shown("noProjects"));

        QTest::mouseClick(session.window(), Qt::LeftButton, {},
                          retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
        QQuickItem *picker = nullptr;
        QTRY_VERIFY((picker = shown("projectPicker")));
        QVERIFY(!shown("projectsFailure"));
        QCOMPARE(session.server.receivedRequests("GET", projects).size(), tries + 1);
        // The sample site's two projects, after the picker's own first entry.
        QCOMPARE(picker->property("count").toInt(), 3);
    }
};

QTEST_MAIN(TestBoardDemo)
#include "tst_boarddemo.moc"
