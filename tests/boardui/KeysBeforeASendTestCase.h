#pragma once

#include "AppState.h"
#include "SendsWithTheirIssueTestCase.h"
#include "SentText.h"
#include "SheetDriving.h"
#include "TestBounds.h"

#include <QPointer>
#include <QtQuickTest/quicktest.h>

namespace quillmere {

using namespace Qt::StringLiterals;

// Keys that change no text, pressed into a ready editor just before its send: the caret moved, a
// selection made, Backspace at the start. The send is made at once and once, with the text the
// box shows, as it is without them.
class KeysBeforeASendTestCase : public SendsWithTheirIssueTestCase
{
protected:
    // The editor the send is made from, opened as a user does, its page ready with the caret
    // in it; the box, or null. `window` is the window it is in.
    static QQuickItem *openReadyEditor(DemoSession &session, const QString &send,
                                       QPointer<QQuickWindow> &window)
    {
        window = session.window();
        QQuickItem *box = nullptr;
        if (send == u"Create") {
            box = openEditor(session, u"sheet"_s, {}, window);
            if (!box || !window)
                return nullptr;
            waitUntilLoaded(window);
            typeInto(window, u"Titel"_s);
            QTest::keyClick(window, Qt::Key_Tab);
        } else {
            box = openEditorOfOrb8(session, editorOf(send));
        }
        if (!box || QTest::currentTestFailed())
            return nullptr;
        QQuickItem *holder = box->findChild<QQuickItem *>(u"editorKeyHolder"_s);
        QQuickItem *web = box->findChild<QQuickItem *>(u"editorWebView"_s);
        const bool ready = QTest::qWaitFor(
            [&] {
                return box->property("pageUsable").toBool() && !holder->property("handingOver").toBool()
                    && web->hasActiveFocus();
            },
            testBound(30000));
        return ready ? box : nullptr;
    }

    static QString editorOf(const QString &send)
    {
        return send == u"Save" ? u"description"_s : send == u"Reply" ? u"reply"_s : u"comment"_s;
    }

    // The rows of sendAfterKeysIsMade: the keys pressed after the text, with the caret at its
    // end; none for the send alone.
    static void addKeyRows()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("no key") << QStringList();
        QTest::newRow("End") << QStringList {u"<End>"_s};
        QTest::newRow("Left") << QStringList {u"<Left>"_s};
        QTest::newRow("Home") << QStringList {u"<Home>"_s};
        QTest::newRow("Ctrl+End") << QStringList {u"<Ctrl+End>"_s};
        QTest::newRow("Shift+Left") << QStringList {u"<Shift+Left>"_s};
        QTest::newRow("Backspace at the start") << QStringList {u"<Ctrl+Home>"_s, u"<Backspace>"_s};
        QTest::newRow("Delete at the end") << QStringList {u"<Del>"_s};
        QTest::newRow("Insert") << QStringList {u"<Ins>"_s};
    }

    // The text is typed and told before the keys: the page's text is the one the editor knows,
    // and only the keys are left for the send's read of the page. `send` is "Ctrl+Enter" or "Add Comment" in
    // ORB-8's comment box, "Reply" to its first comment (sent with Add Comment), "Save" of its description,
    // or "Create" in the create sheet.
    static void sendAfterKeysIsMade(const QString &send)
    {
        QFETCH(QStringList, keys);
        DemoSession session(chosenBoard());
        QPointer<QQuickWindow> window;
        QQuickItem *box = openReadyEditor(session, send, window);
        QVERIFY2(box, "the editor's page did not become ready with the caret in it");
        if (send == u"Save")
            press(window, u"<Ctrl+End>"_s);
        press(window, send == u"Save" ? u" Kurz notiert"_s : u"Kurz notiert"_s);
        waitUntilTold(box, u"Kurz notiert"_s);
        for (const QString &key : keys)
            press(window, key);

        AppState &state = *session.app().appState();
        if (send == u"Create") {
            fillRequiredFields(window->property("viewModel").value<CreateIssueViewModel *>(), session.site);
            const QJsonObject fields = createdFields(session, window);
            QVERIFY2(!fields.isEmpty(), "nothing was created");
            QCOMPARE(sentText(fields, {u"description"_s}), u"Kurz notiert"_s);
            QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(20000));
            QCOMPARE(session.server.receivedRequests("POST", session.site.platformPattern(u"issue"_s)).size(),
                     1);
            return;
        }
        if (send == u"Ctrl+Enter")
            press(window, u"<Ctrl+Return>"_s);
        else
            clickShown(session, send == u"Save" ? u"saveDescription"_s : u"addComment"_s);
        const QString editor = editorOf(send);
        QTRY_VERIFY2_WITH_TIMEOUT(!sentTo(session, editor, u"ORB-8"_s).isEmpty(), "nothing was sent",
                                  testBound(20000));
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(20000));
        const QStringList sent = sentTo(session, editor, u"ORB-8"_s);
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent.constFirst().endsWith(u"Kurz notiert"_s), qPrintable(sent.constFirst()));
        if (send == u"Reply")
            QVERIFY2(sent.constFirst().contains(u"Dev Raghunathan"_s), qPrintable(sent.constFirst()));
    }
};

} // namespace quillmere
