#include "BoardViewModel.h"
#include "DemoSession.h"
#include "PanelDriving.h"
#include "QuitDriving.h"
#include "TestBounds.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickStyle>
#include <QTest>

#include <chrono>

using namespace quillmere;

// A move on the ORB board, a drag to another column or a rank from the card's menu, that Jira does
// not make while the user has gone on to another project's board, loaded or failed to load: refused
// late, or answered 504 and found not made when the application reads it back by itself, or once
// "Wait and Quit" does. The main window tells it wherever the user is, naming the issue; a click
// beside the notice leaves it, and only its own button or Escape closes it. On the move's own board
// the board's alert does the same.
class TestMovesAway : public QObject
{
    Q_OBJECT

private:
    static inline const QString dragged = QStringLiteral("ORB-14");
    static inline const QString notMade = QStringLiteral("Jira did not make the change; try again.");
    // How Jira answers the move: refused late with 400, or answered 504 and read back, by itself
    // or once the user chose "Wait and Quit".
    static inline const QString refused = QStringLiteral("refused");
    static inline const QString lost = QStringLiteral("lost");
    static inline const QString lostThenQuit = QStringLiteral("lost, Wait and Quit");

    static QQuickItem *button(const DemoSession &session, const QString &text)
    {
        return findItem(session.window()->contentItem(), [&](QQuickItem *item) {
            return item->isVisible() && item->inherits("QQuickAbstractButton")
                && item->property("text").toString() == text;
        });
    }

    // The second card of the first column holding two: "Up" in its menu ranks it.
    static QString rankedKey(const DemoSession &session)
    {
        for (const BoardColumn &column : session.board()->columns()) {
            if (column.issues.size() >= 2)
                return column.issues.at(1).key;
        }
        return {};
    }

    // The move started with the mouse: ORB-14 dragged to "Selected for Development", or the
    // ranked card's menu opened with a right click and "Move work item", "Up" clicked.
    static void startMove(const DemoSession &session, const QString &kind, const QString &key)
    {
        QQuickWindow *window = session.window();
        QQuickItem *card = shown(session, QStringLiteral("card:") + key);
        QVERIFY2(card, qPrintable(key));
        if (kind == u"drag") {
            QQuickItem *target = findItem(window->contentItem(), [](QQuickItem *item) {
                return item->property("columnId").toString() == u"Selected for Development"
                    && item->property("rows").isValid();
            });
            QVERIFY(target);
            dragCard(window, card, target->mapToScene(QPointF(target->width() / 2, 20)));
            return;
        }
        QVERIFY(QQuickTest::qWaitForPolish(window));
        QTest::mouseClick(window, Qt::RightButton, {}, card->mapToScene(QPointF(30, 12)).toPoint());
        for (const QString &entry : {QStringLiteral("Move work item"), QStringLiteral("Up")}) {
            QQuickItem *item = nullptr;
            QTRY_VERIFY2((item = button(session, entry)) && item->width() > 0, qPrintable(entry));
            clickItem(window, item);
        }
        QTRY_COMPARE(openPopups(window), 0);
    }

    // Another project's board shown with the pickers: NOVA's "Bug triage", loaded, or its reads
    // answered 503 so that it says it failed to load.
    static void showAnotherBoard(DemoSession &session, bool loads)
    {
        if (!loads)
            session.server.injectFault("GET", session.site.agilePattern(QStringLiteral("board/3/.*")),
                                       {.status = 503}, 100000);
        choose(session, QStringLiteral("projectPicker"), QStringLiteral("Nova Sync Service (NOVA)"));
        if (QTest::currentTestFailed())
            return;
        choose(session, QStringLiteral("boardPicker"), QStringLiteral("NOVA Bug triage"));
        if (QTest::currentTestFailed())
            return;
        BoardViewModel *board = session.board();
        QTRY_VERIFY_WITH_TIMEOUT(!board->isLoading()
                                     && (loads ? board->hasColumns() : board->error().has_value()),
                                 testBound(30000));
        QVERIFY(!board->issueData(dragged).isValid());
    }

