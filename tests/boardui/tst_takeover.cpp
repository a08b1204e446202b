#include "ADFDocument.h"
#include "BoardViewModel.h"
#include "CommentComposer.h"
#include "CreateIssueViewModel.h"
#include "IssueDetailViewModel.h"
#include "KeysReadInOneGo.h"
#include "LateEditorPage.h"
#include "MainWindowTestCase.h"
#include "QuitDriving.h"
#include "SheetDriving.h"
#include "TestBounds.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Typed at the click, before the page is ready: two lines, then back to the start of the text.
// A ready page makes "Oh, Hallo Welt" and "zweite Zeile" of them in an empty editor.
const QStringList heldKeys {u"Hallo Welt"_s, u"<Return>"_s, u"zweite Zeile"_s, u"<Ctrl+Home>"_s, u"Oh, "_s};
const QString madeOfHeldKeys = u"Oh, Hallo Welt\nzweite Zeile"_s;
// What they make after a description's text.
QString madeAfter(const QString &text)
{
    return u"Oh, "_s + text + u"\nHallo Welt\nzweite Zeile"_s;
}

} // namespace

// Keys typed into an editor before its page is ready go into the page once it is, and what the
// user does meanwhile (send, another issue, close, more keys) reaches Jira exactly as with a page
// that was ready all along, once; the next comment holds only its own keys. The page is made slow
// to take them, so that each moment of the take-over is met.
class TestTakeover : public MainWindowTestCase
{
    Q_OBJECT

private:
    // The editor's text with its paragraphs a line apart, as Jira's plain text has them.
    static QString lines(const DemoSession &session, const QString &editor)
    {
        return editorText(session, editor).replace(u"\n\n"_s, u"\n"_s);
    }

    // Opens the comment box of `key` with its page made late, and types the held keys there.
    static void typeIntoLateCommentBox(const DemoSession &session, const QString &key,
                                       QPointer<LateEditorPage> &late)
    {
        openIssue(session, key);
        clickShown(session, u"commentPlaceholder"_s);
        QQuickItem *box = shown(session, u"commentEditorView"_s);
        QVERIFY(box);
        late = new LateEditorPage(box);
        QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
        for (const QString &step : heldKeys)
            press(session.window(), step);
        QTRY_VERIFY_WITH_TIMEOUT(
            propertyOf(shown(session, u"heldKeys"_s), "text").toString().contains(u"Oh, "_s),
            testBound(5000));
    }

