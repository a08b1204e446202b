#pragma once

// A comment, a reply or a description sent from ORB-8 is a record of ORB-8 from the press: it is
// made there once, wherever the user went meanwhile, counts as on its way until then, and one that
// cannot be made is told where the user is, its text kept as ORB-8's draft. Nothing typed for one
// issue shows in, or is sent from, another's editor.
#include "AppState.h"
#include "BoardViewModel.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "QuitDriving.h"
#include "RendererDriving.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"

#include <QPointer>
#include <QtQuickTest/quicktest.h>

#include <chrono>
#include <optional>

namespace quillmere {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class SendsWithTheirIssueTestCase : public TakeoverTestCase
{
protected:
    // Opens the editor of ORB-8 as a user does: the comment box, a reply to its first comment, or
    // its description. The box, or null.
    static QQuickItem *openEditorOfOrb8(const DemoSession &session, const QString &editor)
    {
        openIssue(session, u"ORB-8"_s);
        if (QTest::currentTestFailed())
            return nullptr;
        clickShown(session,
                   editor == u"comment"     ? u"commentPlaceholder"_s
                       : editor == u"reply" ? u"replyButton"_s
                                            : u"editDescription"_s);
        if (QTest::currentTestFailed())
            return nullptr;
        return shown(session, editorName(editor));
    }

