#pragma once

// Keys typed into an editor before its page is ready, and the page made late and slow to take
// them, so that each moment of its taking them over can be met: the comment box, a description
// or the create sheet's description.
#include "ADFDocument.h"
#include "LateEditorPage.h"
#include "MainWindowTestCase.h"
#include "PanelDriving.h"
#include "SheetDriving.h"
#include "TestBounds.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>

#include <optional>

namespace quillmere {

class TakeoverTestCase : public MainWindowTestCase
{
protected:
    // Typed at the click, before the page is ready: two lines, then back to the start of the text.
    // A ready page makes "Oh, Hallo Welt" and "zweite Zeile" of them in an empty editor.
    static QStringList heldKeys()
    {
        return {QStringLiteral("Hallo Welt"), QStringLiteral("<Return>"), QStringLiteral("zweite Zeile"),
                QStringLiteral("<Ctrl+Home>"), QStringLiteral("Oh, ")};
    }
    static QString madeOfHeldKeys() { return QStringLiteral("Oh, Hallo Welt\nzweite Zeile"); }
    // What they make after a description's text.
    static QString madeAfter(const QString &text)
    {
        return QStringLiteral("Oh, ") + text + QStringLiteral("\nHallo Welt\nzweite Zeile");
    }

    // The editor's text with its paragraphs a line apart, as Jira's plain text has them.
    static QString lines(const DemoSession &session, const QString &editor)
    {
        return editorText(session, editor).replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    }

    // Waits until the late page has loaded and said that it is ready, which it holds: the
    // application still finds it not ready, and a send pressed next, bounded from its press,
    // meets the page's taking of the keys, not a busy machine's loading of it.
    static void waitForTheHeldReady(const QPointer<LateEditorPage> &late)
    {
        QVERIFY(late);
        QTRY_VERIFY2_WITH_TIMEOUT(late->holdsMessages(), "the late page never loaded", testBound(30000));
    }

    // Opens the comment box of `key` with its page made late, and types the held keys there; the
    // page has loaded meanwhile, and is held.
    static void typeIntoLateCommentBox(const DemoSession &session, const QString &key,
                                       QPointer<LateEditorPage> &late)
    {
        openIssue(session, key);
        clickShown(session, QStringLiteral("commentPlaceholder"));
        QQuickItem *box = shownOnceMade(session, QStringLiteral("commentEditorView"));
        QVERIFY(box);
        late = new LateEditorPage(box);
        QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
        for (const QString &step : heldKeys())
            press(session.window(), step);
        QTRY_VERIFY_WITH_TIMEOUT(propertyOf(shown(session, QStringLiteral("heldKeys")), "text")
                                     .toString()
                                     .contains(QStringLiteral("Oh, ")),
                                 testBound(5000));
        waitForTheHeldReady(late);
    }

    // The held keys are in the page, and the page is usable.
    static bool keysAreIn(QQuickItem *box)
    {
        QQuickItem *holder = box ? box->findChild<QQuickItem *>(QStringLiteral("editorKeyHolder")) : nullptr;
        return holder && box->property("pageUsable").toBool() && !holder->property("handingOver").toBool();
    }

    // The page shows all it will: the held keys are in, and no document is on its way to it nor
    // a read for a send under way. What it shows then is compared at once, so that a row whose
    // text came out wrong fails then, not once its waits run out.
    static bool pageSettled(QQuickItem *box)
    {
        auto *coordinator = box ? box->findChild<TipTapCoordinator *>() : nullptr;
        return keysAreIn(box) && coordinator && !coordinator->isPushingContent()
            && !coordinator->isReadingLastEdit();
    }

    // The name in the window of the editor a row names: "description", or the comment box.
    static QString editorName(const QString &editor)
    {
        return editor == u"description" ? QStringLiteral("descriptionEditorView")
                                        : QStringLiteral("commentEditorView");
    }

    // What Jira received for `key` from the editor a row names.
    static QStringList sentTo(const DemoSession &session, const QString &editor, const QString &key)
    {
        return editor == u"description" ? savedDescriptions(session, key) : postedComments(session, key);
    }

    // Whether Jira got `count` comments on `key` within the bound; what they hold is then
    // compared at once.
    static bool commentsArrived(const DemoSession &session, const QString &key, qsizetype count)
    {
        return QTest::qWaitFor([&] { return postedComments(session, key).size() >= count; },
                               testBound(20000));
    }

    // Types `text` a key at a time, as a person does.
    static void typeAtAPersonsPace(const DemoSession &session, const QString &text)
    {
        for (const QChar character : text) {
            press(session.window(), QString(character));
            QTest::qWait(70);
        }
    }