    // Waits until the held keys have gone into the page.
    static bool keysAreIn(QQuickItem *box)
    {
        QQuickItem *holder = box ? box->findChild<QQuickItem *>(u"editorKeyHolder"_s) : nullptr;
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

    // Whether Jira got `count` comments on `key` within the bound; what they hold is then
    // compared at once.
    static bool commentsArrived(const DemoSession &session, const QString &key, qsizetype count)
    {
        return QTest::qWaitFor([&] { return postedComments(session, key).size() >= count; },
                               testBound(20000));
    }

    // The sheet's Create, once it takes a click.
    static void clickCreate(QQuickWindow *sheet)
    {
        QQuickItem *create = findItemByName(sheet->contentItem(), u"createButton"_s);
        QVERIFY(create);
        QTRY_VERIFY_WITH_TIMEOUT(create->isEnabled(), testBound(5000));
        clickItem(sheet, create);
    }

    // An editor the user types the held keys into before its page is ready: `editor` is the
    // comment box or the description of `key`, or the create sheet's description (after the
    // summary "Titel"). Its page is then made to take them slowly, and has taken the first.
    struct TakingEditor
    {
        QPointer<QQuickWindow> window;
        QQuickItem *box = nullptr;
        QPointer<LateEditorPage> late;
        // The description before the edit.
        QString before;
    };

    static void typeWhileThePageTakesKeys(DemoSession &session, const QString &editor, const QString &key,
                                          TakingEditor &taking)
    {
        taking.window = session.window();
        if (editor == u"comment") {
            typeIntoLateCommentBox(session, key, taking.late);
            if (QTest::currentTestFailed())
                return;
            taking.box = shown(session, u"commentEditorView"_s);
        } else {
            if (editor == u"sheet") {
                QVERIFY(session.waitForBoard());
                taking.window = sheetOpenedWithCtrlN(session);
                QVERIFY(taking.window);
                taking.box = findItemByName(taking.window->contentItem(), u"descriptionEditor"_s);
            } else {
                openIssue(session, key);
                const QJsonValue description = session.site.issue(key)[u"fields"][u"description"];
                taking.before = JsonReader(description).decode<ADFDocument>().plainText();
                QVERIFY(!taking.before.isEmpty());
                clickShown(session, u"editDescription"_s);
                taking.box = shown(session, u"descriptionEditorView"_s);
            }
            QVERIFY(taking.box);
            taking.late = new LateEditorPage(taking.box);
            QVERIFY2(taking.late->isHolding(), "the page was ready before it could be made late");
            if (editor == u"sheet") {
                waitUntilLoaded(taking.window);
                typeInto(taking.window, u"Titel"_s);
                QTest::keyClick(taking.window, Qt::Key_Tab);
            } else {
                press(taking.window, u"<Ctrl+End>"_s);
                press(taking.window, u"<Return>"_s);
            }
            for (const QString &step : heldKeys)
                press(taking.window, step);
        }
        taking.late->slowDown(250ms);
        QSignalSpy taken(taking.box->findChild<TipTapCoordinator *>(), &TipTapCoordinator::inputFenceSeen);
        taking.late->release();
        QTRY_VERIFY_WITH_TIMEOUT(!taken.isEmpty(), testBound(20000));
        QVERIFY2(!keysAreIn(taking.box), "the page took all the keys before the user could act");
    }

private slots:
    void whatIsTypedReachesJiraOnce_data()
    {
        QTest::addColumn<QString>("action");
        // "before": the page is not ready yet as the user acts, and is let go after;
        // "ready": the page is ready as the user acts; "taking": it has taken some of the held
        // keys and is taking the rest; "after": it holds them all.
        QTest::addColumn<QString>("moment");
        // What Jira gets.
        QTest::addColumn<QString>("sent");
        for (const QString &moment : {u"before"_s, u"ready"_s, u"taking"_s, u"after"_s}) {
            for (const QString &action :
                 {u"Add Comment"_s, u"Ctrl+Enter"_s, u"another issue"_s, u"close"_s, u"Escape"_s}) {
                QTest::addRow("%s, %s", qPrintable(action), qPrintable(moment))
                    << action << moment << madeOfHeldKeys;
            }
            QTest::addRow("more keys, %s", qPrintable(moment))
                << u"more keys"_s << moment << u"Oh, Hallo Welt!\nzweite Zeile"_s;
            // Under the quotation of the comment answered.
            QTest::addRow("Reply, %s", qPrintable(moment))
                << u"Reply"_s << moment << u"Antwort\n"_s + madeOfHeldKeys;
        }
    }

    void whatIsTypedReachesJiraOnce()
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
            QCOMPARE(lines(session, editor), madeOfHeldKeys);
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
            QTRY_VERIFY_WITH_TIMEOUT(pageSettled(box = shown(session, editor)), testBound(30000));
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

    // Save in the description and Create in the sheet, pressed while the page takes the held
    // keys, send what a ready page would have made of them, once, and nothing of them twice; also
    // with Escape pressed right after.
    void saveAndCreateWhileTheKeysGoIn_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("escape");
        QTest::newRow("description, Save") << u"description"_s << false;
        QTest::newRow("description, Save, then Escape") << u"description"_s << true;
        QTest::newRow("sheet, Create") << u"sheet"_s << false;
        QTest::newRow("sheet, Create, then Escape") << u"sheet"_s << true;
    }

