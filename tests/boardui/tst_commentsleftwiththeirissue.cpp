#include "BoardViewModel.h"
#include "IssueDetailViewModel.h"
#include "RendererDriving.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"

#include <QPointer>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

// A comment sent while its page is stopped or not ready yet, left when the user goes to another
// issue: it is made to its issue, or told.
class TestCommentsLeftWithTheirIssue : public TakeoverTestCase
{
    Q_OBJECT

private slots:
    void aCommentLeftWhileItsPageIsStoppedIsToldAndStaysWithItsIssue_data()
    {
        QTest::addColumn<QString>("send");
        QTest::newRow("Add Comment") << u"Add Comment"_s;
        QTest::newRow("Ctrl+Enter") << u"Ctrl+Enter"_s;
    }

    // A comment sent while its page is stopped, its issue then left for another card before the
    // send's bound: the send ends with the page given up on, and the comment is not posted,
    // neither then nor when the page goes on. The user is told over the main window, naming the
    // issue, and the issue shows it again as its draft, saying why. Quitting then has nothing to
    // wait for.
    void aCommentLeftWhileItsPageIsStoppedIsToldAndStaysWithItsIssue()
    {
        QFETCH(QString, send);
        DemoSession session(chosenBoard());
        openIssue(session, u"ORB-11"_s);
        clickShown(session, u"commentPlaceholder"_s);
        QQuickItem *box = shownOnceMade(session, u"commentEditorView"_s);
        QVERIFY(box);
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, u"commentEditorView"_s)).isEmpty(),
                                  qPrintable(why), testBound(30000));
        press(session.window(), u"Hallo"_s);
        auto *coordinator = box->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->document() && !coordinator->holdsUntoldText()
                                     && coordinator->document()->plainText() == u"Hallo"_s,
                                 testBound(10000));
        StoppedRenderer stopped(box);
        QVERIFY(stopped.isStopped());
        press(session.window(), u" Welt"_s);
        if (send == u"Ctrl+Enter")
            QTest::keyClick(session.window(), Qt::Key_Return, Qt::ControlModifier);
        else
            clickShown(session, u"addComment"_s);
        AppState &state = *session.app().appState();
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() > 0, testBound(5000));

        openIssue(session, u"ORB-8"_s);
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(30000));
        QTRY_VERIFY_WITH_TIMEOUT(shown(session, u"writeNoticeText"_s), testBound(5000));
        const QString told = propertyOf(shown(session, u"writeNoticeText"_s), "text").toString();
        QVERIFY2(told.contains(u"ORB-11"_s), qPrintable(told));
        stopped.goOn();
        // Show opens the issue the comment was written for.
        clickShown(session, u"writeNoticeShow"_s);
        QTRY_COMPARE(session.board()->property("selectedIssueKey").toString(), u"ORB-11"_s);
        QTRY_VERIFY(!detailViewModel(session)->isLoadingIssue());
        // In the page, or in the box of the page given up on.
        const auto boxText = [&] {
            QQuickItem *held = shown(session, u"commentEditorView/heldKeys"_s);
            return held ? propertyOf(held, "text").toString() : editorText(session, u"commentEditorView"_s);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(boxText() == u"Hallo Welt"_s, qPrintable(boxText()), testBound(20000));
        QVERIFY(!detailViewModel(session)->composer()->commentErrorText().isEmpty());
        QCOMPARE(postedComments(session, u"ORB-11"_s), QStringList());
        QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList());
        clickShown(session, u"addComment"_s);
        QVERIFY(commentsArrived(session, u"ORB-11"_s, 1));
        QCOMPARE(postedComments(session, u"ORB-11"_s), QStringList {u"Hallo Welt"_s});
    }

    // A comment waiting for its page to be ready stays with its issue when another issue takes
    // the box: it is posted to its issue, once, when the page is ready, and nothing of it goes to
    // the issue shown. Its issue's box is then empty.
    void aCommentWaitingForThePageIsPostedToItsIssue()
    {
        DemoSession session(chosenBoard());
        QPointer<LateEditorPage> late;
        typeIntoLateCommentBox(session, u"ORB-8"_s, late);
        if (QTest::currentTestFailed())
            return;
        clickShown(session, u"addComment"_s);
        AppState &state = *session.app().appState();
        QTRY_VERIFY(state.changesInFlight() > 0);

        openIssue(session, u"ORB-11"_s);
        QVERIFY(late);
        late->release();
        QVERIFY(commentsArrived(session, u"ORB-8"_s, 1));
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(20000));
        QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList {madeOfHeldKeys()});
        QCOMPARE(postedComments(session, u"ORB-11"_s), QStringList());
        QVERIFY(detailViewModel(session)->composer()->isCommentEmpty());

        openIssue(session, u"ORB-8"_s);
        QVERIFY(detailViewModel(session)->composer()->isCommentEmpty());
        QCOMPARE(postedComments(session, u"ORB-8"_s).size(), 1);
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestCommentsLeftWithTheirIssue>(argc, argv);
}
#include "tst_commentsleftwiththeirissue.moc"
