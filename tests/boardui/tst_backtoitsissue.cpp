#include "AppState.h"
#include "BoardViewModel.h"
#include "CommentComposer.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "ScenePictures.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// ORB-8's editor is left while its page is still read for what was typed (the page answers late, as
// a busy machine's does), and ORB-8 is shown again at once: its box holds what is typed now until
// the page left has told what was typed before, shows the keys all along, and ORB-8 ends up with
// both, in that order, once; nothing of it goes to ORB-22.
class TestBackToItsIssue : public TakeoverTestCase
{
    Q_OBJECT

    // Typed after coming back: a run of underscores that the window draws as a line.
    static QString typedAfter() { return u" Neu"_s + QString(24, u'_'); }
    // What ORB-8's text ends with once both are in.
    static QString bothInTurn() { return u"zweite Zeile"_s + typedAfter(); }
    // Both in turn, once each.
    static bool holdsBothInTurn(const QString &text)
    {
        return text.startsWith(u"Oh, "_s) && text.endsWith(bothInTurn()) && text.count(u"Hallo Welt"_s) == 1
            && text.count(u"Neu"_s) == 1;
    }

    // ORB-8's draft of the editor's text as the view model holds it.
    static QString draftOfOrb8(const DemoSession &session, const QString &editor)
    {
        IssueDetailViewModel *detail = detailViewModel(session);
        if (detail->issueKey() != u"ORB-8"_s)
            return {};
        const std::optional<ADFDocument> &draft =
            editor == u"description" ? detail->draftDescription() : detail->composer()->commentContent();
        return draft ? draft->plainText() : QString();
    }

    // What the box shows: the keys it holds after the text while it holds any, else its page.
    static QString boxText(const DemoSession &session, const QString &editor)
    {
        QQuickItem *held = shown(session, editorName(editor) + u"/heldKeys"_s);
        return held ? propertyOf(held, "text").toString() : editorText(session, editorName(editor));
    }

    // Whether the grab of the window draws a line of underscores inside the box: a run of dark
    // pixels in one row longer than any word of the sample site's texts.
    static bool drawsTheLine(QQuickWindow *window, QQuickItem *box)
    {
        return QQuickTest::qWaitForPolish(window) && drawsDarkLine(window->grabWindow(), box, 100);
    }

    static void showIssue(const DemoSession &session, const QString &key)
    {
        selectCard(session, key);
        IssueDetailViewModel *detail = detailViewModel(session);
        QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == key && !detail->isLoadingIssue(), testBound(10000));
    }

