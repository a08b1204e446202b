#pragma once

// A comment, a description or a new issue sent from an editor whose page is late reaches Jira as
// the page makes it of the keys typed: the send waits for the page however long it takes, and a
// page that is gone sends nothing; the user sees what was kept and sends it again.
#include "CreateIssueViewModel.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "QuitDriving.h"
#include "RendererDriving.h"
#include "SentText.h"
#include "SheetDriving.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QtQuickTest/quicktest.h>

#include <chrono>
#include <optional>

namespace quillmere {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class SendAfterThePageTestCase : public TakeoverTestCase
{
protected:
    // A line longer than the box is wide, then Home: the caret goes to the start of its last line on
    // screen, not of the paragraph.
    static inline const QString longLine =
        u"Eine lange Zeile, die im Kasten umbricht, weil sie viel mehr Wörter hat, als "
        u"in eine Zeile passen, und noch einige mehr, damit sie es sicher tut, ende"_s;
    static inline const QStringList homeOnAWrappedLine {longLine, u"<Home>"_s, u"X"_s};
    static inline const QString afterWrappedHome = u"^Eine lange Zeile, .* X\\w.*ende$"_s;
    // A list typed, then Ctrl+Home and Ctrl+End: the end is inside its last item.
    static inline const QStringList endAfterAList {u"- eins"_s, u"<Return>"_s,   u"zwei"_s, u"<Ctrl+Home>"_s,
                                                   u"X"_s,      u"<Ctrl+End>"_s, u"!"_s};
    static inline const QString afterListEnd = u"^Xeins\nzwei!$"_s;
    // Two lines, Enter between them.
    static inline const QStringList enter {u"Hallo Welt"_s, u"<Return>"_s, u"zwei"_s};
    static inline const QString afterEnter = u"^Hallo Welt\nzwei$"_s;

    // The rows of sendGetsWhatThePageMakes whose page is one of these.
    static void addSendRows(const QStringList &pages)
    {
        // "comment" (ORB-8's box), "description" (ORB-40's, empty) or "sheet" (after the summary).
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("send");
        // "not ready": the page says nothing until after the send; "never ready": nor after it;
        // "stopped before its document": it says it is ready once its renderer has stopped, and
        // never takes the document it is then given; "slow": it is ready and
        // answers each read 4 s late; "stalled": ready, and it answers no more; "closed": ready,
        // and its renderer ends before the send.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("keys");
        // What Jira gets, as a pattern; with a stalled page, nothing until the user sends again.
        QTest::addColumn<QString>("sent");
        const auto row = [&pages](const char *name, const QString &editor, const QString &send,
                                  const QString &page, const QStringList &keys, const QString &sent) {
            if (pages.contains(page))
                QTest::newRow(name) << editor << send << page << keys << sent;
        };
        const QString comment = u"comment"_s;
        const QString description = u"description"_s;
        row("Add Comment, not ready, Home on a wrapped line", comment, u"Add Comment"_s, u"not ready"_s,
            homeOnAWrappedLine, afterWrappedHome);
        row("Ctrl+Enter, not ready, Ctrl+End after a list", comment, u"Ctrl+Enter"_s, u"not ready"_s,
            endAfterAList, afterListEnd);
        row("Save, not ready, Home on a wrapped line", description, u"Save"_s, u"not ready"_s,
            homeOnAWrappedLine, afterWrappedHome);
        row("Create, not ready, Ctrl+End after a list", u"sheet"_s, u"Create"_s, u"not ready"_s,
            endAfterAList, afterListEnd);
        row("Add Comment, slow, Enter", comment, u"Add Comment"_s, u"slow"_s, enter, afterEnter);
        row("Save, slow, Enter", description, u"Save"_s, u"slow"_s, enter, afterEnter);
        row("Sign Out then Wait, slow, Enter", comment, u"Sign Out then Wait"_s, u"slow"_s, enter,
            afterEnter);
        row("Add Comment, never ready, Enter", comment, u"Add Comment"_s, u"never ready"_s, enter, QString());
        row("Add Comment, stopped before its document, Enter", comment, u"Add Comment"_s,
            u"stopped before its document"_s, enter, QString());
        row("Add Comment, stalled, Enter", comment, u"Add Comment"_s, u"stalled"_s, enter, QString());
        row("Save, stalled, Enter", description, u"Save"_s, u"stalled"_s, enter, QString());
        // Waiting to quit ends with the application open once the send is kept unsent.
        row("Save then Wait and Quit, stalled, Enter", description, u"Save then Wait and Quit"_s,
            u"stalled"_s, enter, QString());
        row("Create then Wait and Quit, never ready, Enter", u"sheet"_s, u"Create then Wait and Quit"_s,
            u"never ready"_s, enter, QString());
        row("Add Comment, closed, Enter", comment, u"Add Comment"_s, u"closed"_s, enter, QString());
        row("Create, closed, Enter", u"sheet"_s, u"Create"_s, u"closed"_s, enter, QString());
    }