    // The page has shown its document and has the caret, with what was typed told.
    static void waitForTheReadyPage(const DemoSession &session, const QString &editor)
    {
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, editorName(editor))).isEmpty(),
                                  qPrintable(why), testBound(30000));
    }

    static void waitUntilTold(QQuickItem *box, const QString &typed)
    {
        auto *coordinator = box->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->document() && !coordinator->holdsUntoldText()
                                     && coordinator->document()->plainText().contains(typed),
                                 testBound(10000));
    }

    // The rows of aSendIsMadeToItsIssue for the editor.
    static void addSendRows(const QString &editor)
    {
        // "comment" (ORB-8's box), "reply" (to its first comment) or "description".
        QTest::addColumn<QString>("editor");
        // Right after the press: "another card" (ORB-4 clicked), "Escape", "Ctrl+Q" (then Wait and
        // Quit) or "the same issue" (nothing).
        QTest::addColumn<QString>("after");
        // "not ready": the page has loaded but what it said is held until after what follows the
        // press, so the send waits for its taking of the keys, not for a busy machine's loading it;
        // "ready": it answers the send's read 1.5 s late; "held": its renderer stops before the
        // press and never goes on within the send's bound.
        QTest::addColumn<QString>("page");
        for (const QString &page : {u"not ready"_s, u"ready"_s}) {
            for (const QString &after : {u"another card"_s, u"Escape"_s, u"Ctrl+Q"_s, u"the same issue"_s}) {
                if (editor == u"reply" && (after == u"Ctrl+Q" || after == u"the same issue"))
                    continue;
                QTest::addRow("%s, %s, %s", qPrintable(editor), qPrintable(after), qPrintable(page))
                    << editor << after << page;
            }
        }
        for (const QString &after : {u"another card"_s, u"Escape"_s})
            QTest::addRow("%s, %s, held", qPrintable(editor), qPrintable(after))
                << editor << after << u"held"_s;
    }

    // Sends from ORB-8's editor as the row says, then does what it says right after the press.
    static void sendIsMadeToItsIssue()
    {
        QFETCH(QString, editor);
        QFETCH(QString, after);
        QFETCH(QString, page);
        DemoSession session(chosenBoard());
        QQuickItem *box = openEditorOfOrb8(session, editor);
        QVERIFY(box);
        QPointer<LateEditorPage> late;
        std::optional<StoppedRenderer> stopped;
        if (page == u"not ready") {
            late = new LateEditorPage(box);
            QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
        } else {
            waitForTheReadyPage(session, editor);
        }
        if (editor == u"description")
            press(session.window(), u"<Ctrl+End>"_s);
        press(session.window(), editor == u"description" ? u" Kurz notiert"_s : u"Kurz notiert"_s);
        if (page == u"not ready") {
            waitForTheHeldReady(late);
        } else if (page == u"ready") {
            waitUntilTold(box, u"Kurz notiert"_s);
            late = new LateEditorPage(box);
            late->release();
            late->slowDown(1500ms);
        } else if (page == u"held") {
            waitUntilTold(box, u"Kurz notiert"_s);
            stopped.emplace(box);
            QVERIFY(stopped->isStopped());
        }
        if (QTest::currentTestFailed())
            return;

        clickShown(session, editor == u"description" ? u"saveDescription"_s : u"addComment"_s);
        AppState &state = *session.app().appState();
        // On its way from the press.
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() > 0, testBound(5000));
        if (after == u"another card") {
            selectCard(session, u"ORB-4"_s);
        } else if (after == u"Escape") {
            QTest::keyClick(session.window(), Qt::Key_Escape);
            // The comment box's Escape closes the panel; the description's puts the edit away.
            if (editor == u"description")
                QTRY_VERIFY(!shown(session, u"descriptionEditor"_s));
            else
                QTRY_VERIFY(!session.board()->selectedIssueKey());
        } else if (after == u"Ctrl+Q") {
            askToQuit(session, session.window());
            chooseWaitThenQuit(session);
        }
        if (QTest::currentTestFailed())
            return;
        if (page == u"not ready" && late)
            late->release();

        if (page != u"held") {
            QTRY_COMPARE_WITH_TIMEOUT(sentTo(session, editor, u"ORB-8"_s).size(), 1, testBound(30000));
            const QString sent = sentTo(session, editor, u"ORB-8"_s).constFirst();
            QVERIFY2(sent.endsWith(u"Kurz notiert"_s), qPrintable(sent));
            if (editor == u"reply")
                QVERIFY2(sent.contains(u"Dev Raghunathan"_s), qPrintable(sent));
            if (after == u"Ctrl+Q") {
                QTRY_VERIFY_WITH_TIMEOUT(leaving(session), testBound(20000));
                return;
            }
            QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(20000));
            QCOMPARE(sentTo(session, editor, u"ORB-8"_s).size(), 1);
            QCOMPARE(sentTo(session, editor, u"ORB-4"_s), QStringList());
            return;
        }

        // Not made: told once, where the user is, naming the issue; the text is ORB-8's draft.
        const bool panelOnOrb8 = after == u"Escape" && editor == u"description";
        if (panelOnOrb8) {
            QTRY_VERIFY_WITH_TIMEOUT(shown(session, u"saveErrorBanner"_s), testBound(30000));
            QVERIFY(!shown(session, u"writeNotice"_s));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(shown(session, u"writeNoticeText"_s), testBound(30000));
            const QString told = shownText(session, u"writeNoticeText"_s);
            QVERIFY2(told.contains(u"ORB-8"_s), qPrintable(told));
            quillmere::click(session, u"writeNoticeShow"_s);
            QTRY_COMPARE(session.board()->property("selectedIssueKey").toString(), u"ORB-8"_s);
        }
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(10000));
        IssueDetailViewModel *detail = detailViewModel(session);
        QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == u"ORB-8"_s && !detail->isLoadingIssue(),
                                 testBound(10000));
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        if (editor == u"description" && !shown(session, u"descriptionEditorView"_s))
            clickShown(session, u"editDescription"_s);
        const auto boxText = [&] {
            QQuickItem *held = shown(session, editorName(editor) + u"/heldKeys"_s);
            return held ? propertyOf(held, "text").toString() : editorText(session, editorName(editor));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(boxText().endsWith(u"Kurz notiert"_s), qPrintable(boxText()),
                                  testBound(20000));
        QCOMPARE(sentTo(session, editor, u"ORB-8"_s), QStringList());
        QCOMPARE(sentTo(session, editor, u"ORB-4"_s), QStringList());
        QVERIFY(!shown(session, u"writeNotice"_s));
    }
};

} // namespace quillmere
