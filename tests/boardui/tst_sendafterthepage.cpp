#include "ADFDocument.h"
#include "CommentComposer.h"
#include "CreateIssueViewModel.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "QuitDriving.h"
#include "SheetDriving.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"
#include "WebEngineEditorPage.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <csignal>
#include <optional>

using namespace quillmere;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString plainText(const QJsonValue &document)
{
    return document.isObject() ? JsonReader(document).decode<ADFDocument>().plainText() : QString();
}

// A line longer than the box is wide, then Home: the caret goes to the start of its last line on
// screen, not of the paragraph.
const QString longLine = u"Eine lange Zeile, die im Kasten umbricht, weil sie viel mehr Wörter hat, als "
                         u"in eine Zeile passen, und noch einige mehr, damit sie es sicher tut, ende"_s;
const QStringList homeOnAWrappedLine {longLine, u"<Home>"_s, u"X"_s};
const QString afterWrappedHome = u"^Eine lange Zeile, .* X\\w.*ende$"_s;
// A list typed, then Ctrl+Home and Ctrl+End: the end is inside its last item.
const QStringList endAfterAList {u"- eins"_s, u"<Return>"_s,   u"zwei"_s, u"<Ctrl+Home>"_s,
                                 u"X"_s,      u"<Ctrl+End>"_s, u"!"_s};
const QString afterListEnd = u"^Xeins\nzwei!$"_s;
// Two lines, Enter between them.
const QStringList enter {u"Hallo Welt"_s, u"<Return>"_s, u"zwei"_s};
const QString afterEnter = u"^Hallo Welt\nzwei$"_s;

} // namespace

// A comment, a description or a new issue sent from an editor whose page is late reaches Jira as
// the page makes it of the keys typed: the send waits for the page however long it takes, and a
// page that is gone sends nothing; the user sees what was kept and sends it again.
class TestSendAfterThePage : public TakeoverTestCase
{
    Q_OBJECT

private:
    // The process that runs the box's page; 0 when there is none.
    static pid_t rendererOf(QQuickItem *box)
    {
        QQuickItem *view = box->findChild<QQuickItem *>(u"editorWebView"_s);
        return view ? pid_t(view->property("renderProcessPid").toLongLong()) : 0;
    }

    // The renderer of the box's page stops, as one starved by a busy machine does, until
    // goOn(); it goes on at the latest when this goes.
    class StoppedRenderer
    {
    public:
        explicit StoppedRenderer(QQuickItem *box)
            : m_pid(rendererOf(box))
        {
            if (m_pid > 0 && ::kill(m_pid, SIGSTOP) != 0)
                m_pid = 0;
        }
        ~StoppedRenderer() { goOn(); }
        bool isStopped() const { return m_pid > 0; }
        void goOn()
        {
            if (m_pid > 0)
                ::kill(std::exchange(m_pid, 0), SIGCONT);
        }

    private:
        pid_t m_pid;
    };

    // The renderer of the box's page ends, as one that crashed does.
    static void closePage(QQuickItem *box)
    {
        QQuickItem *view = box->findChild<QQuickItem *>(u"editorWebView"_s);
        QVERIFY(view);
        const qint64 pid = rendererOf(box);
        QVERIFY(pid > 0);
        const QMetaObject *type = view->metaObject();
        QByteArray signal;
        for (int index = 0; index < type->methodCount() && signal.isEmpty(); ++index) {
            if (type->method(index).name() == "renderProcessTerminated")
                signal = QByteArray::number(QSIGNAL_CODE) + type->method(index).methodSignature();
        }
        QSignalSpy ended(view, signal.constData());
        QVERIFY(ended.isValid());
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), testBound(10000));
    }

    // The text the box shows once its page is gone, with the notice that says so; empty when it
    // does not show both.
    static QString keptShown(QQuickItem *box)
    {
        QQuickItem *notice = nullptr;
        QQuickItem *held = box->findChild<QQuickItem *>(u"heldKeys"_s);
        const bool shown = QTest::qWaitFor(
            [&] {
                notice = box->findChild<QQuickItem *>(u"editorInputNotice"_s);
                return notice && notice->isVisible() && held && held->isVisible();
            },
            testBound(30000));
        return shown ? held->property("text").toString() : QString();
    }

    // What the notice under the box reads.
    static QString noticeShown(QQuickItem *box)
    {
        QQuickItem *notice = box->findChild<QQuickItem *>(u"editorInputNotice"_s);
        QQuickItem *text = notice
            ? findItem(notice, [](QQuickItem *item) { return item->inherits("QQuickText"); })
            : nullptr;
        return text && text->isVisible() ? text->property("text").toString() : QString();
    }