    // What the window draws where `item` is.
    static QImage drawnAt(const DemoSession &session, QQuickItem *item)
    {
        if (!item || !QQuickTest::qWaitForPolish(session.window()))
            return {};
        const QImage drawn = session.window()->grabWindow();
        return drawn.copy(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect());
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void aMoveNotMadeIsToldWhereverTheUserIs_data()
    {
        QTest::addColumn<QString>("kind"); // "drag" to another column, or "rank" from the card's menu
        QTest::addColumn<QString>("away"); // on screen when it is told: "none" (its own board),
                                           // another board "loaded" or "failed" to load
        QTest::addColumn<QString>("answer"); // refused, lost or lostThenQuit
        QTest::addColumn<QString>("closeBy"); // the button's text, or "Escape"

        QTest::newRow("rank 504, other board failed to load, Wait and Quit, Escape")
            << "rank"
            << "failed" << lostThenQuit << "Escape";
        QTest::newRow("drag 504, other board loaded, Wait and Quit, Close")
            << "drag"
            << "loaded" << lostThenQuit << "Close";
        QTest::newRow("drag 504, other board loaded, Close") << "drag"
                                                             << "loaded" << lost << "Close";
        QTest::newRow("rank 504, other board failed to load, Escape") << "rank"
                                                                      << "failed" << lost << "Escape";
        QTest::newRow("rank refused, other board loaded, Close") << "rank"
                                                                 << "loaded" << refused << "Close";
        QTest::newRow("drag refused, other board failed to load, Escape") << "drag"
                                                                          << "failed" << refused << "Escape";
        QTest::newRow("drag refused on its own board, OK") << "drag"
                                                           << "none" << refused << "OK";
        QTest::newRow("rank refused on its own board, Escape") << "rank"
                                                               << "none" << refused << "Escape";
    }

    void aMoveNotMadeIsToldWhereverTheUserIs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, away);
        QFETCH(QString, answer);
        QFETCH(QString, closeBy);
        const bool answerLost = answer != refused;
        DemoSession session(
            {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}, {"autoRefreshEnabled", false}});
        quickenLookups(session);
        showWideBoard(session);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow *window = session.window();
        const QString key = kind == u"drag" ? dragged : rankedKey(session);
        QVERIFY(!key.isEmpty());
        const QByteArray method = kind == u"drag" ? "POST" : "PUT";
        const QString write = kind == u"drag"
            ? session.site.platformPattern(QStringLiteral("issue/%1/transitions").arg(key))
            : session.site.agilePattern(QStringLiteral("issue/rank"));
        const QString movedBoard = session.site.agilePattern(QStringLiteral("board/1/.*"));

        // A rank is sent once more before its outcome counts as not known.
        const int sent = answerLost && kind == u"rank" ? 2 : 1;
        if (answerLost) {
            // Answered 504 before Jira acts, every read failing after it: the board says the move
            // is not confirmed, and the user clicks OK.
            session.server.injectFault(method, write, {.status = 504}, sent);
            failReadsOnceWritten(session, method);
        } else {
            // Refused, late enough for the user to be elsewhere by then.
            const auto late = std::chrono::milliseconds(away == u"none" ? 0 : testBound(4000));
            session.server.injectFault(method, write, {.status = 400, .delay = late});
        }
        startMove(session, kind, key);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!session.server.receivedRequests(method, write).isEmpty(), testBound(15000));
        if (answerLost) {
            QTRY_VERIFY_WITH_TIMEOUT(session.board()->moveOutcomeUnknown(), testBound(30000));
            QQuickItem *ok = nullptr;
            QTRY_VERIFY((ok = button(session, QStringLiteral("OK"))));
            clickItem(window, ok);
            QTRY_VERIFY(!shown(session, QStringLiteral("moveAlertText")));
            // Jira answers again, but not yet for ORB's board.
            session.server.clearFaults();
            session.server.injectFault("GET", movedBoard, {.status = 503}, 100000);
        }
        if (away != u"none") {
            showAnotherBoard(session, away == u"loaded");
            if (QTest::currentTestFailed())
                return;
        }
        if (answer == lostThenQuit) {
            // Jira is down again as the user quits, and back while the question waits.
            session.server.injectFault("GET", QStringLiteral(".*"), {.status = 503}, 100000);
            askThenWaitToQuit(session);
            if (QTest::currentTestFailed())
                return;
            session.server.clearFaults();
        } else if (answer == lost) {
            // ORB's board is looked at while another is shown, and once it answers the move is
            // settled there, the user doing nothing more.
            const qsizetype refusedReads = session.server.receivedRequests("GET", movedBoard).size();
            QTRY_VERIFY_WITH_TIMEOUT(session.server.receivedRequests("GET", movedBoard).size() > refusedReads,
                                     testBound(15000));
            session.server.clearFaults();
        }

        // Told over the window, naming the issue, and the application stays open.
        const QString textName =
            away == u"none" ? QStringLiteral("moveAlertText") : QStringLiteral("writeNoticeText");
        const auto told = [&] { return shownText(session, textName); };
        QTRY_VERIFY_WITH_TIMEOUT(!told().isEmpty() || leaving(session), testBound(15000));
        QVERIFY2(!leaving(session), "the application quit with the move not made");
        if (answerLost) {
            QTRY_VERIFY(!question(session)->isVisible());
            QVERIFY2(told().endsWith(notMade), qPrintable(told()));
        } else {
            QVERIFY2(told().endsWith(QStringLiteral("HTTP 400: Injected failure")), qPrintable(told()));
        }
        const QString named = away == u"none" ? QStringLiteral("Failed to move issue: ")
                                              : QStringLiteral("Failed to move %1: ").arg(key);
        QVERIFY2(told().startsWith(named), qPrintable(told()));
        if (away != u"none")
            QCOMPARE(shownText(session, QStringLiteral("writeNoticeTitle")),
                     QStringLiteral("Issue Not Moved"));

        // A stray click beside it, on the board, leaves it drawn as it was.
        session.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QQuickItem *text = shown(session, textName);
        const QImage before = drawnAt(session, text);
        QVERIFY(!before.isNull());
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() - 30, window->height() - 30));
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(30, window->height() / 2));
        QVERIFY(QQuickTest::qWaitForPolish(window));
        QVERIFY2(shown(session, textName), "a click beside the notice closed it");
        QCOMPARE(drawnAt(session, text), before);

        // Its own button, or Escape, closes it.
        if (closeBy == u"Escape") {
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            QQuickItem *close = button(session, closeBy);
            QVERIFY2(close, qPrintable(closeBy));
            clickItem(window, close);
        }
        QTRY_VERIFY(!shown(session, textName));
        QVERIFY(drawnAt(session, text) != before);
        QCOMPARE(openPopups(window), 0);
        QVERIFY(!leaving(session));
        QCOMPARE(session.server.receivedRequests(method, write).size(), sent);
    }
};

int main(int argc, char *argv[])
{
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestMovesAway test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_movesaway.moc"
