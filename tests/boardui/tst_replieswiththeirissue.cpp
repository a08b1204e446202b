#include "SendsWithTheirIssueTestCase.h"

using namespace quillmere;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A reply sent from ORB-8 is made there once, wherever the user went meanwhile, or told; keys typed
// after a comment's press are the next comment.
class TestRepliesWithTheirIssue : public SendsWithTheirIssueTestCase
{
    Q_OBJECT

private slots:
    void aSendIsMadeToItsIssue_data() { addSendRows(u"reply"_s); }

    void aSendIsMadeToItsIssue() { sendIsMadeToItsIssue(); }

    void keysTypedAfterThePressAreTheNextDraft_data()
    {
        QTest::addColumn<QString>("send");
        // "ready", or "not ready": the page has loaded, and what it says is held until the keys
        // after the press are typed.
        QTest::addColumn<QString>("page");
        for (const QString &page : {u"ready"_s, u"not ready"_s}) {
            for (const QString &send : {u"Add Comment"_s, u"Ctrl+Enter"_s, u"reply"_s})
                QTest::addRow("%s, %s", qPrintable(send), qPrintable(page)) << send << page;
        }
    }

    // A comment takes 1.5 s to reach Jira; meanwhile the user clicks into the box and types on.
    // Jira gets what the box held at the press, once, and what was typed after stays in the box
    // as the next comment, also when the page takes both only after the press.
    void keysTypedAfterThePressAreTheNextDraft()
    {
        QFETCH(QString, send);
        QFETCH(QString, page);
        DemoSession session(chosenBoard());
        QQuickItem *box = openEditorOfOrb8(session, send == u"reply" ? u"reply"_s : u"comment"_s);
        QVERIFY(box);
        QPointer<LateEditorPage> late;
        if (page == u"not ready") {
            late = new LateEditorPage(box);
            QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
            waitForTheHeldReady(late);
        } else {
            waitForTheReadyPage(session, u"comment"_s);
        }
        FakeJiraServer::Fault slow;
        slow.delay = 1500ms;
        session.server.injectFault("POST", session.site.platformPattern(u"issue/ORB-8/comment"_s), slow);
        press(session.window(), u"Erster Kommentar"_s);
        if (send == u"Ctrl+Enter")
            press(session.window(), u"<Ctrl+Return>"_s);
        else
            clickShown(session, u"addComment"_s);
        AppState &state = *session.app().appState();
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() > 0, testBound(5000));
        click(session, box);
        press(session.window(), u"Zweiter Kommentar"_s);
        if (late) {
            // The box shows both while the page is away, the next comment on a line of its own.
            QQuickItem *held = shown(session, u"commentEditorView/heldKeys"_s);
            QVERIFY(held);
            const QString waiting = propertyOf(held, "text").toString();
            QVERIFY2(waiting.endsWith(u"Erster Kommentar\nZweiter Kommentar"_s), qPrintable(waiting));
            late->release();
        }

        QVERIFY(commentsArrived(session, u"ORB-8"_s, 1));
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(10000));
        QTRY_VERIFY_WITH_TIMEOUT(pageSettled(box), testBound(20000));
        QTRY_COMPARE_WITH_TIMEOUT(lines(session, u"commentEditorView"_s), u"Zweiter Kommentar"_s,
                                  testBound(10000));
        const QStringList posted = postedComments(session, u"ORB-8"_s);
        QCOMPARE(posted.size(), 1);
        QVERIFY2(posted.constFirst().endsWith(u"Erster Kommentar"_s), qPrintable(posted.constFirst()));
        QVERIFY2(!posted.constFirst().contains(u"Zweiter"_s), qPrintable(posted.constFirst()));
        QVERIFY(!detailViewModel(session)->composer()->isCommentEmpty());

        // The next comment is that one.
        clickShown(session, u"addComment"_s);
        QVERIFY(commentsArrived(session, u"ORB-8"_s, 2));
        QCOMPARE(postedComments(session, u"ORB-8"_s).constLast(), u"Zweiter Kommentar"_s);
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestRepliesWithTheirIssue>(argc, argv);
}
#include "tst_replieswiththeirissue.moc"
