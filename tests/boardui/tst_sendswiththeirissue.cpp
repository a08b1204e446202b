#include "AppState.h"
#include "AuthState.h"
#include "BoardViewModel.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "OAuthManager.h"
#include "QuitDriving.h"
#include "RendererDriving.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"
#include "WriteNotices.h"

#include <QPointer>
#include <QtQuickTest/quicktest.h>

#include <optional>

using namespace quillmere;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A comment, a reply or a description sent from ORB-8 is a record of ORB-8 from the press: it is
// made there once, wherever the user went meanwhile, counts as on its way until then, and one that
// cannot be made is told where the user is, its text kept as ORB-8's draft. Nothing typed for one
// issue shows in, or is sent from, another's editor.
class TestSendsWithTheirIssue : public TakeoverTestCase
{
    Q_OBJECT

    // The editor's name in the window.
    static QString editorName(const QString &editor)
    {
        return editor == u"description" ? u"descriptionEditorView"_s : u"commentEditorView"_s;
    }

    // What Jira received for `key` from the editor.
    static QStringList sentTo(const DemoSession &session, const QString &editor, const QString &key)
    {
        return editor == u"description" ? savedDescriptions(session, key) : postedComments(session, key);
    }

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

private slots:
    void aSendIsMadeToItsIssue_data()
    {
        // "comment" (ORB-8's box), "reply" (to its first comment) or "description".
        QTest::addColumn<QString>("editor");
        // Right after the press: "another card" (ORB-4 clicked), "Escape", "Ctrl+Q" (then Wait and
        // Quit) or "the same issue" (nothing).
        QTest::addColumn<QString>("after");
        // "not ready": the page said nothing before the press, and is ready after what follows it;
        // "ready": it answers the send's read 1.5 s late; "held": its renderer stops before the
        // press and never goes on within the send's bound.
        QTest::addColumn<QString>("page");
        for (const QString &editor : {u"comment"_s, u"reply"_s, u"description"_s}) {
            for (const QString &page : {u"not ready"_s, u"ready"_s}) {
                for (const QString &after :
                     {u"another card"_s, u"Escape"_s, u"Ctrl+Q"_s, u"the same issue"_s}) {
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
    }

    void aSendIsMadeToItsIssue()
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
        if (page == u"ready") {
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

    void keysTypedAfterThePressAreTheNextDraft_data()
    {
        QTest::addColumn<QString>("send");
        // "ready", or "not ready": the page says nothing until the keys after the press are typed.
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
            // The box shows both while the page is away.
            QQuickItem *held = shown(session, u"commentEditorView/heldKeys"_s);
            QVERIFY(held);
            const QString waiting = propertyOf(held, "text").toString();
            QVERIFY2(waiting.endsWith(u"Erster KommentarZweiter Kommentar"_s), qPrintable(waiting));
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

    void aHeldEditorShowsNothingInAnotherIssue_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("comment") << u"comment"_s;
        QTest::newRow("description") << u"description"_s;
    }

    // ORB-8's editor with keys typed into its page, then its renderer held as a busy machine holds
    // it; ORB-22 is clicked and ORB-8 again at once. ORB-22 shows nothing of ORB-8's, and its
    // send sends nothing of it; ORB-8 keeps its text.
    void aHeldEditorShowsNothingInAnotherIssue()
    {
        QFETCH(QString, editor);
        DemoSession session(chosenBoard());
        QQuickItem *box = openEditorOfOrb8(session, editor);
        QVERIFY(box);
        waitForTheReadyPage(session, editor);
        if (editor == u"description")
            press(session.window(), u"<Ctrl+End>"_s);
        press(session.window(), u" K71"_s);
        waitUntilTold(box, u"K71"_s);
        StoppedRenderer stopped(box);
        QVERIFY(stopped.isStopped());
        press(session.window(), u" K72"_s);

        selectCard(session, u"ORB-22"_s);
        IssueDetailViewModel *detail = detailViewModel(session);
        QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == u"ORB-22"_s && !detail->isLoadingIssue(),
                                 testBound(10000));
        const auto orb22Shows = [&] {
            if (editor == u"description")
                return shown(session, u"descriptionEditorView"_s) != nullptr
                    || (detail->draftDescription()
                        && detail->draftDescription()->plainText().contains(u"K7"_s));
            const std::optional<ADFDocument> &draft = detail->composer()->commentContent();
            QQuickItem *shownBox = shown(session, u"commentEditorView"_s);
            return (draft && draft->plainText().contains(u"K7"_s)) || (shownBox && shownBox == box);
        };
        QVERIFY(!orb22Shows());
        // ORB-22's own edit of its description is its own editor, not ORB-8's.
        if (editor == u"description") {
            clickShown(session, u"editDescription"_s);
            QQuickItem *own = nullptr;
            QTRY_VERIFY((own = shown(session, u"descriptionEditorView"_s)));
            QVERIFY(own != box);
            QVERIFY(detail->draftDescription() && !detail->draftDescription()->plainText().contains(u"K7"_s));
            clickShown(session, u"cancelDescription"_s);
            QTRY_VERIFY(!shown(session, u"descriptionEditorView"_s));
        }
        selectCard(session, u"ORB-8"_s);
        QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == u"ORB-8"_s && !detail->isLoadingIssue(),
                                 testBound(10000));
        selectCard(session, u"ORB-22"_s);
        QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == u"ORB-22"_s && !detail->isLoadingIssue(),
                                 testBound(10000));
        // Within the bound of the read that the leave asked for, and after it.
        for (int look = 0; look < 8; ++look) {
            QVERIFY(!orb22Shows());
            QTest::qWait(500);
        }
        stopped.goOn();
        QTest::qWait(1000);
        QVERIFY(!orb22Shows());
        if (editor == u"comment") {
            // ORB-22's own box, made fresh for it or still to be made.
            if (QQuickItem *own = shown(session, u"commentEditorView"_s))
                click(session, own);
            else
                clickShown(session, u"commentPlaceholder"_s);
            press(session.window(), u"Eigen"_s);
            clickShown(session, u"addComment"_s);
            QVERIFY(commentsArrived(session, u"ORB-22"_s, 1));
            QCOMPARE(postedComments(session, u"ORB-22"_s), QStringList {u"Eigen"_s});
        } else {
            QCOMPARE(savedDescriptions(session, u"ORB-22"_s), QStringList());
        }

        selectCard(session, u"ORB-8"_s);
        QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == u"ORB-8"_s && !detail->isLoadingIssue(),
                                 testBound(10000));
        const auto orb8Text = [&] {
            const std::optional<ADFDocument> &draft =
                editor == u"description" ? detail->draftDescription() : detail->composer()->commentContent();
            return draft ? draft->plainText() : QString();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(orb8Text().endsWith(u" K71 K72"_s), qPrintable(orb8Text()),
                                  testBound(20000));
        QVERIFY(shown(session, editorName(editor)));
        QCOMPARE(sentTo(session, editor, u"ORB-8"_s), QStringList());
    }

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

    // ORB-8's comment box whose renderer ended is a plain picture of its text, and says so; it
    // serves ORB-8 only. ORB-22 and ORB-8 shown again get fresh working pages, ORB-8's with its
    // text kept as its draft.
    void aBoxGivenUpOnServesOnlyItsIssue()
    {
        DemoSession session(chosenBoard());
        QQuickItem *box = openEditorOfOrb8(session, u"comment"_s);
        QVERIFY(box);
        const QPointer<QQuickItem> givenUp = box;
        waitForTheReadyPage(session, u"comment"_s);
        press(session.window(), u"Hallo"_s);
        waitUntilTold(box, u"Hallo"_s);
        closePage(box);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(keptShown(box), u"Hallo"_s);
        QQuickItem *note = box->findChild<QQuickItem *>(u"plainTextNote"_s);
        QVERIFY(note && note->isVisible());
        QVERIFY(propertyOf(note, "text").toString().contains(u"Formatting and mentions are off"_s));

        const auto worksFresh = [&](const QString &key) {
            QQuickItem *fresh = nullptr;
            QTRY_VERIFY((fresh = shown(session, u"commentEditorView"_s))
                        || shown(session, u"commentPlaceholder"_s));
            if (fresh)
                click(session, fresh);
            else
                clickShown(session, u"commentPlaceholder"_s);
            fresh = shown(session, u"commentEditorView"_s);
            QVERIFY2(fresh && fresh != givenUp.data(), qPrintable(key));
            waitForTheReadyPage(session, u"comment"_s);
            QVERIFY(!fresh->findChild<TipTapCoordinator *>()->isStalled());
            QVERIFY(!shown(session, u"commentEditorView/plainTextNote"_s));
        };
        selectCard(session, u"ORB-22"_s);
        QTRY_COMPARE(detailViewModel(session)->issueKey(), std::optional<QString>(u"ORB-22"_s));
        worksFresh(u"ORB-22"_s);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(detailViewModel(session)->composer()->isCommentEmpty());

        selectCard(session, u"ORB-8"_s);
        QTRY_COMPARE(detailViewModel(session)->issueKey(), std::optional<QString>(u"ORB-8"_s));
        worksFresh(u"ORB-8"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(lines(session, u"commentEditorView"_s), u"Hallo"_s, testBound(10000));
        QVERIFY(!givenUp);
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestSendsWithTheirIssue>(argc, argv);
}
#include "tst_sendswiththeirissue.moc"