    // Sends from the editor whose page is as the row says, after the keys it gives.
    static void sendAndSeeWhatJiraGets()
    {
        QFETCH(QString, editor);
        QFETCH(QString, send);
        QFETCH(QString, page);
        QFETCH(QStringList, keys);
        QFETCH(QString, sent);
        const bool waitsToQuit = send.endsWith(u" then Wait and Quit"_s);
        const QString key = editor == u"comment" ? u"ORB-8"_s : u"ORB-40"_s;
        const QString editorName = editor == u"comment" ? u"commentEditorView"_s : u"descriptionEditorView"_s;
        DemoSession session(chosenBoard());
        QPointer<QQuickWindow> window;
        QQuickItem *box = openEditor(session, editor, key, window);
        QVERIFY(box);
        const QPointer<QQuickItem> oldBox = box;
        QPointer<LateEditorPage> late;
        std::optional<StoppedRenderer> stopped;
        const bool gone =
            page == u"stalled" || page == u"never ready" || page == u"stopped before its document";
        if (page == u"not ready" || page == u"never ready" || page == u"stopped before its document") {
            late = new LateEditorPage(box);
            QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
        } else {
            if (editor == u"sheet") {
                QTRY_VERIFY_WITH_TIMEOUT(box->property("pageUsable").toBool(), testBound(30000));
            } else {
                QString why;
                QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, editorName)).isEmpty(),
                                          qPrintable(why), testBound(30000));
            }
            late = new LateEditorPage(box);
            late->release();
            if (page != u"closed")
                late->slowDown(page == u"slow" ? 4000ms : 600000ms);
        }
        if (editor == u"sheet") {
            waitUntilLoaded(window);
            typeInto(window, u"Titel"_s);
            QTest::keyClick(window, Qt::Key_Tab);
        }
        for (const QString &step : keys)
            press(window, step);
        if (page == u"stopped before its document") {
            stopped.emplace(box);
            QVERIFY(stopped->isStopped());
            late->release();
        }
        // A page closed is told at once: what the user sends next is what the box shows.
        QString shownBeforeTheSend;
        if (page == u"closed") {
            closePage(box);
            if (QTest::currentTestFailed())
                return;
            // Keys typed after it are kept with the rest.
            press(window, u" drei"_s);
            shownBeforeTheSend = keptShown(box);
            QVERIFY2(shownBeforeTheSend.contains(u"Hallo Welt"_s)
                         && shownBeforeTheSend.contains(u"zwei drei"_s),
                     qPrintable(QString(shownBeforeTheSend).replace(u'\n', u'|')));
            // The notice says what happened: nothing was late, the editor is gone.
            QCOMPARE(noticeShown(box),
                     u"The editor stopped working. What you typed is kept here: check it "
                     u"and send it again."_s);
        }

        const QString created = session.site.platformPattern(u"issue"_s);
        const auto sentTexts = [&]() -> QStringList {
            if (editor == u"comment")
                return postedComments(session, key);
            if (editor == u"description")
                return savedDescriptions(session, key);
            QStringList texts;
            for (const auto &request : session.server.receivedRequests("POST", created))
                texts.append(sentText(request.json(), {u"fields"_s, u"description"_s}));
            return texts;
        };
        const auto pressSend = [&] {
            if (send == u"Ctrl+Enter") {
                QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
            } else if (editor == u"sheet") {
                QQuickItem *create = findItemByName(window->contentItem(), u"createButton"_s);
                QVERIFY(create);
                QTRY_VERIFY(create->isEnabled());
                clickItem(window, create);
            } else {
                clickShown(session, editor == u"comment" ? u"addComment"_s : u"saveDescription"_s);
            }
        };
        if (editor == u"sheet")
            fillRequiredFields(window->property("viewModel").value<CreateIssueViewModel *>(), session.site);
        if (page == u"not ready")
            waitForTheHeldReady(late);
        QElapsedTimer sinceTheSend;
        sinceTheSend.start();
        pressSend();
        if (QTest::currentTestFailed())
            return;

        const auto signedOut = [&session] {
            return session.app().appState()->authManager()->authState().kind() == AuthState::Kind::LoggedOut;
        };
        if (send == u"Sign Out then Wait") {
            // The send waiting for the page is a change on its way: signing out asks.
            clickShown(session, u"signOutButton"_s);
            auto *asking = session.window()->findChild<QQuickWindow *>(u"signOutConfirmation"_s);
            QVERIFY(asking);
            QTRY_VERIFY(asking->isVisible() || signedOut());
            QVERIFY2(!signedOut(), "signed out at once");
            QQuickItem *wait = findItemByName(asking->contentItem(), u"waitThenQuitButton"_s);
            QVERIFY(wait);
            clickItem(asking, wait);
        }
        if (waitsToQuit) {
            askToQuit(session, window);
            chooseWaitThenQuit(session);
            if (QTest::currentTestFailed())
                return;
        }

        if (page == u"not ready") {
            // Meanwhile nothing goes, the box shows what was typed, and leaving asks.
            QQuickItem *held = box->findChild<QQuickItem *>(u"heldKeys"_s);
            QVERIFY(held);
            QTRY_VERIFY(held->isVisible());
            QVERIFY2(held->property("text").toString().contains(keys.constLast()),
                     qPrintable(held->property("text").toString()));
            askToQuit(session, window);
            QQuickItem *stay = findItemByName(question(session)->contentItem(), u"keepOpenButton"_s);
            QVERIFY(stay);
            clickItem(question(session), stay);
            QTRY_VERIFY(!question(session)->isVisible());
            QCOMPARE(sentTexts(), QStringList());
            late->release();
        }

        if (gone) {
            // Gone within the send's bound from the press, whatever the page's state: the box
            // shows what was kept, says so, and nothing goes until the user sends it.
            shownBeforeTheSend = keptShown(box);
            const qint64 told = sinceTheSend.elapsed();
            const int sendBound = box->findChild<TipTapCoordinator *>()->property("sendBound").toInt();
            QVERIFY2(sendBound > 0 && told < sendBound + testBound(4000),
                     qPrintable(u"told %1 ms after the send"_s.arg(told)));
            // It says that it is plain text now.
            QQuickItem *note = box->findChild<QQuickItem *>(u"plainTextNote"_s);
            QVERIFY(note && note->isVisible());
            QVERIFY2(shownBeforeTheSend.contains(u"Hallo Welt"_s) && shownBeforeTheSend.contains(u"zwei"_s),
                     qPrintable(shownBeforeTheSend));
            QCOMPARE(sentTexts(), QStringList());
            if (waitsToQuit) {
                QTRY_VERIFY_WITH_TIMEOUT(!question(session)->isVisible() || leaving(session),
                                         testBound(10000));
                QVERIFY2(!leaving(session), "the application quit with the send kept unsent");
            }
            pressSend();
        }
        if (gone || page == u"closed") {
            QTRY_COMPARE_WITH_TIMEOUT(sentTexts().size(), 1, testBound(20000));
            QCOMPARE(QString(sentTexts().constFirst()).replace(u"\n"_s, QString()),
                     QString(shownBeforeTheSend).replace(u"\n"_s, QString()));
            // The comment box whose page was given up on is a plain picture only until its text is
            // sent: the next comment gets a fresh working page.
            if (editor == u"comment") {
                QTRY_VERIFY_WITH_TIMEOUT(!oldBox, testBound(10000));
                QString why;
                QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, editorName)).isEmpty()
                                              || why.startsWith(u"the keys go"_s),
                                          qPrintable(why), testBound(30000));
                QQuickItem *fresh = shown(session, editorName);
                QVERIFY(fresh && fresh != box);
                QVERIFY(!fresh->findChild<TipTapCoordinator *>()->isStalled());
                QVERIFY(!shown(session, editorName + u"/plainTextNote"_s));
            }
            return;
        }

        QTRY_COMPARE_WITH_TIMEOUT(sentTexts().size(), 1, testBound(30000));
        QVERIFY2(QRegularExpression(sent).match(sentTexts().constFirst()).hasMatch(),
                 qPrintable(sentTexts().constFirst()));
        if (send == u"Sign Out then Wait")
            QTRY_VERIFY_WITH_TIMEOUT(signedOut(), testBound(20000));
        else
            QCOMPARE(sentTexts().size(), 1);
    }
};

} // namespace quillmere