    void saveAndCreateWhileTheKeysGoIn()
    {
        QFETCH(QString, editor);
        QFETCH(bool, escape);
        const QString key = u"ORB-14"_s;
        DemoSession session(chosenBoard());
        TakingEditor taking;
        typeWhileThePageTakesKeys(session, editor, key, taking);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow *window = taking.window;
        const QString &before = taking.before;

        if (editor == u"sheet") {
            auto *model = window->property("viewModel").value<CreateIssueViewModel *>();
            fillRequiredFields(model, session.site);
            QJsonObject fields;
            if (escape) {
                clickCreate(window);
                if (QTest::currentTestFailed())
                    return;
                QTest::keyClick(window, Qt::Key_Escape);
                const QString created = session.site.platformPattern(u"issue"_s);
                QTRY_VERIFY_WITH_TIMEOUT(!session.server.receivedRequests("POST", created).isEmpty(),
                                         testBound(20000));
                fields = session.server.receivedRequests("POST", created)
                             .constFirst()
                             .json()[u"fields"]
                             .toObject();
            } else {
                fields = createdFields(session, window);
            }
            QCOMPARE(fields[u"summary"].toString(), u"Titel"_s);
            QCOMPARE(JsonReader(fields[u"description"]).decode<ADFDocument>().plainText(), madeOfHeldKeys);
            QCOMPARE(session.server.receivedRequests("POST", session.site.platformPattern(u"issue"_s)).size(),
                     1);
        } else {
            clickShown(session, u"saveDescription"_s);
            if (escape)
                QTest::keyClick(window, Qt::Key_Escape);
            const QString update = session.site.platformPattern(u"issue/"_s + key);
            QTRY_VERIFY_WITH_TIMEOUT(!session.server.receivedRequests("PUT", update).isEmpty(),
                                     testBound(20000));
            QCOMPARE(session.server.receivedRequests("PUT", update).size(), 1);
            const QJsonValue sent =
                session.server.receivedRequests("PUT", update).constFirst().json()[u"fields"][u"description"];
            QCOMPARE(JsonReader(sent).decode<ADFDocument>().plainText(), madeAfter(before));
        }
    }

