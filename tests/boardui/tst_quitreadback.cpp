#include "AppState.h"
#include "AuthState.h"
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "JiraAPIClient.h"
#include "MainViewModel.h"
#include "OAuthManager.h"
#include "PanelDriving.h"
#include "QuitDriving.h"
#include "TestBounds.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>

using namespace quillmere;

// "Wait and Quit" for a move whose outcome Jira's answer left unknown, in the whole application
// worked with the mouse and the keyboard: the application reads the move back by itself, whatever
// the auto-refresh does and whichever board is on screen by then.
class TestQuitReadBack : public QObject
{
    Q_OBJECT

private:
    static inline const QString key = QStringLiteral("ORB-14");

    static QString statusOf(const DemoSession &session)
    {
        return session.site.issue(key)[QLatin1String("fields")][QLatin1String("status")][QLatin1String("id")]
            .toString();
    }

    static QQuickItem *shownItem(const DemoSession &session, const QString &name)
    {
        return findItem(session.window()->contentItem(),
                        [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
    }

    // ORB-14 dragged with the mouse to "Selected for Development" on the wide board; its transition
    // is answered `status` (Jira makes it first when `made`), and every read fails after it, until
    // the board says the move is not confirmed.
    static void dragNotConfirmed(DemoSession &session, int status, bool made)
    {
        showWideBoard(session);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow *window = session.window();
        const QString write = session.site.platformPattern(QStringLiteral("issue/%1/transitions").arg(key));
        session.server.injectFault("POST", write, {.status = status, .actFirst = made});
        failReadsOnceWritten(session, "POST");

        QQuickItem *card = shownItem(session, QStringLiteral("card:") + key);
        QVERIFY(card);
        QQuickItem *target = findItem(window->contentItem(), [](QQuickItem *item) {
            return item->property("columnId").toString() == u"Selected for Development"
                && item->property("rows").isValid();
        });
        QVERIFY(target);
        dragCard(window, card, target->mapToScene(QPointF(target->width() / 2, 20)));
        QTRY_VERIFY_WITH_TIMEOUT(session.board()->moveOutcomeUnknown(), testBound(30000));
        QCOMPARE(session.server.receivedRequests("POST", write).size(), 1);
    }

    // The reads of ORB's board, which ORB-14 was dragged on.
    static QString movedBoard(const DemoSession &session)
    {
        return session.site.agilePattern(QStringLiteral("board/1/.*"));
    }

    // OK clicked in the board's alert.
    static void clickOk(const DemoSession &session)
    {
        QQuickItem *ok = nullptr;
        QTRY_VERIFY((ok = findItem(session.window()->contentItem(), [](QQuickItem *item) {
                         return item->isVisible() && item->property("text").toString() == u"OK"
                             && item->inherits("QQuickAbstractButton");
                     })));
        clickItem(session.window(), ok);
    }

    // Ctrl+Q, and "Wait and Quit" in the question it asks.
    static void quitWaiting(const DemoSession &session)
    {
        askToQuit(session, session.window());
        chooseWaitThenQuit(session);
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void aDragJiraMadeEndsTheWaitByItself_data()
    {
        QTest::addColumn<QVariantMap>("refresh");
        QTest::addColumn<bool>("quits"); // Quit, or else Sign Out
        QTest::addColumn<bool>("answered"); // "Wait" pressed, or the question left open
        const QVariantMap off {{"autoRefreshEnabled", false}};
        QTest::newRow("auto-refresh off") << off << true << true;
        QTest::newRow("auto-refresh every hour")
            << QVariantMap {{"autoRefreshEnabled", true}, {"autoRefreshInterval", 60}} << true << true;
        QTest::newRow("auto-refresh off, Quit left unanswered") << off << true << false;
        QTest::newRow("auto-refresh off, Sign Out left unanswered") << off << false << false;
    }

    // Jira makes the drag and the gateway answers 504; Ctrl+Q or Sign Out asks, the user waits or
    // leaves the question open, and Jira answers again: the application quits or signs out once
    // it has read the move back, with no board refresh due.
    void aDragJiraMadeEndsTheWaitByItself()
    {
        QFETCH(QVariantMap, refresh);
        QFETCH(bool, quits);
        QFETCH(bool, answered);
        QVariantMap preferences {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}};
        preferences.insert(refresh);
        DemoSession session(preferences);
        quickenLookups(session);
        dragNotConfirmed(session, 504, true);
        if (QTest::currentTestFailed())
            return;
        const auto left = [&] {
            return quits
                ? leaving(session)
                : session.app().appState()->authManager()->authState().kind() == AuthState::Kind::LoggedOut;
        };
        if (answered) {
            quitWaiting(session);
        } else if (quits) {
            QTest::keyClick(session.window(), Qt::Key_Q, Qt::ControlModifier);
            QTRY_VERIFY(question(session)->isVisible() || left());
        } else {
            // The board's "Move Not Confirmed" is closed first.
            clickOk(session);
            click(session, QStringLiteral("signOutButton"));
            auto *asking = session.window()->findChild<QQuickWindow *>(QStringLiteral("signOutConfirmation"));
            QVERIFY(asking);
            QTRY_VERIFY(asking->isVisible() || left());
        }
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!left(), "left at once");

        session.server.clearFaults();
        QTRY_VERIFY2_WITH_TIMEOUT(left(), "stayed with the move made", testBound(15000));
        QCOMPARE(statusOf(session), QStringLiteral("10001"));
    }

    // Jira makes the drag, the gateway answers 504, and Jira is still down when the first look
    // after "Wait and Quit" runs: its read fails, with every retry. Jira answers again only after
    // that: the application looks again, on the lookups' schedule, and quits.
    void aDragJiraMadeEndsTheWaitWhenJiraIsBackAfterTheFirstLook()
    {
        DemoSession session(
            {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}, {"autoRefreshEnabled", false}});
        quickenLookups(session);
        dragNotConfirmed(session, 504, true);
        if (QTest::currentTestFailed())
            return;
        const QString boardRead = session.site.agilePattern(QStringLiteral("board/1/configuration"));
        const qsizetype before = session.server.receivedRequests("GET", boardRead).size();
        quitWaiting(session);
        if (QTest::currentTestFailed())
            return;
        // The first look and each of its retries were refused.
        QTRY_VERIFY_WITH_TIMEOUT(session.server.receivedRequests("GET", boardRead).size()
                                         > before + JiraAPIClient::maxRetries
                                     && !session.board()->isLoadUnderWay(),
                                 testBound(30000));
        QVERIFY2(!leaving(session), "the application quit before Jira confirmed the move");

        session.server.clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(leaving(session), testBound(15000));
        QCOMPARE(statusOf(session), QStringLiteral("10001"));
    }

