#include "AppState.h"
#include "AuthState.h"
#include "DemoSession.h"
#include "FakeJiraServer.h"
#include "IssueDetailViewModel.h"
#include "MainViewModel.h"
#include "OAuthManager.h"
#include "PanelDriving.h"
#include "QuitDriving.h"
#include "ScenePictures.h"
#include "TaskOutcome.h"
#include "TestBounds.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>

using namespace quillmere;
using namespace Qt::StringLiterals;

// The question asked before quitting or signing out while changes are on their way, in the whole
// application: two summaries saved whose answers were lost, Jira down until the test lets each
// land. The question ends in the answer the user gave, and left unanswered it waits as "Wait"
// does; its buttons stay where the user saw them while the changes it names land.
class TestLeaveQuestion : public QObject
{
    Q_OBJECT

private:
    // Lands first, while another issue is shown, and is made.
    static inline const QString first = u"ORB-8"_s;
    // Shown in the panel; lands last, made or not as the row says.
    static inline const QString last = u"ORB-14"_s;
    static inline const QStringList buttons {u"quitNowButton"_s, u"waitThenQuitButton"_s,
                                             u"keepOpenButton"_s};

    static bool signedOut(const DemoSession &session)
    {
        return session.app().appState()->authManager()->authState().kind() == AuthState::Kind::LoggedOut;
    }

    // The issue's summary saved from its panel; Jira makes it first or not (`made`), the gateway's
    // answer is lost, and the issue cannot be read until the test lets it.
    static void saveLosingTheAnswer(DemoSession &session, const QString &key, bool made)
    {
        click(session, u"card:"_s + key);
        QTRY_COMPARE(shownText(session, u"issueKey"_s), key);
        auto *main = qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
        QVERIFY(main);
        QTRY_VERIFY(main->issueDetailViewModel()->issue());
        const QString write = session.site.platformPattern(u"issue/"_s + key);
        session.server.injectFault("PUT", write, {.status = made ? 504 : 502, .actFirst = made});
        session.server.injectFault("PUT", write, {.status = 503}, 100);
        keepUnreadable(session, key);
        const auto saved = test::capture(main->issueDetailViewModel()->saveField(
            u"summary"_s, AnyCodableValue(u"Saved while Jira was away, "_s + key)));
        QTRY_VERIFY_WITH_TIMEOUT(saved.isReady(), testBound(30000));
        QTRY_VERIFY(shownText(session, u"saveErrorText"_s).contains("not known"));
    }

    static void keepUnreadable(DemoSession &session, const QString &key)
    {
        session.server.injectFault("GET", session.site.platformPattern(u"issue/"_s + key), {.status = 503},
                                   100000);
    }

    // Jira answers again for `first` only: its change is read back and settles.
    static void landFirst(DemoSession &session)
    {
        session.server.clearFaults();
        keepUnreadable(session, last);
    }

    static QQuickWindow *asked(const DemoSession &session, bool quits)
    {
        return quits ? question(session)
                     : session.window()->findChild<QQuickWindow *>(u"signOutConfirmation"_s);
    }

    static QString askedText(const DemoSession &session, bool quits)
    {
        return propertyOf(findItemByName(asked(session, quits)->contentItem(), u"quitConfirmationMessage"_s),
                          "text")
            .toString();
    }

    static bool left(const DemoSession &session, bool quits)
    {
        return quits ? leaving(session) : signedOut(session);
    }

    // Where the window draws each of the question's buttons.
    static QHash<QString, QRect> buttonPlaces(QQuickWindow *window, const QImage &grab)
    {
        QHash<QString, QRect> places;
        for (const QString &name : buttons)
            places.insert(name, pixelsOf(findItemByName(window->contentItem(), name), grab));
        return places;
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(u"Fusion"_s); }

    void theQuestionEndsInTheAnswerGiven_data()
    {
        QTest::addColumn<bool>("quits"); // Quit, or else Sign Out
        QTest::addColumn<QString>("answer"); // the button pressed, "Escape", or none
        QTest::addColumn<bool>("afterOneLanded"); // answered once the first change landed, or at once
        QTest::addColumn<bool>("made"); // whether Jira made the last change
        QTest::newRow("Quit, unanswered, made") << true << "" << true << true;
        QTest::newRow("Quit, unanswered, not made") << true << "" << true << false;
        QTest::newRow("Sign Out, unanswered, made") << false << "" << true << true;
        QTest::newRow("Sign Out, unanswered, not made") << false << "" << true << false;
        QTest::newRow("Quit, Wait and Quit after one landed, made")
            << true << "waitThenQuitButton" << true << true;
        QTest::newRow("Sign Out, Wait and Sign Out at once, not made")
            << false << "waitThenQuitButton" << false << false;
        QTest::newRow("Quit, Quit Now after one landed") << true << "quitNowButton" << true << true;
        QTest::newRow("Sign Out, Sign Out Now at once") << false << "quitNowButton" << false << true;
        QTest::newRow("Quit, Cancel at once, made") << true << "keepOpenButton" << false << true;
        QTest::newRow("Sign Out, Escape after one landed, made") << false << "Escape" << true << true;
    }

