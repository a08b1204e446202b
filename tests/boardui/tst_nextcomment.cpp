#include "AppState.h"
#include "BoardViewModel.h"
#include "CommentComposer.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "NextCommentTestCase.h"
#include "RendererDriving.h"
#include "TestBounds.h"

#include <QPointer>
#include <QtQuickTest/quicktest.h>

#include <optional>

using namespace quillmere;
using namespace Qt::StringLiterals;

// Comments written one after the other in ORB-8's box: the next one, typed straight on at a
// person's pace while the last is on its way and as it lands, stays in the box, shown there, and
// is what the next Add Comment sends.
class TestNextComment : public NextCommentTestCase
{
    Q_OBJECT

private slots:
    void nextComment_data()
    {
        // "clicked": the box made by a click on its placeholder, the comment sent with
        // Ctrl+Enter; "kept": the box made for the draft kept while the panel was closed with
        // Escape, clicked into, the comment sent with Add Comment.
        QTest::addColumn<QString>("box");
        // When the first key of the next comment comes: "before" (0.2 s before the answer
        // lands), "at" (as it lands) or "after" (0.5 s after).
        QTest::addColumn<QString>("typed");
        for (const QString &box : {u"clicked"_s, u"kept"_s}) {
            for (const QString &typed : {u"before"_s, u"at"_s, u"after"_s})
                QTest::addRow("%s, %s", qPrintable(box), qPrintable(typed)) << box << typed;
        }
    }