    // The drag is answered 502 before Jira acts; Jira answers again, but not yet for ORB's board,
    // and the user goes on to another project's board, which does not show ORB-14. Quitting
    // still asks, and "Wait and Quit" reads ORB-14's own board back once it answers: the
    // application stays, the question goes and the main window says the move of ORB-14 was not
    // made.
    void aDragNotMadeOnABoardLeftIsToldWhileWaitingToQuit()
    {
        DemoSession session(
            {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}, {"autoRefreshEnabled", false}});
        quickenLookups(session);
        const QString status = statusOf(session);
        dragNotConfirmed(session, 502, false);
        if (QTest::currentTestFailed())
            return;
        session.server.clearFaults();
        session.server.injectFault("GET", movedBoard(session), {.status = 503}, 100000);
        auto *main = qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
        QVERIFY(main);
        main->startSelectProject(QStringLiteral("NOVA"));
        main->startSelectBoard(3);
        QTRY_VERIFY_WITH_TIMEOUT(session.board()->hasColumns() && !session.board()->isLoading(),
                                 testBound(15000));
        QVERIFY(!session.board()->issueData(key).isValid());

        quitWaiting(session);
        if (QTest::currentTestFailed())
            return;
        session.server.clearFaults();
        const auto told = [&] {
            QQuickItem *text = shownItem(session, QStringLiteral("writeNoticeText"));
            return text ? text->property("text").toString() : QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(told().endsWith("Jira did not make the change; try again.")
                                     || leaving(session),
                                 testBound(30000));
        QVERIFY2(!leaving(session), "the application quit with the move not made");
        QTRY_VERIFY(!question(session)->isVisible());
        QVERIFY2(told().startsWith(QStringLiteral("Failed to move %1: ").arg(key)), qPrintable(told()));
        QVERIFY(!shownItem(session, QStringLiteral("moveAlertText")));
        QCOMPARE(statusOf(session), status);
    }

    // The drag is answered 502 before Jira acts, and the user clicks OK in "Move Not Confirmed".
    // The user shows another project's board, then ORB's again, and Jira answers for ORB's board
    // again as it loads: the load finds the move not made, the card is back in its column, and
    // the board says so.
    void aDragNotMadeIsToldOnItsBoardShownAgain()
    {
        DemoSession session(
            {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}, {"autoRefreshEnabled", false}});
        const QString status = statusOf(session);
        dragNotConfirmed(session, 502, false);
        if (QTest::currentTestFailed())
            return;
        const auto alertTitle = [&] {
            QQuickItem *title = findItem(session.window()->contentItem(), [](QQuickItem *item) {
                const QString text = item->property("text").toString();
                return item->isVisible() && (text == u"Move Not Confirmed" || text == u"Cannot Move Issue");
            });
            return title ? title->property("text").toString() : QString();
        };
        QTRY_COMPARE(alertTitle(), QStringLiteral("Move Not Confirmed"));
        clickOk(session);
        QTRY_VERIFY(alertTitle().isEmpty());
        session.server.clearFaults();
        session.server.injectFault("GET", movedBoard(session), {.status = 503}, 100000);

        choose(session, QStringLiteral("projectPicker"), QStringLiteral("Nova Sync Service (NOVA)"));
        if (QTest::currentTestFailed())
            return;
        choose(session, QStringLiteral("boardPicker"), QStringLiteral("NOVA Bug triage"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(session.board()->hasColumns() && !session.board()->isLoading()
                                     && !session.board()->issueData(key).isValid(),
                                 testBound(15000));
        QVERIFY(alertTitle().isEmpty());
        choose(session, QStringLiteral("projectPicker"), QStringLiteral("Orbelle App (ORB)"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(session.board()->isLoadUnderWay(), testBound(15000));
        session.server.clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(session.board()->issueData(key).isValid() && !session.board()->isLoading(),
                                 testBound(15000));

        QTRY_COMPARE(alertTitle(), QStringLiteral("Cannot Move Issue"));
        const QString told = shownItem(session, QStringLiteral("moveAlertText"))->property("text").toString();
        QVERIFY2(told.endsWith("Jira did not make the change; try again."), qPrintable(told));
        QCOMPARE(statusOf(session), status);
    }
};

int main(int argc, char *argv[])
{
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestQuitReadBack test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_quitreadback.moc"