private slots:
    void sendGetsWhatThePageMakes_data()
    {
        // "comment" (ORB-8's box), "description" (ORB-40's, empty) or "sheet" (after the summary).
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("send");
        // "not ready": the page says nothing until after the send; "never ready": nor after it;
        // "slow": it is ready and
        // answers each read 4 s late; "stalled": ready, and it answers no more; "closed": ready,
        // and its renderer ends before the send.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("keys");
        // What Jira gets, as a pattern; with a stalled page, nothing until the user sends again.
        QTest::addColumn<QString>("sent");
        const QString comment = u"comment"_s;
        const QString description = u"description"_s;
        QTest::newRow("Add Comment, not ready, Home on a wrapped line")
            << comment << u"Add Comment"_s << u"not ready"_s << homeOnAWrappedLine << afterWrappedHome;
        QTest::newRow("Ctrl+Enter, not ready, Ctrl+End after a list")
            << comment << u"Ctrl+Enter"_s << u"not ready"_s << endAfterAList << afterListEnd;
        QTest::newRow("Save, not ready, Home on a wrapped line")
            << description << u"Save"_s << u"not ready"_s << homeOnAWrappedLine << afterWrappedHome;
        QTest::newRow("Create, not ready, Ctrl+End after a list")
            << u"sheet"_s << u"Create"_s << u"not ready"_s << endAfterAList << afterListEnd;
        QTest::newRow("Add Comment, slow, Enter")
            << comment << u"Add Comment"_s << u"slow"_s << enter << afterEnter;
        QTest::newRow("Save, slow, Enter") << description << u"Save"_s << u"slow"_s << enter << afterEnter;
        QTest::newRow("Sign Out then Wait, slow, Enter")
            << comment << u"Sign Out then Wait"_s << u"slow"_s << enter << afterEnter;
        QTest::newRow("Add Comment, never ready, Enter")
            << comment << u"Add Comment"_s << u"never ready"_s << enter << QString();
        QTest::newRow("Add Comment, stalled, Enter")
            << comment << u"Add Comment"_s << u"stalled"_s << enter << QString();
        QTest::newRow("Save, stalled, Enter")
            << description << u"Save"_s << u"stalled"_s << enter << QString();
        // Waiting to quit ends with the application open once the send is kept unsent.
        QTest::newRow("Save then Wait and Quit, stalled, Enter")
            << description << u"Save then Wait and Quit"_s << u"stalled"_s << enter << QString();
        QTest::newRow("Create then Wait and Quit, never ready, Enter")
            << u"sheet"_s << u"Create then Wait and Quit"_s << u"never ready"_s << enter << QString();
        QTest::newRow("Add Comment, closed, Enter")
            << comment << u"Add Comment"_s << u"closed"_s << enter << QString();
        QTest::newRow("Create, closed, Enter")
            << u"sheet"_s << u"Create"_s << u"closed"_s << enter << QString();
    }

    void sendGetsWhatThePageMakes()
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
        QPointer<LateEditorPage> late;
        if (page == u"not ready" || page == u"never ready") {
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
                texts.append(plainText(request.json()[u"fields"][u"description"]));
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

        if (page == u"stalled" || page == u"never ready") {
            // Gone: the box shows what was kept, says so, and nothing goes until the user sends it.
            shownBeforeTheSend = keptShown(box);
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
        if (page == u"stalled" || page == u"never ready" || page == u"closed") {
            QTRY_COMPARE_WITH_TIMEOUT(sentTexts().size(), 1, testBound(20000));
            QCOMPARE(QString(sentTexts().constFirst()).replace(u"\n"_s, QString()),
                     QString(shownBeforeTheSend).replace(u"\n"_s, QString()));
            // The comment box the sent text left, its page given up on, still says what it is for.
            if (editor == u"comment") {
                QQuickItem *placeholder = box->findChild<QQuickItem *>(u"endedPlaceholder"_s);
                QVERIFY(placeholder);
                QTRY_VERIFY_WITH_TIMEOUT(placeholder->isVisible(), testBound(10000));
                QCOMPARE(placeholder->property("text").toString(), u"Write a comment..."_s);
                QVERIFY(box->contains(box->mapFromItem(placeholder, QPointF(1, 1))));
            }
            return;
        }

        QTRY_COMPARE_WITH_TIMEOUT(sentTexts().size(), 1, 30000);
        QVERIFY2(QRegularExpression(sent).match(sentTexts().constFirst()).hasMatch(),
                 qPrintable(sentTexts().constFirst()));
        if (send == u"Sign Out then Wait")
            QTRY_VERIFY_WITH_TIMEOUT(signedOut(), 20000);
        else
            QCOMPARE(sentTexts().size(), 1);
    }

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
            QVERIFY(QTest::qWaitFor([&] { return !said.isEmpty() || !coordinator; }, testBound(20000)));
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

    void aCommentLeftWhileItsPageIsStoppedStaysWithItsIssue_data()
    {
        QTest::addColumn<QString>("send");
        QTest::newRow("Add Comment") << u"Add Comment"_s;
        QTest::newRow("Ctrl+Enter") << u"Ctrl+Enter"_s;
    }

    // A comment sent while its page is stopped, its issue then left for another card before the
    // send's bound: the send ends with the page given up on, the comment is not posted, neither
    // then nor when the page goes on, and the issue shows it again as its draft. Quitting then
    // has nothing to wait for.
    void aCommentLeftWhileItsPageIsStoppedStaysWithItsIssue()
    {
        QFETCH(QString, send);
        DemoSession session(chosenBoard());
        openIssue(session, u"ORB-11"_s);
        clickShown(session, u"commentPlaceholder"_s);
        QQuickItem *box = shown(session, u"commentEditorView"_s);
        QVERIFY(box);
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, u"commentEditorView"_s)).isEmpty(),
                                  qPrintable(why), testBound(30000));
        press(session.window(), u"Hallo"_s);
        auto *coordinator = box->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->document() && !coordinator->holdsUntoldText()
                                     && coordinator->document()->plainText() == u"Hallo"_s,
                                 testBound(10000));
        StoppedRenderer stopped(box);
        QVERIFY(stopped.isStopped());
        press(session.window(), u" Welt"_s);
        if (send == u"Ctrl+Enter")
            QTest::keyClick(session.window(), Qt::Key_Return, Qt::ControlModifier);
        else
            clickShown(session, u"addComment"_s);
        AppState &state = *session.app().appState();
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() > 0, testBound(5000));

        openIssue(session, u"ORB-8"_s);
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(30000));
        stopped.goOn();
        openIssue(session, u"ORB-11"_s);
        // In the page, or in the box of the page given up on.
        const auto boxText = [&] {
            QQuickItem *held = shown(session, u"commentEditorView/heldKeys"_s);
            return held ? propertyOf(held, "text").toString() : editorText(session, u"commentEditorView"_s);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(boxText() == u"Hallo Welt"_s, qPrintable(boxText()), testBound(20000));
        QCOMPARE(postedComments(session, u"ORB-11"_s), QStringList());
        QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList());
        clickShown(session, u"addComment"_s);
        QVERIFY(commentsArrived(session, u"ORB-11"_s, 1));
        QCOMPARE(postedComments(session, u"ORB-11"_s), QStringList {u"Hallo Welt"_s});
    }

    // A comment waiting for its page to be ready stays with its issue when another issue takes
    // the box: it is not posted, neither then nor once the page is ready, and the issue shows
    // it again as its draft, for Add Comment to post.
    void aCommentWaitingForThePageStaysWithItsIssue()
    {
        DemoSession session(chosenBoard());
        QPointer<LateEditorPage> late;
        typeIntoLateCommentBox(session, u"ORB-8"_s, late);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *box = shown(session, u"commentEditorView"_s);
        clickShown(session, u"addComment"_s);
        AppState &state = *session.app().appState();
        QTRY_VERIFY(state.changesInFlight() > 0);

        openIssue(session, u"ORB-11"_s);
        QVERIFY(late);
        late->release();
        QTRY_VERIFY_WITH_TIMEOUT(pageSettled(box), testBound(20000));
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(20000));
        QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList());
        QCOMPARE(postedComments(session, u"ORB-11"_s), QStringList());

        openIssue(session, u"ORB-8"_s);
        QTRY_VERIFY_WITH_TIMEOUT(lines(session, u"commentEditorView"_s) == madeOfHeldKeys(),
                                 testBound(20000));
        clickShown(session, u"addComment"_s);
        QVERIFY(commentsArrived(session, u"ORB-8"_s, 1));
        QCOMPARE(postedComments(session, u"ORB-8"_s), QStringList {madeOfHeldKeys()});
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestSendAfterThePage>(argc, argv);
}
#include "tst_sendafterthepage.moc"