    // Quit (Ctrl+Q) or Sign Out (the toolbar's button) asks, naming both changes. The user presses
    // a button where it was drawn when the question opened, or Escape, at once or once the first
    // change landed, or leaves it unanswered. The question does not shrink as its list does. Once
    // the last change lands: "Wait" or no answer quits or signs out when it was made, and stays and
    // tells when it was not; Cancel and Escape stay; leaving now does not wait.
    void theQuestionEndsInTheAnswerGiven()
    {
        QFETCH(bool, quits);
        QFETCH(QString, answer);
        QFETCH(bool, afterOneLanded);
        QFETCH(bool, made);
        DemoSession session(
            {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}, {"autoRefreshEnabled", false}});
        quickenLookups(session);
        session.window()->resize(2000, 900);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QVERIFY(session.waitForBoard());
        QVERIFY(QTest::qWaitForWindowActive(session.window()));
        QTRY_VERIFY(boardColumnsBuilt(session.window()->contentItem()));
        saveLosingTheAnswer(session, first, true);
        if (QTest::currentTestFailed())
            return;
        saveLosingTheAnswer(session, last, made);
        if (QTest::currentTestFailed())
            return;
        AppState &state = *session.app().appState();
        QCOMPARE(state.changesInFlight(), 2);

        if (quits) {
            QTest::keyClick(session.window(), Qt::Key_Q, Qt::ControlModifier);
        } else {
            click(session, u"signOutButton"_s);
        }
        QQuickWindow *window = asked(session, quits);
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible() || left(session, quits));
        QVERIFY2(!left(session, quits), "left without asking");
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY2(askedText(session, quits).contains(first) && askedText(session, quits).contains(last),
                 qPrintable(askedText(session, quits)));
        const int openedHeight = window->height();
        QVERIFY(QQuickTest::qWaitForPolish(window));
        const QImage opened = window->grabWindow();
        const QHash<QString, QRect> places = buttonPlaces(window, opened);
        const auto press = [&] {
            if (answer == u"Escape") {
                QTest::keyClick(window, Qt::Key_Escape);
                return;
            }
            const QPointF centre = QRectF(places.value(answer)).center() / opened.devicePixelRatio();
            QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        };
        if (!afterOneLanded && !answer.isEmpty())
            press();
        if (answer == u"quitNowButton" && !afterOneLanded) {
            QTRY_VERIFY(left(session, quits));
            return;
        }

        landFirst(session);
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 1, testBound(15000));
        QVERIFY2(!left(session, quits), "left with a change still on its way");
        if (answer.isEmpty() || afterOneLanded || answer == u"waitThenQuitButton") {
            QVERIFY(window->isVisible());
            QTRY_VERIFY(!askedText(session, quits).contains(first));
            QVERIFY2(window->height() >= openedHeight,
                     qPrintable(u"%1 px high, opened %2 px high"_s.arg(window->height()).arg(openedHeight)));
            // Each button is drawn where it was, one pressed already aside.
            QVERIFY(QQuickTest::qWaitForPolish(window));
            const QImage now = window->grabWindow();
            for (const QString &name : buttons) {
                if (afterOneLanded || name != answer)
                    QVERIFY2(looksAlike(now.copy(places.value(name)), opened.copy(places.value(name))),
                             qPrintable(name + u" moved"_s));
            }
        }
        if (afterOneLanded && !answer.isEmpty())
            press();
        if (answer == u"quitNowButton") {
            QTRY_VERIFY(left(session, quits));
            return;
        }
        if (answer == u"waitThenQuitButton")
            QTRY_VERIFY(askedText(session, quits).startsWith(u"Waiting for your changes to reach Jira"));
        if (answer == u"keepOpenButton" || answer == u"Escape")
            QTRY_VERIFY(!window->isVisible());

        session.server.clearFaults();
        if (answer == u"keepOpenButton" || answer == u"Escape") {
            QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(15000));
            QVERIFY2(!left(session, quits), "left after the user chose to stay");
            QVERIFY(!window->isVisible());
            return;
        }
        if (made) {
            QTRY_VERIFY2_WITH_TIMEOUT(left(session, quits), "stayed with every change made",
                                      testBound(15000));
            if (!quits)
                QTRY_VERIFY(!window->isVisible());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            shownText(session, u"saveErrorText"_s).endsWith(u"Jira did not make the change; try again.")
                || left(session, quits),
            testBound(15000));
        QVERIFY2(!left(session, quits), "left with the change not made");
        QTRY_VERIFY(!window->isVisible());
    }
};

int main(int argc, char *argv[])
{
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestLeaveQuestion test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_leavequestion.moc"
