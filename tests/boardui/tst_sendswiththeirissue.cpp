#include "AuthState.h"
#include "OAuthManager.h"
#include "SendsWithTheirIssueTestCase.h"
#include "WriteNotices.h"

using namespace quillmere;
using namespace Qt::StringLiterals;

// A comment sent from ORB-8 is made there once, wherever the user went meanwhile, or told; signed
// out while it waits for its page, nothing of the ended session acts.
class TestSendsWithTheirIssue : public SendsWithTheirIssueTestCase
{
    Q_OBJECT

private slots:
    void aSendIsMadeToItsIssue_data() { addSendRows(u"comment"_s); }

    void aSendIsMadeToItsIssue() { sendIsMadeToItsIssue(); }

    void signingOutWhileARetiredSendWaits_data()
    {
        // The question's choice, and what the held renderer does after it: "goes on" or "ends",
        // at once or once the editor went with the session.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("atOnce");
        for (const QString &renderer : {u"goes on"_s, u"ends"_s}) {
            for (const bool atOnce : {true, false})
                QTest::addRow("Sign Out Now, the page %s%s", qPrintable(renderer), atOnce ? " at once" : "")
                    << u"quitNowButton"_s << renderer << atOnce;
        }
        QTest::newRow("Cancel, the page goes on") << u"keepOpenButton"_s << u"goes on"_s << true;
        QTest::newRow("Wait and Sign Out, the page goes on")
            << u"waitThenQuitButton"_s << u"goes on"_s << true;
        QTest::newRow("Wait and Sign Out, the page stays held")
            << u"waitThenQuitButton"_s << u"stays held"_s << true;
    }

    // A comment typed in ORB-8, its renderer held, Add Comment and ORB-4 clicked at once: the
    // retired editor's send waits for its page when the user signs out. The question counts it.
    // Signed out, nothing of the ended session acts when the page goes on or ends: nothing reaches
    // Jira, nothing is told, and nothing is left on its way. Cancel keeps the send, made once.
    // Waiting signs out once the send is made; a page that stays held past the send's bound
    // leaves the user signed in, told that the comment was not added.
    void signingOutWhileARetiredSendWaits()
    {
        QFETCH(QString, choice);
        QFETCH(QString, renderer);
        QFETCH(bool, atOnce);
        DemoSession session(chosenBoard());
        QQuickItem *box = openEditorOfOrb8(session, u"comment"_s);
        QVERIFY(box);
        const QPointer<QQuickItem> retired = box;
        waitForTheReadyPage(session, u"comment"_s);
        press(session.window(), u"Kurz notiert"_s);
        waitUntilTold(box, u"Kurz notiert"_s);
        const pid_t page = rendererOf(box);
        StoppedRenderer stopped(box);
        QVERIFY(stopped.isStopped());
        clickShown(session, u"addComment"_s);
        AppState &state = *session.app().appState();
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() > 0, testBound(5000));
        selectCard(session, u"ORB-4"_s);
        QTRY_VERIFY(retired && !retired->isVisible());
        if (QTest::currentTestFailed())
            return;

        const auto signedOut = [&state] {
            return state.authManager()->authState().kind() == AuthState::Kind::LoggedOut;
        };
        clickShown(session, u"signOutButton"_s);
        auto *asking = session.window()->findChild<QQuickWindow *>(u"signOutConfirmation"_s);
        QVERIFY(asking);
        QTRY_VERIFY_WITH_TIMEOUT(asking->isVisible() || signedOut(), testBound(5000));
        QVERIFY2(!signedOut(), "signed out at once");
        const QString asked =
            propertyOf(findItemByName(asking->contentItem(), u"quitConfirmationMessage"_s), "text")
                .toString();
        QVERIFY2(asked.contains(u"ORB-8"_s), qPrintable(asked));
        QQuickItem *chosen = findItemByName(asking->contentItem(), choice);
        QVERIFY(chosen);
        clickItem(asking, chosen);
        if (choice == u"waitThenQuitButton") {
            if (renderer == u"goes on") {
                stopped.goOn();
                QVERIFY(commentsArrived(session, u"ORB-8"_s, 1));
                QTRY_VERIFY_WITH_TIMEOUT(signedOut(), testBound(20000));
                QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList {u"Kurz notiert"_s});
                return;
            }
            QTRY_VERIFY_WITH_TIMEOUT(shown(session, u"writeNoticeText"_s) || signedOut(), testBound(30000));
            QVERIFY2(!signedOut(), "signed out with the comment not added");
            QCOMPARE(shownText(session, u"writeNoticeTitle"_s), u"Comment Not Added"_s);
            QVERIFY2(shownText(session, u"writeNoticeText"_s).contains(u"ORB-8"_s),
                     qPrintable(shownText(session, u"writeNoticeText"_s)));
            QTRY_VERIFY(!asking->isVisible());
            QCOMPARE(state.changesInFlight(), 0);
            QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList());
            return;
        }
        QTRY_VERIFY(!asking->isVisible());

        if (choice == u"keepOpenButton") {
            QVERIFY(!signedOut());
            stopped.goOn();
            QVERIFY(commentsArrived(session, u"ORB-8"_s, 1));
            QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(10000));
            QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList {u"Kurz notiert"_s});
            QCOMPARE(postedComments(session, u"ORB-4"_s), QStringList());
            QVERIFY(!state.writeNotices()->hasNotice());
            return;
        }

        const auto release = [&] {
            if (renderer == u"ends")
                QCOMPARE(::kill(page, SIGKILL), 0);
            stopped.goOn();
        };
        if (atOnce)
            release();
        QTRY_VERIFY(signedOut());
        QTRY_VERIFY(shown(session, u"loginView"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!retired, testBound(10000));
        if (!atOnce)
            release();
        // The page's process ends with its editor, whatever it was doing.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(page, 0) != 0, testBound(20000));
        QCOMPARE(state.changesInFlight(), 0);
        QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList());
        QVERIFY2(!state.writeNotices()->hasNotice(), qPrintable(state.writeNotices()->message()));
        QVERIFY(!shown(session, u"writeNoticeText"_s));
        QVERIFY(shown(session, u"loginView"_s));
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestSendsWithTheirIssue>(argc, argv);
}
#include "tst_sendswiththeirissue.moc"
