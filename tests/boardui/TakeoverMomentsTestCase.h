#pragma once

// Keys typed into an editor before its page is ready go into the page once it is, and what the
// user does meanwhile (send, another issue, close, more keys) reaches Jira exactly as with a page
// that was ready all along, once; the next comment holds only its own keys. The page is made slow
// to take them, so that each moment of the take-over is met.
#include "BoardViewModel.h"
#include "CommentComposer.h"
#include "IssueDetailViewModel.h"
#include "TakeoverTestCase.h"

#include <QPointer>
#include <QSignalSpy>

namespace quillmere {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TakeoverMomentsTestCase : public TakeoverTestCase
{
protected:
    // The rows of typedKeysReachJiraOnce at the `moments` the user acts at.
    static void addRows(const QStringList &moments)
    {
        QTest::addColumn<QString>("action");
        // "before": the page is not ready yet as the user acts, and is let go after;
        // "ready": the page is ready as the user acts; "taking": it has taken some of the held
        // keys and is taking the rest; "after": it holds them all.
        QTest::addColumn<QString>("moment");
        // What Jira gets.
        QTest::addColumn<QString>("sent");
        for (const QString &moment : moments) {
            for (const QString &action :
                 {u"Add Comment"_s, u"Ctrl+Enter"_s, u"another issue"_s, u"close"_s, u"Escape"_s}) {
                QTest::addRow("%s, %s", qPrintable(action), qPrintable(moment))
                    << action << moment << madeOfHeldKeys();
            }
            QTest::addRow("more keys, %s", qPrintable(moment))
                << u"more keys"_s << moment << u"Oh, Hallo Welt!\nzweite Zeile"_s;
            // Under the quotation of the comment answered.
            QTest::addRow("Reply, %s", qPrintable(moment))
                << u"Reply"_s << moment << u"Antwort\n"_s + madeOfHeldKeys();
        }
    }

    // Types the held keys into ORB-8's late comment box, and acts as the row says at its moment.
    static void typedKeysReachJiraOnce()
    {
        QFETCH(QString, action);
        QFETCH(QString, moment);
        QFETCH(QString, sent);
        const QString key = u"ORB-8"_s;
        const QString editor = u"commentEditorView"_s;
        DemoSession session(chosenBoard());
        QPointer<LateEditorPage> late;
        typeIntoLateCommentBox(session, key, late);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *box = shown(session, editor);

        // Once the user has acted, a page not ready yet is let go.
        const auto letGo = [&late] {
            if (late) {
                late->slowDown(0ms);
                late->release();
            }
        };
        late->slowDown(moment == u"after" ? 0ms : 250ms);
        QSignalSpy taken(box->findChild<TipTapCoordinator *>(), &TipTapCoordinator::inputFenceSeen);
        if (moment != u"before")
            late->release();
        if (moment == u"taking") {
            // The page took the first keys, and the rest is on its way.
            QTRY_VERIFY_WITH_TIMEOUT(!taken.isEmpty(), testBound(20000));
            QVERIFY2(!keysAreIn(box), "the page took all the keys before the user could act");
        } else if (moment == u"after") {
            QTRY_VERIFY_WITH_TIMEOUT(pageSettled(box), testBound(20000));
            QCOMPARE(lines(session, editor), madeOfHeldKeys());
        }

        if (action == u"Add Comment") {
            clickShown(session, u"addComment"_s);
        } else if (action == u"Ctrl+Enter") {
            QTest::keyClick(session.window(), Qt::Key_Return, Qt::ControlModifier);
        } else if (action == u"Reply") {
            clickShown(session, u"replyButton"_s);
            typeInto(session.window(), u"Antwort"_s);
            letGo();
            // The quote goes above once the page was read.
            QTRY_VERIFY_WITH_TIMEOUT(pageSettled(box) && lines(session, editor).contains(u" wrote: "_s),
                                     testBound(20000));
            QVERIFY2(lines(session, editor).endsWith(sent), qPrintable(lines(session, editor)));
            clickShown(session, u"addComment"_s);
        } else if (action == u"more keys") {
            press(session.window(), u"<End>"_s);
            press(session.window(), u"!"_s);
            letGo();
            // A page that took the held keys takes these itself: shown once the last one is.
            QTRY_VERIFY_WITH_TIMEOUT(pageSettled(box) && lines(session, editor).contains(u'!'),
                                     testBound(20000));
            QCOMPARE(lines(session, editor), sent);
            clickShown(session, u"addComment"_s);
        } else {
            if (action == u"close") {
                clickShown(session, u"closeDetail"_s);
                QTRY_VERIFY_WITH_TIMEOUT(!session.board()->selectedIssueKey(), testBound(5000));
            } else if (action == u"Escape") {
                // The page's own while it takes keys, else the panel's: it closes.
                QTest::keyClick(session.window(), Qt::Key_Escape);
            } else {
                selectCard(session, u"ORB-4"_s);
            }
            // The panel's editor may have gone with it, and its slow page too.
            letGo();
            if (session.board()->selectedIssueKey() != key)
                selectCard(session, key);
            // An editor left with its page still at work finishes for its issue out of sight:
            // what it read reaches the issue's box once it is done.
            QTRY_VERIFY_WITH_TIMEOUT(pageSettled(box = shown(session, editor))
                                         && lines(session, editor) == sent,
                                     testBound(30000));
            QCOMPARE(lines(session, editor), sent);
            clickShown(session, u"addComment"_s);
        }
        letGo();
        if (action == u"Reply") {
            QVERIFY(commentsArrived(session, key, 1));
            QCOMPARE(postedComments(session, key).size(), 1);
            const QString posted = postedComments(session, key).constFirst();
            QVERIFY2(posted.contains(u" wrote: "_s) && posted.endsWith(u'\n' + sent), qPrintable(posted));
            sent = posted;
        } else {
            QVERIFY(commentsArrived(session, key, 1));
            QCOMPARE(postedComments(session, key), QStringList {sent});
        }
        QCOMPARE(postedComments(session, u"ORB-4"_s), QStringList());

        // The box empties once the comment is there, and the next comment holds only its keys.
        CommentComposer *composer = detailViewModel(session)->composer();
        QTRY_VERIFY_WITH_TIMEOUT(!composer->isSubmittingComment() && composer->isCommentEmpty(),
                                 testBound(20000));
        if (late)
            late->slowDown(0ms);
        // An editor made for the draft kept goes with it.
        const QString placeholder = u"commentPlaceholder"_s;
        QTRY_VERIFY_WITH_TIMEOUT(
            shown(session, placeholder)
                || (keysAreIn(shown(session, editor)) && editorText(session, editor).isEmpty()),
            testBound(20000));
        if (shown(session, placeholder))
            clickShown(session, placeholder);
        else
            click(session, shown(session, editor));
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, editor)).isEmpty(), qPrintable(why),
                                  testBound(20000));
        typeInto(session.window(), u"zwei"_s);
        // Shown once as many characters as typed are.
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).size() >= 4, testBound(20000));
        QCOMPARE(editorText(session, editor), u"zwei"_s);
        QTest::keyClick(session.window(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(commentsArrived(session, key, 2));
        QCOMPARE(postedComments(session, key), (QStringList {sent, u"zwei"_s}));
    }
};

} // namespace quillmere
