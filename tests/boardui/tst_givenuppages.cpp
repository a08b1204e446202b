#include "BoardViewModel.h"
#include "CreateIssueViewModel.h"
#include "PendingAttachmentListModel.h"
#include "QuitDriving.h"
#include "RendererDriving.h"
#include "SentText.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"
#include "WebEngineEditorPage.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>

#include <optional>

using namespace quillmere;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// An editor's page the application gave up on, stopped or ended while the user typed and sent:
// nothing of it acts later, and the box holds and sends the one text it shows, once.
class TestGivenUpPages : public TakeoverTestCase
{
    Q_OBJECT

private slots:
    void aPageGivenUpOnActsNoMore_data()
    {
        // "comment" (ORB-8's box) or "description".
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("send");
        // "stopped while typing": the renderer of the ready page stops once "Zweiter" is in the
        // box, then " Versuch" is typed and sent; "stopped taking held keys": it stops while the
        // keys typed before the page was ready go in, which are sent; "killed after Enter": it
        // stops once "Zweiter" is in the box, then Enter and "Versuch" are typed, and it ends.
        QTest::addColumn<QString>("stop");
        // What the box keeps once the page is given up on, its lines joined by "|", as a pattern.
        QTest::addColumn<QString>("kept");
        const QString comment = u"comment"_s;
        const QString typing = u"stopped while typing"_s;
        const QString heldKeysGoingIn = u"stopped taking held keys"_s;
        const QString zweiterVersuch = u"^Zweiter Versuch$"_s;
        const QString allHeldKeys = u"^(?=.*Oh, )(?=.*Hallo Welt)(?=.*zweite Zeile)"_s;
        QTest::newRow("Add Comment, stopped while typing")
            << comment << u"Add Comment"_s << typing << zweiterVersuch;
        QTest::newRow("Ctrl+Enter, stopped while typing")
            << comment << u"Ctrl+Enter"_s << typing << zweiterVersuch;
        QTest::newRow("Save, stopped while typing")
            << u"description"_s << u"Save"_s << typing << zweiterVersuch;
        QTest::newRow("Add Comment, stopped taking held keys")
            << comment << u"Add Comment"_s << heldKeysGoingIn << allHeldKeys;
        QTest::newRow("Save, stopped taking held keys")
            << u"description"_s << u"Save"_s << heldKeysGoingIn << allHeldKeys;
        QTest::newRow("Add Comment, killed after Enter")
            << comment << u"Add Comment"_s << u"killed after Enter"_s << u"^Zweiter\\|+Versuch$"_s;
    }

