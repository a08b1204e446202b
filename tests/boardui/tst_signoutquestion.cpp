#include "AppState.h"
#include "AuthState.h"
#include "DemoSession.h"
#include "FakeJiraServer.h"
#include "IssueDetailViewModel.h"
#include "MainViewModel.h"
#include "OAuthManager.h"
#include "PanelDriving.h"
#include "QuitDriving.h"
#include "TaskOutcome.h"
#include "TestBounds.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>

using namespace quillmere;

// Sign Out while a change is on its way to Jira, in the whole application worked with the mouse:
// it asks first, as quitting does, naming the change; the user waits, and is signed out once the
// change is settled (or stays, told, when it was not made), or signs out now and loses it.
class TestSignOutQuestion : public QObject
{
    Q_OBJECT

private:
    static inline const QString key = QStringLiteral("ORB-14");
    static inline const QString typed = QStringLiteral("Renamed while Jira was away");

    static bool signedOut(const DemoSession &session)
    {
        return session.app().appState()->authManager()->authState().kind() == AuthState::Kind::LoggedOut;
    }

    static QQuickWindow *signOutQuestion(const DemoSession &session)
    {
        return session.window()->findChild<QQuickWindow *>(QStringLiteral("signOutConfirmation"));
    }

    static QString signOutQuestionText(const DemoSession &session)
    {
        return propertyOf(findItemByName(signOutQuestion(session)->contentItem(),
                                         QStringLiteral("quitConfirmationMessage")),
                          "text")
            .toString();
    }

    // ORB-14's summary saved from its panel; Jira makes it first or not (`made`), the gateway's
    // answer is lost, and nothing can be read after it: the outcome is not known.
    static void saveLosingTheAnswer(DemoSession &session, bool made)
    {
        openOnTheBoard(session, key);
        if (QTest::currentTestFailed())
            return;
        auto *main = qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
        QVERIFY(main);
        const QString write = session.site.platformPattern(QStringLiteral("issue/%1").arg(key));
        session.server.injectFault("PUT", write, {.status = made ? 504 : 502, .actFirst = made});
        session.server.injectFault("PUT", write, {.status = 503}, 100);
        failReadsOnceWritten(session, "PUT");
        const auto saved = test::capture(
            main->issueDetailViewModel()->saveField(QStringLiteral("summary"), AnyCodableValue(typed)));
        QTRY_VERIFY_WITH_TIMEOUT(saved.isReady(), testBound(30000));
        QVERIFY(shownText(session, QStringLiteral("saveErrorText")).contains("not known"));
    }

    // Sign Out clicked where `from` says: the toolbar's button, or the settings' Account tab's.
    static void clickSignOut(const DemoSession &session, const QString &from)
    {
        if (from == u"toolbar") {
            click(session, QStringLiteral("signOutButton"));
            return;
        }
        click(session, QStringLiteral("settingsButton"));
        auto *settings = session.window()->findChild<QQuickWindow *>(QStringLiteral("settingsWindow"));
        QVERIFY(settings);
        QTRY_VERIFY(settings->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        QQuickItem *tab = nullptr;
        QTRY_VERIFY((tab = findItem(settings->contentItem(), [](QQuickItem *item) {
                         return item->objectName() == u"tab:Account" && item->isVisible();
                     })));
        clickItem(settings, tab);
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = findItem(settings->contentItem(), [](QQuickItem *item) {
                         return item->objectName() == u"signOutButton" && item->isVisible()
                             && item->width() > 0;
                     })));
        clickItem(settings, button);
    }

    static void choose(const DemoSession &session, const QString &button)
    {
        QQuickItem *item = findItemByName(signOutQuestion(session)->contentItem(), button);
        QVERIFY(item);
        clickItem(signOutQuestion(session), item);
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void signOutAsksFirst_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<bool>("made");
        QTest::newRow("toolbar, sign out now") << "toolbar" << false << false;
        QTest::newRow("toolbar, wait, made") << "toolbar" << true << true;
        QTest::newRow("settings, wait, not made") << "settings" << true << false;
    }

    // The question names the change and says signing out now may lose it. "Sign Out Now" signs
    // out at once. "Wait and Sign Out", and Jira answers again: made, the user is signed out; not
    // made, the user stays signed in, the question goes, and the panel says so.
    void signOutAsksFirst()
    {
        QFETCH(QString, from);
        QFETCH(bool, waits);
        QFETCH(bool, made);
        DemoSession session(
            {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}, {"autoRefreshEnabled", false}});
        quickenLookups(session);
        saveLosingTheAnswer(session, made);
        if (QTest::currentTestFailed())
            return;

        clickSignOut(session, from);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY((signOutQuestion(session) && signOutQuestion(session)->isVisible())
                    || signedOut(session));
        QVERIFY2(!signedOut(session), "signed out without asking");
        const QString asked = signOutQuestionText(session);
        QVERIFY2(asked.contains(key) && asked.contains("Signing out now may lose it."), qPrintable(asked));

        if (!waits) {
            choose(session, QStringLiteral("quitNowButton"));
            QTRY_VERIFY(signedOut(session));
            QTRY_VERIFY(!signOutQuestion(session)->isVisible());
            return;
        }
        choose(session, QStringLiteral("waitThenQuitButton"));
        QTRY_COMPARE(signOutQuestionText(session),
                     QStringLiteral(
                         "Waiting for your changes to reach Jira; Quillmere signs you out when they have."));
        QVERIFY(!signedOut(session));
        session.server.clearFaults();
        if (made) {
            QTRY_VERIFY_WITH_TIMEOUT(signedOut(session), testBound(15000));
            QTRY_VERIFY(!signOutQuestion(session)->isVisible());
            QCOMPARE(session.site.issue(key)[QLatin1String("fields")][QLatin1String("summary")].toString(),
                     typed);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!signOutQuestion(session)->isVisible() || signedOut(session),
                                 testBound(15000));
        QVERIFY2(!signedOut(session), "signed out with the change not made");
        QVERIFY(!leaving(session));
        QTRY_VERIFY(shownText(session, QStringLiteral("saveErrorText"))
                        .endsWith(QStringLiteral("Jira did not make the change; try again.")));
    }
};

int main(int argc, char *argv[])
{
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestSignOutQuestion test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_signoutquestion.moc"
