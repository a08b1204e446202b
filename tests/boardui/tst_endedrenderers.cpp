#include "AppState.h"
#include "IssueDetailViewModel.h"
#include "RendererDriving.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"
#include "WebEngineEditorPage.h"

#include <QPointer>
#include <QSignalSpy>
#include <QWindow>
#include <QtQuickTest/quicktest.h>

#include <optional>
#include <utility>

using namespace quillmere;
using namespace Qt::StringLiterals;

// Editors whose page's renderer ends, as an out-of-memory kill or a crash of the renderer ends it:
// let go meanwhile, the application goes on, and what was typed is kept as at any other end of the
// renderer; in the comment box, the comment after the one sent from the plain box it leaves is
// typed on into the working box that takes its place.
class TestEndedRenderers : public TakeoverTestCase
{
    Q_OBJECT

private slots:

    void anEditorLetGoOutlivesItsRenderer_data()
    {
        // How the editor is let go: "Escape" and "another card" (ORB-4) from ORB-40's
        // description, "the panel's ×" from ORB-8's comment box.
        QTest::addColumn<QString>("close");
        // The renderer was stopped, as a starved one is, before the last keys were typed.
        QTest::addColumn<bool>("stopped");
        // When the renderer ends: "before the close", before the application heard of it; "at
        // the close"; "during the read", once the page was asked for what it holds.
        QTest::addColumn<QString>("ended");
        const QString before = u"before the close"_s;
        const QString at = u"at the close"_s;
        const QString during = u"during the read"_s;
        const auto row = [](const QString &close, bool stopped, const QString &ended) {
            const QString name = u"%1, %2ended %3"_s.arg(close, stopped ? u"stopped, "_s : QString(), ended);
            QTest::newRow(qPrintable(name)) << close << stopped << ended;
        };
        for (const QString &close : {u"Escape"_s, u"another card"_s, u"the panel's ×"_s}) {
            row(close, false, before);
            for (const QString &ended : {before, at, during})
                row(close, true, ended);
        }
        // A page that is not stopped answers the read at once: after a click, before it ends.
        row(u"Escape"_s, false, at);
        row(u"Escape"_s, false, during);
    }