    // Quit or Sign Out right after Add Comment, Save or Create, while the page still takes the
    // held keys: what was sent is a change on its way, so the application asks first, and
    // waiting lets it reach Jira, once and whole, before it quits or signs out.
    void leavingWhileTheKeysGoIn_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("leave");
        for (const QString &editor : {u"comment"_s, u"description"_s}) {
            for (const QString &leave : {u"Quit"_s, u"Sign Out"_s})
                QTest::addRow("%s, %s", qPrintable(editor), qPrintable(leave)) << editor << leave;
        }
        // Ctrl+Q in the create sheet, the window the user is in.
        QTest::newRow("sheet, Quit") << u"sheet"_s << u"Quit"_s;
    }

    void leavingWhileTheKeysGoIn()
    {
        QFETCH(QString, editor);
        QFETCH(QString, leave);
        const QString key = u"ORB-8"_s;
        DemoSession session(chosenBoard());
        TakingEditor taking;
        typeWhileThePageTakesKeys(session, editor, key, taking);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow *window = taking.window;

        if (editor == u"sheet") {
            fillRequiredFields(window->property("viewModel").value<CreateIssueViewModel *>(), session.site);
            clickCreate(window);
            if (QTest::currentTestFailed())
                return;
        } else {
            clickShown(session, editor == u"comment" ? u"addComment"_s : u"saveDescription"_s);
        }
        const auto signedOut = [&session] {
            return session.app().appState()->authManager()->authState().kind() == AuthState::Kind::LoggedOut;
        };
        QQuickWindow *asking = nullptr;
        if (leave == u"Quit") {
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
            asking = question(session);
            QTRY_VERIFY_WITH_TIMEOUT(asking->isVisible() || leaving(session), testBound(5000));
            QVERIFY2(!leaving(session), "the application quit at once");
        } else {
            clickShown(session, u"signOutButton"_s);
            asking = session.window()->findChild<QQuickWindow *>(u"signOutConfirmation"_s);
            QVERIFY(asking);
            QTRY_VERIFY_WITH_TIMEOUT(asking->isVisible() || signedOut(), testBound(5000));
            QVERIFY2(!signedOut(), "signed out at once");
        }
        const QString asked =
            propertyOf(findItemByName(asking->contentItem(), u"quitConfirmationMessage"_s), "text")
                .toString();
        QVERIFY2(asked.contains(editor == u"sheet" ? u"Titel"_s : key), qPrintable(asked));
        QQuickItem *wait = findItemByName(asking->contentItem(), u"waitThenQuitButton"_s);
        QVERIFY(wait);
        clickItem(asking, wait);
        taking.late->slowDown(0ms);

        if (editor == u"comment") {
            QVERIFY(commentsArrived(session, key, 1));
            QCOMPARE(postedComments(session, key), QStringList {madeOfHeldKeys});
        } else if (editor == u"sheet") {
            const QString created = session.site.platformPattern(u"issue"_s);
            QTRY_VERIFY_WITH_TIMEOUT(!session.server.receivedRequests("POST", created).isEmpty(),
                                     testBound(20000));
            QCOMPARE(session.server.receivedRequests("POST", created).size(), 1);
            const QJsonValue sent = session.server.receivedRequests("POST", created)
                                        .constFirst()
                                        .json()[u"fields"][u"description"];
            QCOMPARE(JsonReader(sent).decode<ADFDocument>().plainText(), madeOfHeldKeys);
        } else {
            const QString update = session.site.platformPattern(u"issue/"_s + key);
            QTRY_VERIFY_WITH_TIMEOUT(!session.server.receivedRequests("PUT", update).isEmpty(),
                                     testBound(20000));
            QCOMPARE(session.server.receivedRequests("PUT", update).size(), 1);
            const QJsonValue sent =
                session.server.receivedRequests("PUT", update).constFirst().json()[u"fields"][u"description"];
            QCOMPARE(JsonReader(sent).decode<ADFDocument>().plainText(), madeAfter(taking.before));
        }
        if (leave == u"Quit")
            QTRY_VERIFY_WITH_TIMEOUT(leaving(session), testBound(20000));
        else
            QTRY_VERIFY_WITH_TIMEOUT(signedOut(), testBound(20000));
    }

    // A page that stops answering while it takes the held keys loses none of them: they go to
    // the end of the text, the user is told, and the comment holds each key once.
    void aStalledPageKeepsEveryKey()
    {
        const QString key = u"ORB-8"_s;
        const QString editor = u"commentEditorView"_s;
        DemoSession session(chosenBoard());
        QPointer<LateEditorPage> late;
        typeIntoLateCommentBox(session, key, late);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *box = shown(session, editor);
        const QString typed = madeOfHeldKeys;
        // Ready, it is given the keys and stops answering.
        QTRY_VERIFY_WITH_TIMEOUT(late->holdsMessages(), testBound(30000));
        late->release();
        late->stall();

        QQuickItem *notice = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((notice = shown(session, u"editorInputNotice"_s)), testBound(30000));
        // Beside the text, not over its last lines.
        const auto inScene = [](QQuickItem *item) { return item->mapRectToScene(item->boundingRect()); };
        QQuickItem *page = box->findChild<QQuickItem *>(u"editorWebView"_s);
        QVERIFY(page);
        QVERIFY2(inScene(page).bottom() <= inScene(notice).top() + 0.5
                     && inScene(notice).bottom() <= inScene(box).bottom() + 0.5,
                 "the notice lies over the editor's text");
        CommentComposer *composer = detailViewModel(session)->composer();
        QTRY_VERIFY_WITH_TIMEOUT(composer->commentContentValue().isValid() && !composer->isCommentEmpty(),
                                 testBound(5000));
        QCOMPARE(JsonReader(QJsonValue::fromVariant(composer->commentContentValue()))
                     .decode<ADFDocument>()
                     .plainText(),
                 typed);
        late->release();
        QTRY_VERIFY_WITH_TIMEOUT(pageSettled(box), testBound(20000));
        QCOMPARE(lines(session, editor), typed);
        clickShown(session, u"addComment"_s);
        QVERIFY(commentsArrived(session, key, 1));
        QCOMPARE(postedComments(session, key), QStringList {typed});
        QTRY_VERIFY_WITH_TIMEOUT(!shown(session, u"editorInputNotice"_s), testBound(5000));
    }

    void deadKeysKeepTheirPlace_data()
    {
        // "comment", "description" or "sheet".
        QTest::addColumn<QString>("editor");
        // "taking": typed while the page takes the held keys; "Tab": in the sheet, typed into the
        // summary and read with the Tab into the description, before its page is ready.
        QTest::addColumn<QString>("moment");
        for (const QString &editor : {u"comment"_s, u"description"_s, u"sheet"_s})
            QTest::addRow("%s, taking", qPrintable(editor)) << editor << u"taking"_s;
        QTest::newRow("sheet, Tab") << u"sheet"_s << u"Tab"_s;
    }

    // Letters made of a dead key and the key after it, read with the keys around them faster than
    // a busy machine delivers those, reach Jira in their place in the editor they were typed
    // into: while the page takes the keys held before them, and as Tab moves into the editor.
    void deadKeysKeepTheirPlace()
    {
        QFETCH(QString, editor);
        QFETCH(QString, moment);
        const QString key = u"ORB-14"_s;
        const QStringList accented {u"Caf"_s, u"{´e}"_s, u" h"_s, u"{^o}"_s, u"tel"_s};
        const QString made = u"Café hôtel"_s;
        DemoSession session(chosenBoard());
        TakingEditor taking;
        // What a ready page makes of all the keys.
        QString sent;
        if (moment == u"Tab") {
            QVERIFY(session.waitForBoard());
            taking.window = sheetOpenedWithCtrlN(session);
            QVERIFY(taking.window);
            taking.box = findItemByName(taking.window->contentItem(), u"descriptionEditor"_s);
            QVERIFY(taking.box);
            taking.late = new LateEditorPage(taking.box);
            QVERIFY2(taking.late->isHolding(), "the page was ready before it could be made late");
            waitUntilLoaded(taking.window);
            typeInto(taking.window, u"Titel"_s);
            readInOneGo(taking.window, QStringList {u"<Tab>"_s} + accented);
            QTRY_VERIFY_WITH_TIMEOUT(keysDelivered(), 15000);
            taking.late->release();
            sent = made;
        } else {
            typeWhileThePageTakesKeys(session, editor, key, taking);
            if (QTest::currentTestFailed())
                return;
            // After "Oh, ", where the held keys leave the caret.
            readInOneGo(taking.window, accented);
            QTRY_VERIFY_WITH_TIMEOUT(keysDelivered(), 15000);
            sent = editor == u"description" ? madeAfter(taking.before) : madeOfHeldKeys;
            sent.insert(4, made);
        }
        if (QTest::currentTestFailed())
            return;
        taking.late->slowDown(0ms);
        QTRY_VERIFY_WITH_TIMEOUT(keysAreIn(taking.box), 30000);

        if (editor == u"sheet") {
            fillRequiredFields(taking.window->property("viewModel").value<CreateIssueViewModel *>(),
                               session.site);
            const QJsonObject fields = createdFields(session, taking.window);
            QCOMPARE(fields[u"summary"].toString(), u"Titel"_s);
            QCOMPARE(JsonReader(fields[u"description"]).decode<ADFDocument>().plainText(), sent);
        } else if (editor == u"comment") {
            QTRY_COMPARE_WITH_TIMEOUT(lines(session, u"commentEditorView"_s), sent, 20000);
            clickShown(session, u"addComment"_s);
            QTRY_COMPARE_WITH_TIMEOUT(postedComments(session, key), QStringList {sent}, 20000);
        } else {
            clickShown(session, u"saveDescription"_s);
            const QString update = session.site.platformPattern(u"issue/"_s + key);
            QTRY_COMPARE_WITH_TIMEOUT(session.server.receivedRequests("PUT", update).size(), 1, 20000);
            const QJsonValue description =
                session.server.receivedRequests("PUT", update).constFirst().json()[u"fields"][u"description"];
            QCOMPARE(JsonReader(description).decode<ADFDocument>().plainText(), sent);
        }
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestTakeover>(argc, argv);
}
#include "tst_takeover.moc"