private slots:
    void whatIsTypedOnComingBackFollowsTheEarlierRead_data()
    {
        // "comment" (ORB-8's box) or "description".
        QTest::addColumn<QString>("editor");
        // What the user does after typing into the box shown again: "types on" (nothing more),
        // "sends" (Add Comment, Save) or "leaves again" (ORB-22 clicked).
        QTest::addColumn<QString>("then");
        for (const QString &editor : {u"comment"_s, u"description"_s}) {
            for (const QString &then : {u"types on"_s, u"sends"_s, u"leaves again"_s})
                QTest::addRow("%s, %s", qPrintable(editor), qPrintable(then)) << editor << then;
        }
    }

    void whatIsTypedOnComingBackFollowsTheEarlierRead()
    {
        QFETCH(QString, editor);
        QFETCH(QString, then);
        const QString name = editorName(editor);
        DemoSession session(chosenBoard());
        // Typed before the page was ready; the page takes the keys a step every 700 ms, and the
        // read that leaving asks for waits for them all and answers as late.
        TakingEditor taking;
        typeBeforeThePage(session, editor, u"ORB-8"_s, taking);
        if (QTest::currentTestFailed())
            return;
        const QPointer<QQuickItem> left = taking.box;
        taking.late->slowDown(700ms);
        QSignalSpy taken(left->findChild<TipTapCoordinator *>(), &TipTapCoordinator::inputFenceSeen);
        taking.late->release();
        QTRY_VERIFY_WITH_TIMEOUT(!taken.isEmpty(), testBound(20000));

        // Back within a second, and typing once the box's page is ready.
        selectCard(session, u"ORB-22"_s);
        showIssue(session, u"ORB-8"_s);
        if (QTest::currentTestFailed())
            return;
        // The description's edit put away is taken up again with the pencil.
        if (editor == u"description" && !shown(session, name))
            clickShown(session, u"editDescription"_s);
        QQuickItem *box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((box = shown(session, name)), testBound(10000));
        auto *coordinator = box->findChild<TipTapCoordinator *>();
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->isReady() && coordinator->navigationComplete(),
                                 testBound(10000));
        QVERIFY(box != left);
        click(session, box);
        press(session.window(), u"<Ctrl+End>"_s);
        press(session.window(), typedAfter());
        QVERIFY2(left && left->property("readingLastEdit").toBool(),
                 "the editor left was done before the user could type");

        // The keys are in sight as typed, while the page left is still read. Waited for with
        // qWaitFor: a box that lost them fails at the bound, not at three times it.
        QVERIFY2(QTest::qWaitFor([&] { return boxText(session, editor).endsWith(typedAfter()); },
                                 testBound(10000)),
                 qPrintable(boxText(session, editor)));
        QVERIFY2(QTest::qWaitFor([&] { return drawsTheLine(session.window(), box); }, testBound(10000)),
                 "the box does not draw the keys");

        AppState &state = *session.app().appState();
        if (then == u"sends") {
            clickShown(session, editor == u"description" ? u"saveDescription"_s : u"addComment"_s);
            QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() > 0, testBound(5000));
        }
        const QPointer<QQuickItem> shownAgain = box;
        if (then == u"leaves again")
            showIssue(session, u"ORB-22"_s);
        QVERIFY2(left, "the editor left was done before the user acted");

        if (then == u"leaves again") {
            // Both editors left finish for ORB-8 out of sight.
            QTRY_VERIFY_WITH_TIMEOUT(!left && !shownAgain, testBound(30000));
            QCOMPARE(sentTo(session, editor, u"ORB-22"_s), QStringList());
            showIssue(session, u"ORB-8"_s);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY_WITH_TIMEOUT((box = shown(session, name)), testBound(10000));
        }
        if (then != u"sends") {
            // The box shows what was typed before leaving, then what was typed after, and never
            // stops showing the latter meanwhile.
            QString lost;
            const auto bothShown = [&] {
                const QString shownNow = boxText(session, editor);
                if (then == u"types on" && !shownNow.isEmpty() && !shownNow.contains(typedAfter()))
                    lost = shownNow;
                return !lost.isEmpty()
                    || (pageSettled(box = shown(session, name)) && !left
                        && holdsBothInTurn(lines(session, name)));
            };
            QVERIFY2(QTest::qWaitFor(bothShown, testBound(30000)),
                     qPrintable(u"box: "_s + boxText(session, editor) + u"\ndraft: "_s
                                + draftOfOrb8(session, editor)));
            QVERIFY2(lost.isEmpty(), qPrintable(u"the box lost the keys: "_s + lost));
            QVERIFY2(holdsBothInTurn(draftOfOrb8(session, editor)), qPrintable(draftOfOrb8(session, editor)));
            QCOMPARE(sentTo(session, editor, u"ORB-8"_s), QStringList());
            // With the caret still at the end, the box draws them there.
            if (then == u"types on")
                QVERIFY(drawsTheLine(session.window(), box));
            clickShown(session, editor == u"description" ? u"saveDescription"_s : u"addComment"_s);
        }

        // Made once, to ORB-8, with everything.
        QTRY_COMPARE_WITH_TIMEOUT(sentTo(session, editor, u"ORB-8"_s).size(), 1, testBound(30000));
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(20000));
        const QStringList sent = sentTo(session, editor, u"ORB-8"_s);
        QCOMPARE(sent.size(), 1);
        QVERIFY2(holdsBothInTurn(sent.constFirst()), qPrintable(sent.constFirst()));
        QCOMPARE(sentTo(session, editor, u"ORB-22"_s), QStringList());
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestBackToItsIssue>(argc, argv);
}
#include "tst_backtoitsissue.moc"