    // "Hallo" typed and told, then " Welt", and the editor let go as the renderer of its page
    // ends: the application goes on, its next editor works, and the issue's draft holds what
    // was typed, from the page or kept as the renderer ended.
    void anEditorLetGoOutlivesItsRenderer()
    {
        QFETCH(QString, close);
        QFETCH(bool, stopped);
        QFETCH(QString, ended);
        const QString editor = close == u"the panel's ×" ? u"comment"_s : u"description"_s;
        const QString key = editor == u"comment" ? u"ORB-8"_s : u"ORB-40"_s;
        const QString editorName = editor + u"EditorView"_s;
        DemoSession session(chosenBoard());
        QPointer<QQuickWindow> window;
        QPointer<QQuickItem> box = openEditor(session, editor, key, window);
        QVERIFY(box);
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, editorName)).isEmpty(), qPrintable(why),
                                  testBound(30000));
        const QPointer<TipTapCoordinator> coordinator = box->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        press(window, u"Hallo"_s);
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->document() && !coordinator->holdsUntoldText()
                                     && coordinator->document()->plainText() == u"Hallo"_s,
                                 testBound(10000));
        std::optional<StoppedRenderer> stop;
        if (stopped) {
            stop.emplace(box);
            QVERIFY(stop->isStopped());
        }
        press(window, u" Welt"_s);
        const pid_t renderer = rendererOf(box);
        QVERIFY(renderer > 0);
        auto *page = qobject_cast<WebEngineEditorPage *>(coordinator->page());
        QVERIFY(page);
        QSignalSpy asked(page, &WebEngineEditorPage::evaluationRequested);

        const auto end = [renderer] { QCOMPARE(::kill(renderer, SIGKILL), 0); };
        if (ended == u"before the close")
            end();
        if (close == u"Escape") {
            QTest::keyClick(window, Qt::Key_Escape);
        } else if (close == u"another card") {
            selectCard(session, u"ORB-4"_s);
        } else {
            clickShown(session, u"closeDetail"_s);
        }
        if (ended == u"at the close") {
            end();
        } else if (ended == u"during the read") {
            const auto readAsked = [&asked] {
                return std::any_of(asked.cbegin(), asked.cend(), [](const QList<QVariant> &request) {
                    return request.at(1).toString().contains(u"getADF"_s);
                });
            };
            QVERIFY(QTest::qWaitFor(readAsked, testBound(5000)));
            end();
        }
        if (QTest::currentTestFailed())
            return;
        // The renderer is gone, the editor let go: the application lives on through both.
        QTRY_VERIFY_WITH_TIMEOUT(!box, testBound(20000));
        stop.reset();

        // The issue's draft holds what was typed, in the next editor's page.
        if (editor == u"description") {
            if (close == u"another card")
                openIssue(session, key);
            if (!shown(session, editorName))
                clickShown(session, u"editDescription"_s);
        } else {
            openIssue(session, key);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(editorText(session, editorName) == u"Hallo Welt"_s,
                                  qPrintable(editorText(session, editorName)), testBound(30000));
        QCOMPARE(postedComments(session, key), QStringList());
        QCOMPARE(savedDescriptions(session, key), QStringList());
    }

    void theNextCommentAfterAnEndedRenderer_data()
    {
        // How each comment is sent: "Ctrl+Enter", or "Add Comment", after which the user clicks
        // back into the box to type on.
        QTest::addColumn<QString>("send");
        // When the next comment is typed: "at once", from while the first is on its way until
        // after it landed; "after a gap", 2 s after it landed; "back from another window", once
        // the window is active again after another was while the first landed.
        QTest::addColumn<QString>("typed");
        const QList<std::pair<QString, QString>> rows {{u"Ctrl+Enter"_s, u"at once"_s},
                                                       {u"Ctrl+Enter"_s, u"after a gap"_s},
                                                       {u"Ctrl+Enter"_s, u"back from another window"_s},
                                                       {u"Add Comment"_s, u"at once"_s},
                                                       {u"Add Comment"_s, u"after a gap"_s}};
        for (const auto &[send, typed] : rows)
            QTest::addRow("%s, %s", qPrintable(send), qPrintable(typed)) << send << typed;
    }

    // The renderer of ORB-8's comment box ends, a comment is typed into the plain box it leaves
    // and sent, and the next one is typed straight on: the working box that takes the plain one's
    // place once the first comment is posted takes the keys, shows the next comment, and the next
    // send posts it alone, once.
    void theNextCommentAfterAnEndedRenderer()
    {
        QFETCH(QString, send);
        QFETCH(QString, typed);
        DemoSession session(chosenBoard());
        QPointer<QQuickWindow> window;
        const QPointer<QQuickItem> box = openEditor(session, u"comment"_s, u"ORB-8"_s, window);
        QVERIFY(box);
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, u"commentEditorView"_s)).isEmpty(),
                                  qPrintable(why), testBound(30000));
        closePage(box);
        if (QTest::currentTestFailed())
            return;
        const QString first = u"Erster Kommentar"_s;
        press(window, first);
        QCOMPARE(keptShown(box), first);

        const auto pressSend = [&] {
            if (send == u"Ctrl+Enter")
                press(window, u"<Ctrl+Return>"_s);
            else
                clickShown(session, u"addComment"_s);
        };
        holdTheCommentAnswer(session);
        pressSend();
        QVERIFY(commentsArrived(session, u"ORB-8"_s, 1));
        if (send == u"Add Comment")
            click(session, box);
        const QString next = u"Zweiter Kommentar"_s;
        if (typed == u"at once") {
            typeAtAPersonsPace(session, next.left(3));
            session.server.releaseHeldAnswers();
            typeAtAPersonsPace(session, next.mid(3));
        } else {
            QWindow elsewhere;
            if (typed == u"back from another window") {
                elsewhere.show();
                elsewhere.requestActivate();
                QTRY_VERIFY_WITH_TIMEOUT(!window->isActive(), testBound(5000));
            }
            session.server.releaseHeldAnswers();
            QTRY_VERIFY_WITH_TIMEOUT(!box, testBound(10000));
            if (elsewhere.isVisible()) {
                elsewhere.hide();
                window->requestActivate();
                QTRY_VERIFY_WITH_TIMEOUT(window->isActive(), testBound(5000));
            } else {
                QTest::qWait(2000);
            }
            typeAtAPersonsPace(session, next);
        }

        QTRY_VERIFY_WITH_TIMEOUT(session.app().appState()->changesInFlight() == 0, testBound(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!box, testBound(10000));
        QQuickItem *fresh = shownOnceMade(session, u"commentEditorView"_s);
        QVERIFY2(fresh, "the box went back to its placeholder");
        QTRY_VERIFY_WITH_TIMEOUT(pageSettled(fresh), testBound(30000));
        QTRY_COMPARE_WITH_TIMEOUT(lines(session, u"commentEditorView"_s), next, testBound(10000));
        QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList {first});

        pressSend();
        QVERIFY(commentsArrived(session, u"ORB-8"_s, 2));
        QCOMPARE(postedComments(session, u"ORB-8"_s), (QStringList {first, next}));
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestEndedRenderers>(argc, argv);
}
#include "tst_endedrenderers.moc"