    // An editor whose page stops answering is given up on within the send's bound, however far
    // the keys got: the send shows its wait at once, then the box shows what was kept with a
    // notice, and nothing goes. The box then holds the one text: what is typed next is shown in
    // it and sent with it, once, by the next send, and the page going on changes nothing of it.
    // Keys typed just before the renderer ends are kept as typed, Enter included.
    void aPageGivenUpOnActsNoMore()
    {
        QFETCH(QString, editor);
        QFETCH(QString, send);
        QFETCH(QString, stop);
        QFETCH(QString, kept);
        // A description: ORB-40's, empty, or ORB-14's, whose end the held keys go after.
        const QString key = editor == u"comment"  ? u"ORB-8"_s
            : stop == u"stopped taking held keys" ? u"ORB-14"_s
                                                  : u"ORB-40"_s;
        const QString editorName = editor + u"EditorView"_s;
        const QString sendButton = editor == u"comment" ? u"addComment"_s : u"saveDescription"_s;
        DemoSession session(chosenBoard());
        TakingEditor taking;
        std::optional<StoppedRenderer> stopped;
        if (stop == u"stopped taking held keys") {
            typeWhileThePageTakesKeys(session, editor, key, taking);
            if (QTest::currentTestFailed())
                return;
            stopped.emplace(taking.box);
        } else {
            taking.box = openEditor(session, editor, key, taking.window);
            QVERIFY(taking.box);
            QString why;
            QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, editorName)).isEmpty(),
                                      qPrintable(why), testBound(30000));
            press(taking.window, u"Zweiter"_s);
            auto *coordinator = taking.box->findChild<TipTapCoordinator *>();
            QVERIFY(coordinator);
            QTRY_VERIFY_WITH_TIMEOUT(coordinator->document() && !coordinator->holdsUntoldText()
                                         && coordinator->document()->plainText() == u"Zweiter"_s,
                                     testBound(10000));
            stopped.emplace(taking.box);
            press(taking.window, stop == u"killed after Enter" ? u"<Return>"_s : u" "_s);
            press(taking.window, u"Versuch"_s);
        }
        QVERIFY(stopped->isStopped());
        const QPointer<TipTapCoordinator> coordinator = taking.box->findChild<TipTapCoordinator *>();
        const auto sentTexts = [&] {
            return editor == u"comment" ? postedComments(session, key) : savedDescriptions(session, key);
        };
        const auto pressSend = [&] {
            if (send == u"Ctrl+Enter")
                QTest::keyClick(taking.window, Qt::Key_Return, Qt::ControlModifier);
            else
                clickShown(session, sendButton);
        };
        if (stop == u"killed after Enter") {
            closePage(taking.box);
            stopped.reset();
        } else {
            pressSend();
            // Under way at once, whether the page answers or not, as the comment's button shows.
            QTRY_VERIFY_WITH_TIMEOUT(session.app().appState()->changesInFlight() > 0, testBound(5000));
            if (editor == u"comment")
                QVERIFY(propertyOf(shown(session, sendButton), "isSaving").toBool());
        }
        if (QTest::currentTestFailed())
            return;

        const QString keptAtFirst = keptShown(taking.box);
        QVERIFY2(QRegularExpression(kept).match(QString(keptAtFirst).replace(u'\n', u'|')).hasMatch(),
                 qPrintable(QString(keptAtFirst).replace(u'\n', u'|')));
        QCOMPARE(sentTexts(), QStringList());

        // Typed after a click into the box, which the send's button may have taken the keys from.
        click(session, taking.box);
        press(taking.window, u" drei"_s);
        QQuickItem *held = taking.box->findChild<QQuickItem *>(u"heldKeys"_s);
        QVERIFY(held);
        QTRY_VERIFY2_WITH_TIMEOUT(held->isVisible() && held->property("text").toString().endsWith(u" drei"_s),
                                  qPrintable(held->property("text").toString().replace(u'\n', u'|')),
                                  testBound(5000));
        const QString shownBeforeTheSend = held->property("text").toString();
        QCOMPARE(shownBeforeTheSend, keptAtFirst + u" drei"_s);
        pressSend();
        QVERIFY(QTest::qWaitFor([&] { return !sentTexts().isEmpty(); }, testBound(20000)));
        QCOMPARE(QString(sentTexts().constFirst()).remove(u'\n'), QString(shownBeforeTheSend).remove(u'\n'));

        // The page goes on and takes what was on its way to it: nothing of it is the box's.
        if (stopped && coordinator) {
            QSignalSpy said(coordinator->bridge(), SIGNAL(messageReceived(QString)));
            stopped->goOn();
            // A page starved by a busy machine may say nothing within the bound, or at all: what
            // counts is that nothing it does after reaches Jira.
            static_cast<void>(
                QTest::qWaitFor([&] { return !said.isEmpty() || !coordinator; }, testBound(20000)));
            QTRY_VERIFY(!coordinator
                        || (!coordinator->isPushingContent() && !coordinator->isReadingLastEdit()));
        }
        QCOMPARE(sentTexts().size(), 1);
    }

    // Keys typed while a read of the page is on its way to a page too busy to run it, then the
    // renderer ends once that read is answered: the box keeps each key once, whether the page
    // took it before it answered or not.
    void keysTypedAsTheRendererEndsCountOnce()
    {
        DemoSession session(chosenBoard());
        TakingEditor taking;
        taking.box = openEditor(session, u"comment"_s, u"ORB-8"_s, taking.window);
        QVERIFY(taking.box);
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, u"commentEditorView"_s)).isEmpty(),
                                  qPrintable(why), testBound(30000));
        auto *coordinator = taking.box->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        auto *page = qobject_cast<WebEngineEditorPage *>(coordinator->page());
        QVERIFY(page);
        // What the page says comes a second late: its read is asked once it has stopped.
        taking.late = new LateEditorPage(taking.box);
        taking.late->release();
        taking.late->slowDown(1000ms);
        QSignalSpy said(coordinator->bridge(), SIGNAL(messageReceived(QString)));
        QSignalSpy asked(page, &WebEngineEditorPage::evaluationRequested);
        press(taking.window, u"Hallo We"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), testBound(10000));
        StoppedRenderer stopped(taking.box);
        QVERIFY(stopped.isStopped());
        const auto readAsked = [&asked] {
            return std::any_of(asked.cbegin(), asked.cend(), [](const QList<QVariant> &request) {
                return request.at(1).toString().contains(u"getADF"_s);
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(readAsked(), testBound(10000));
        press(taking.window, u"lt"_s);
        QSignalSpy written(coordinator, &TipTapCoordinator::documentWritten);
        stopped.goOn();
        QTRY_VERIFY_WITH_TIMEOUT(!written.isEmpty(), testBound(10000));
        closePage(taking.box);
        QCOMPARE(keptShown(taking.box), u"Hallo Welt"_s);
    }

    void aCreateGivenUpOnComesBackWithAllTyped_data()
    {
        // The sheet closed at once after Create, as with Alt+F4, or left open.
        QTest::addColumn<bool>("closed");
        QTest::newRow("sheet closed, then Create") << true;
        QTest::newRow("sheet left open, then Escape") << false;
    }

    // Ctrl+N, a summary, Tab, the renderer of the description's page stops, a description is
    // typed, a file added, and Create pressed. Nothing is posted: within the send's bound the
    // sheet shows, back if it was closed, with everything typed, the description kept with its
    // notice, and says the issue was not created. Its next Create sends what the box shows, once;
    // Escape closes it. Either way the main window works again at once: Ctrl+N opens a new sheet.
    void aCreateGivenUpOnComesBackWithAllTyped()
    {
        QFETCH(bool, closed);
        DemoSession session(chosenBoard());
        QPointer<QQuickWindow> sheet;
        QQuickItem *box = openEditor(session, u"sheet"_s, {}, sheet);
        QVERIFY(box);
        waitUntilLoaded(sheet);
        auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
        QVERIFY(model);
        typeInto(sheet, u"Titel"_s);
        QTest::keyClick(sheet, Qt::Key_Tab);
        QQuickItem *webView = box->findChild<QQuickItem *>(u"editorWebView"_s);
        QVERIFY(webView);
        QTRY_VERIFY_WITH_TIMEOUT(keysAreIn(box) && webView->hasActiveFocus(), testBound(30000));
        StoppedRenderer stopped(box);
        QVERIFY(stopped.isStopped());
        press(sheet, u"Hallo Welt"_s);
        QTemporaryDir folder;
        QFile file(folder.filePath(u"kept.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Kept with the form") > 0);
        file.close();
        model->pendingAttachmentList()->addFiles({QUrl::fromLocalFile(file.fileName())});
        fillRequiredFields(model, session.site);
        clickCreate(sheet);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(model->isSubmitting());
        if (closed) {
            sheet->close();
            QTRY_VERIFY(!sheet->isVisible());
        }

        const QString create = session.site.platformPattern(u"issue"_s);
        const auto sentTexts = [&] {
            QStringList texts;
            for (const auto &request : session.server.receivedRequests("POST", create))
                texts.append(sentText(request.json(), {u"fields"_s, u"description"_s}));
            return texts;
        };
        const int sendBound = box->findChild<TipTapCoordinator *>()->property("sendBound").toInt();
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible() && !model->isSubmitting(), sendBound + testBound(10000));
        const QString kept = keptShown(box);
        QCOMPARE(kept, u"Hallo Welt"_s);
        // A busy machine's web engine may end the stopped renderer meanwhile, which the box says.
        const QStringList notices {
            u"The editor did not take what you typed in time, so it was added at the end of the text. "
            u"Check it before you send it."_s,
            u"The editor stopped working. What you typed is kept here: check it and send it again."_s};
        QVERIFY2(notices.contains(noticeShown(box)), qPrintable(noticeShown(box)));
        QCOMPARE(propertyOf(shownItem(sheet, u"errorText"_s), "text").toString(),
                 u"Issue not created: the editor did not answer in time. What you typed is kept in the "
                 u"description: check it and create the issue again."_s);
        QCOMPARE(propertyOf(shownItem(sheet, u"summaryField"_s), "text").toString(), u"Titel"_s);
        QCOMPARE(propertyOf(shownItem(sheet, u"pendingFileName"_s), "text").toString(), u"kept.txt"_s);
        QCOMPARE(sentTexts(), QStringList());

        if (closed) {
            clickCreate(sheet);
            QTRY_COMPARE_WITH_TIMEOUT(sentTexts(), QStringList {kept}, testBound(20000));
            QTRY_VERIFY_WITH_TIMEOUT(!sheet || !sheet->isVisible(), testBound(20000));
            QTRY_VERIFY(session.board()->selectedIssueKey());
            const QString attach = u"issue/%1/attachments"_s.arg(*session.board()->selectedIssueKey());
            QCOMPARE(session.server.receivedRequests("POST", session.site.platformPattern(attach)).size(), 1);
        } else {
            QTest::keyClick(sheet, Qt::Key_Escape);
            QTRY_VERIFY(!sheet || !sheet->isVisible());
        }
        QQuickItem *newIssue = shown(session, u"newIssueButton"_s);
        QVERIFY(newIssue);
        QTRY_VERIFY(newIssue->isEnabled());
        QPointer<QQuickWindow> next;
        QTRY_VERIFY((next = sheetOpenedWithCtrlN(session)));
        waitUntilLoaded(next);
        QCOMPARE(propertyOf(shownItem(next, u"summaryField"_s), "text").toString(), QString());
        QCOMPARE(sentTexts().size(), closed ? 1 : 0);
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestGivenUpPages>(argc, argv);
}
#include "tst_givenuppages.moc"