    // The first comment's answer is held until the row lets it land; the next comment, typed
    // around the landing, stays in the box and is what the next Add Comment sends.
    void nextComment()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        DemoSession session(chosenBoard());
        QQuickItem *editor = typeTheFirstComment(session);
        QVERIFY2(editor, "ORB-8's comment box did not become ready");
        CommentComposer *composer = detailViewModel(session)->composer();
        if (box == u"kept") {
            QTRY_VERIFY_WITH_TIMEOUT(!composer->isCommentEmpty(), testBound(10000));
            press(session.window(), u"<Escape>"_s);
            press(session.window(), u"<Escape>"_s);
            QTRY_VERIFY(!session.board()->selectedIssueKey());
            openIssue(session, u"ORB-8"_s);
            editor = commentBox(session);
            QVERIFY(editor);
            QTRY_VERIFY_WITH_TIMEOUT(pageSettled(editor), testBound(30000));
            clickBelowTheText(session, u"commentEditorView"_s);
            QString why;
            QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, u"commentEditorView"_s)).isEmpty(),
                                      qPrintable(why), testBound(10000));
        }

        holdTheCommentAnswer(session);
        if (box == u"clicked")
            press(session.window(), u"<Ctrl+Return>"_s);
        else
            clickShown(session, u"addComment"_s);
        QVERIFY(commentsArrived(session, u"ORB-8"_s, 1));
        if (box == u"kept")
            click(session, editor);

        const QString next = u"Zweiter Kommentar"_s;
        if (typed == u"before") {
            typeAtAPersonsPace(session, next.left(3));
            session.server.releaseHeldAnswers();
            typeAtAPersonsPace(session, next.mid(3));
        } else {
            session.server.releaseHeldAnswers();
            if (typed == u"after") {
                QTRY_VERIFY_WITH_TIMEOUT(!composer->isSubmittingComment(), testBound(10000));
                QTest::qWait(500);
            }
            typeAtAPersonsPace(session, next);
        }

        AppState &state = *session.app().appState();
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(10000));
        editor = commentBox(session);
        QVERIFY2(editor, "the box went back to its placeholder");
        QTRY_VERIFY_WITH_TIMEOUT(pageSettled(editor), testBound(20000));
        QTRY_COMPARE_WITH_TIMEOUT(lines(session, u"commentEditorView"_s), next, testBound(10000));
        QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList {u"Erster Kommentar"_s});

        clickShown(session, u"addComment"_s);
        QVERIFY(commentsArrived(session, u"ORB-8"_s, 2));
        QCOMPARE(postedComments(session, u"ORB-8"_s).constLast(), next);
    }

    void nextCommentShownApart_data()
    {
        // "stayed": ORB-8 stays shown; "back": ORB-4 is shown, then ORB-8 again, while the first
        // comment is still on its way; "back and away": then ORB-4 once more, until it has landed.
        QTest::addColumn<QString>("way");
        // How the first comment ends: "made", "not made" (Jira answers with an error) or
        // "page stalled" (its editor's page is stopped at the press, past the send's bound), also
        // with the rest of the next comment typed once the send was given up.
        QTest::addColumn<QString>("end");
        const QList<std::pair<QString, QString>> rows {
            {u"stayed"_s, u"made"_s},        {u"back"_s, u"made"_s},
            {u"back and away"_s, u"made"_s}, {u"stayed"_s, u"not made"_s},
            {u"back"_s, u"not made"_s},      {u"stayed"_s, u"page stalled"_s},
            {u"back"_s, u"page stalled"_s},  {u"stayed"_s, u"page stalled, typed on once given up"_s}};
        for (const auto &[way, end] : rows)
            QTest::addRow("%s, %s", qPrintable(way), qPrintable(end)) << way << end;
    }

    // While the first comment is on its way, the next one typed meanwhile shows in the box on a
    // line of its own after it, never run into it, also when ORB-8 is shown again; typed on there,
    // it is what the next Add Comment sends, after the first when that was not made.
    void nextCommentShownApart()
    {
        QFETCH(QString, way);
        QFETCH(QString, end);
        DemoSession session(chosenBoard());
        QQuickItem *editor = typeTheFirstComment(session);
        QVERIFY2(editor, "ORB-8's comment box did not become ready");
        const QString first = u"Erster Kommentar"_s;
        CommentComposer *composer = detailViewModel(session)->composer();
        auto *coordinator = editor->findChild<TipTapCoordinator *>();
        QTRY_VERIFY_WITH_TIMEOUT(!composer->isCommentEmpty() && !coordinator->holdsUntoldText(),
                                 testBound(10000));

        holdTheCommentAnswer(session, end == u"not made" ? std::optional(500) : std::nullopt);
        AppState &state = *session.app().appState();
        std::optional<StoppedRenderer> stopped;
        const bool stalled = end.startsWith(u"page stalled");
        if (stalled) {
            stopped.emplace(editor);
            QVERIFY(stopped->isStopped());
            clickShown(session, u"addComment"_s);
            QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() > 0, testBound(5000));
            click(session, editor);
        } else {
            press(session.window(), u"<Ctrl+Return>"_s);
            QVERIFY(commentsArrived(session, u"ORB-8"_s, 1));
        }
        press(session.window(), u"Zweiter"_s);
        const QString both = first + u"\nZweiter"_s;
        QTRY_COMPARE_WITH_TIMEOUT(shownText(session, u"heldKeys"_s), both, testBound(5000));

        if (way != u"stayed") {
            selectCard(session, u"ORB-4"_s);
            openIssue(session, u"ORB-8"_s);
            QVERIFY(composer->isSubmittingComment());
            QVERIFY(commentBox(session));
            QTRY_COMPARE_WITH_TIMEOUT(shownText(session, u"heldKeys"_s), both, testBound(10000));
            clickShown(session, u"commentEditorView"_s);
        }
        // The send given up at its bound: what is typed on goes on the next comment's line.
        if (end.endsWith(u"once given up"))
            QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(20000));
        press(session.window(), u" Kommentar"_s);
        const QString next = u"Zweiter Kommentar"_s;
        QTRY_COMPARE_WITH_TIMEOUT(shownText(session, u"heldKeys"_s), first + u'\n' + next, testBound(5000));

        if (way == u"back and away")
            selectCard(session, u"ORB-4"_s);
        session.server.releaseHeldAnswers();
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(20000));
        if (way == u"back and away")
            openIssue(session, u"ORB-8"_s);
        editor = commentBox(session);
        QVERIFY(editor);
        const QString left = end == u"made" ? next : first + u'\n' + next;
        // The box the stopped page was given up in shows its text itself.
        if (editor->property("pageGivenUp").toBool()) {
            QTRY_COMPARE_WITH_TIMEOUT(shownText(session, u"heldKeys"_s), left, testBound(5000));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(pageSettled(editor), testBound(20000));
            QTRY_COMPARE_WITH_TIMEOUT(lines(session, u"commentEditorView"_s), left, testBound(10000));
        }
        clickShown(session, u"addComment"_s);
        const qsizetype sends = stalled ? 1 : 2;
        QVERIFY(commentsArrived(session, u"ORB-8"_s, sends));
        QCOMPARE(postedComments(session, u"ORB-8"_s).constLast(), left);
        QCOMPARE(postedComments(session, u"ORB-8"_s).size(), sends);
    }

    void keysTypedAfterThePressThenAnotherCard_data()
    {
        // "not ready": the page says nothing until ORB-4 is shown; "held": its renderer stops
        // before the press and goes on 3 s after ORB-4 is shown.
        QTest::addColumn<QString>("page");
        QTest::newRow("not ready") << u"not ready"_s;
        QTest::newRow("held") << u"held"_s;
    }

    // The user presses Add Comment, clicks back into the box and types the next comment while the
    // page has not taken the first, then opens ORB-4: Jira gets the first comment alone, once,
    // and the next one is ORB-8's draft, in its box when ORB-8 is shown again.
    void keysTypedAfterThePressThenAnotherCard()
    {
        QFETCH(QString, page);
        DemoSession session(chosenBoard());
        openIssue(session, u"ORB-8"_s);
        clickShown(session, u"commentPlaceholder"_s);
        QQuickItem *box = commentBox(session);
        QVERIFY(box);
        QPointer<LateEditorPage> late;
        std::optional<StoppedRenderer> stopped;
        if (page == u"not ready") {
            late = new LateEditorPage(box);
            QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
            press(session.window(), u"Erster Kommentar"_s);
            waitForTheHeldReady(late);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(pageSettled(box), testBound(30000));
            press(session.window(), u"Erster Kommentar"_s);
            auto *coordinator = box->findChild<TipTapCoordinator *>();
            QTRY_VERIFY_WITH_TIMEOUT(!coordinator->holdsUntoldText(), testBound(10000));
            stopped.emplace(box);
            QVERIFY(stopped->isStopped());
        }

        clickShown(session, u"addComment"_s);
        AppState &state = *session.app().appState();
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() > 0, testBound(5000));
        click(session, box);
        press(session.window(), u"Zweiter Kommentar"_s);
        selectCard(session, u"ORB-4"_s);
        if (late) {
            late->release();
        } else {
            QTest::qWait(3000);
            stopped->goOn();
        }

        QVERIFY(commentsArrived(session, u"ORB-8"_s, 1));
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(20000));
        QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList {u"Erster Kommentar"_s});

        openIssue(session, u"ORB-8"_s);
        QQuickItem *again = commentBox(session);
        QVERIFY(again);
        QTRY_VERIFY_WITH_TIMEOUT(pageSettled(again), testBound(20000));
        QTRY_COMPARE_WITH_TIMEOUT(lines(session, u"commentEditorView"_s), u"Zweiter Kommentar"_s,
                                  testBound(10000));
        clickShown(session, u"addComment"_s);
        QVERIFY(commentsArrived(session, u"ORB-8"_s, 2));
        QCOMPARE(postedComments(session, u"ORB-8"_s).constLast(), u"Zweiter Kommentar"_s);
        QCOMPARE(postedComments(session, u"ORB-4"_s), QStringList());
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestNextComment>(argc, argv);
}
#include "tst_nextcomment.moc"