    // Jira acts on ORB-8's next comment at once, or answers `status`, having acted first only when
    // `actFirst`; its answer waits until the test lets it go.
    static void holdTheCommentAnswer(DemoSession &session, std::optional<int> status = std::nullopt,
                                     bool actFirst = false)
    {
        FakeJiraServer::Fault held;
        held.held = true;
        held.status = status;
        held.actFirst = actFirst;
        session.server.injectFault("POST",
                                   session.site.platformPattern(QStringLiteral("issue/ORB-8/comment")), held);
    }

    // The sheet's Create, once it takes a click.
    static void clickCreate(QQuickWindow *sheet)
    {
        QQuickItem *create = findItemByName(sheet->contentItem(), QStringLiteral("createButton"));
        QVERIFY(create);
        QTRY_VERIFY_WITH_TIMEOUT(create->isEnabled(), testBound(5000));
        clickItem(sheet, create);
    }

    // An editor the user types the held keys into before its page is ready.
    struct TakingEditor
    {
        QPointer<QQuickWindow> window;
        QQuickItem *box = nullptr;
        QPointer<LateEditorPage> late;
        // The description before the edit.
        QString before;
    };

    // Opens `editor` as a user does: the comment box of `key`, its description with a double
    // click on it, or the create sheet's description, whose window `window` is then. The box, or
    // null.
    static QQuickItem *openEditor(DemoSession &session, const QString &editor, const QString &key,
                                  QPointer<QQuickWindow> &window)
    {
        window = session.window();
        if (editor == u"sheet") {
            if (!session.waitForBoard() || !(window = sheetOpenedWithCtrlN(session)))
                return nullptr;
            return findItemByName(window->contentItem(), QStringLiteral("descriptionEditor"));
        }
        openIssue(session, key);
        if (!QTest::currentTestFailed())
            clickShown(session,
                       editor == u"comment" ? QStringLiteral("commentPlaceholder")
                                            : QStringLiteral("descriptionReader"),
                       editor != u"comment");
        return QTest::currentTestFailed() ? nullptr
                                          : shownOnceMade(session, editor + QStringLiteral("EditorView"));
    }

    // Opens the create sheet with its description's page made late, and types the summary
    // "Titel".
    static void openLateSheet(DemoSession &session, TakingEditor &taking)
    {
        taking.box = openEditor(session, QStringLiteral("sheet"), {}, taking.window);
        QVERIFY(taking.box);
        taking.late = new LateEditorPage(taking.box);
        QVERIFY2(taking.late->isHolding(), "the page was ready before it could be made late");
        waitUntilLoaded(taking.window);
        typeInto(taking.window, QStringLiteral("Titel"));
    }

    // Types the held keys into `editor` before its page is ready: the comment box or the
    // description of `key`, or the create sheet's description (after the summary "Titel"). The
    // page has loaded meanwhile, and is held.
    static void typeBeforeThePage(DemoSession &session, const QString &editor, const QString &key,
                                  TakingEditor &taking)
    {
        taking.window = session.window();
        if (editor == u"comment") {
            typeIntoLateCommentBox(session, key, taking.late);
            taking.box = shown(session, QStringLiteral("commentEditorView"));
            return;
        }
        if (editor == u"sheet") {
            openLateSheet(session, taking);
            if (QTest::currentTestFailed())
                return;
            QTest::keyClick(taking.window, Qt::Key_Tab);
        } else {
            openIssue(session, key);
            const QJsonValue description = session.site.issue(key)[u"fields"][u"description"];
            taking.before = JsonReader(description).decode<ADFDocument>().plainText();
            QVERIFY(!taking.before.isEmpty());
            clickShown(session, QStringLiteral("editDescription"));
            taking.box = shownOnceMade(session, QStringLiteral("descriptionEditorView"));
            QVERIFY(taking.box);
            taking.late = new LateEditorPage(taking.box);
            QVERIFY2(taking.late->isHolding(), "the page was ready before it could be made late");
            press(taking.window, QStringLiteral("<Ctrl+End>"));
            press(taking.window, QStringLiteral("<Return>"));
        }
        if (QTest::currentTestFailed())
            return;
        for (const QString &step : heldKeys())
            press(taking.window, step);
        waitForTheHeldReady(taking.late);
    }

    // As typeBeforeThePage(), then the page is made to take the keys slowly, and has taken the
    // first.
    static void typeWhileThePageTakesKeys(DemoSession &session, const QString &editor, const QString &key,
                                          TakingEditor &taking)
    {
        typeBeforeThePage(session, editor, key, taking);
        if (QTest::currentTestFailed())
            return;
        taking.late->slowDown(std::chrono::milliseconds(250));
        QSignalSpy taken(taking.box->findChild<TipTapCoordinator *>(), &TipTapCoordinator::inputFenceSeen);
        taking.late->release();
        QTRY_VERIFY_WITH_TIMEOUT(!taken.isEmpty(), testBound(20000));
        QVERIFY2(!keysAreIn(taking.box), "the page took all the keys before the user could act");
    }
};

} // namespace quillmere
