#include "CommentComposer.h"
#include "CreateIssueViewModel.h"
#include "IssueDetailViewModel.h"
#include "QuitDriving.h"
#include "SentText.h"
#include "TakeoverTestCase.h"

#include <QPointer>

using namespace quillmere;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Save, Create, Quit and Sign Out while an editor's page takes the keys typed before it was
// ready, and a page that stops answering meanwhile: what reaches Jira is what a ready page makes
// of the keys, once and whole.
class TestTakeoverSends : public TakeoverTestCase
{
    Q_OBJECT

private slots:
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
            QCOMPARE(sentText(fields, {u"description"_s}), madeOfHeldKeys());
            QCOMPARE(session.server.receivedRequests("POST", session.site.platformPattern(u"issue"_s)).size(),
                     1);
        } else {
            clickShown(session, u"saveDescription"_s);
            if (escape)
                QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!savedDescriptions(session, key).isEmpty(), testBound(20000));
            QCOMPARE(savedDescriptions(session, key), QStringList {madeAfter(before)});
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
            QCOMPARE(postedComments(session, key), QStringList {madeOfHeldKeys()});
        } else if (editor == u"sheet") {
            const QString created = session.site.platformPattern(u"issue"_s);
            QTRY_VERIFY_WITH_TIMEOUT(!session.server.receivedRequests("POST", created).isEmpty(),
                                     testBound(20000));
            QCOMPARE(session.server.receivedRequests("POST", created).size(), 1);
            QCOMPARE(sentText(session.server.receivedRequests("POST", created).constFirst().json(),
                              {u"fields"_s, u"description"_s}),
                     madeOfHeldKeys());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!savedDescriptions(session, key).isEmpty(), testBound(20000));
            QCOMPARE(savedDescriptions(session, key), QStringList {madeAfter(taking.before)});
        }
        if (leave == u"Quit")
            QTRY_VERIFY_WITH_TIMEOUT(leaving(session), testBound(20000));
        else
            QTRY_VERIFY_WITH_TIMEOUT(signedOut(), testBound(20000));
    }

    // A page that stops answering while it takes the held keys loses none of them: they go to
    // the end of the text, the user is told, and the comment holds each key once, also when the
    // page goes on meanwhile.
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
        const QString typed = madeOfHeldKeys();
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
        // Given up on: what the page says once it goes on is none of the box's, which shows what
        // was kept.
        late->release();
        QQuickItem *held = box->findChild<QQuickItem *>(u"heldKeys"_s);
        QVERIFY(held && held->isVisible());
        QCOMPARE(held->property("text").toString().remove(u'\n'), QString(typed).remove(u'\n'));
        clickShown(session, u"addComment"_s);
        QVERIFY(commentsArrived(session, key, 1));
        QCOMPARE(postedComments(session, key), QStringList {typed});
        QTRY_VERIFY_WITH_TIMEOUT(!shown(session, u"editorInputNotice"_s), testBound(5000));
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestTakeoverSends>(argc, argv);
}
#include "tst_takeoversends.moc"
