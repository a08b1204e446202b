#include "CommentFormat.h"
#include "DetailPanelWindow.h"
#include "EditorPage.h"
#include "TestBounds.h"
#include "TipTapCoordinator.h"
#include "WebEngineTestMain.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickStyle>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>
#include <optional>

using namespace quillmere;
using namespace quillmere::testing;
using namespace Qt::StringLiterals;

// The detail view's comment box and description editor on a real view model over the sample
// site: keys typed as they open, also while the panel is still being made, replies, and comments
// posted or refused.
class TestPanelEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    // Typed at once after the click that makes the comment editor, long before its page is
    // ready: the keys reach the composer and press nothing else, not even the description's
    // Save that was pressed last.
    void keysTypedBeforeTheEditorIsReadyReachIt()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-8"));
        panel.clickNamed(QStringLiteral("editDescription"));
        QVERIFY(QTest::qWaitFor([&] { return panel.editorReady(QStringLiteral("descriptionEditorView")); },
                                testBound(30000)));
        panel.clickNamed(QStringLiteral("saveDescription"));
        QVERIFY(QTest::qWaitFor([&] { return !panel.model.isSaving() && !panel.model.editingField(); },
                                testBound(30000)));
        QCOMPARE(panel.updates(QStringLiteral("ORB-8")).size(), 1);

        panel.clickNamed(QStringLiteral("commentPlaceholder"));
        panel.type(QStringLiteral("a b c"));
        QVERIFY(!panel.editorReady(QStringLiteral("commentEditorView")));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return panel.model.composer()->commentContent()
                    && panel.model.composer()->commentContent()->plainText() == "a b c";
            },
            testBound(30000)));
        QCOMPARE(panel.updates(QStringLiteral("ORB-8")).size(), 1);
        QCOMPARE(panel.requestCount("POST", panel.platform(QStringLiteral("issue/ORB-8/comment"))), 0);
    }

    void keysReachAnEditorOpenedWhileThePanelIsMade_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("editor");
        QTest::newRow("Write a comment...") << u"commentPlaceholder"_s << u"commentEditorView"_s;
        QTest::newRow("Reply") << u"replyButton"_s << u"commentEditorView"_s;
        QTest::newRow("pencil") << u"editDescription"_s << u"descriptionEditorView"_s;
    }

    // On a busy machine the panel's rows are still being made over the frames after it shows:
    // an editor opened then is there at once, with the caret, so the keys typed right after the
    // click, long before its page is ready, reach it (under a reply's quotation for Reply), and
    // so do the keys typed once the rest of the panel is made.
    void keysReachAnEditorOpenedWhileThePanelIsMade()
    {
        QFETCH(QString, button);
        QFETCH(QString, editor);
        HeldIncubation incubation;
        Panel panel(QString(), &incubation);
        panel.window->setProperty("issueKey", u"ORB-8"_s);
        QVERIFY(QTest::qWaitFor([&] { return panel.model.issue() && !panel.model.isLoadingComments(); },
                                testBound(30000)));
        // A row still being made has not been laid out: it and its parts have no size yet.
        const auto drawn = [](const QQuickItem *item) {
            for (const QQuickItem *part = item; part; part = part->parentItem()) {
                if (!part->isVisible() || part->size().isEmpty())
                    return false;
            }
            return item != nullptr;
        };
        QQuickItem *pressed = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                incubation.step();
                return drawn(pressed = panel.named(button));
            },
            testBound(30000)));
        // A comment's Reply is there once the panel is made, and pressed as soon as it is drawn.
        if (button != u"replyButton")
            QVERIFY2(incubation.incubatingObjectCount() > 0, "the panel was made before the click");

        panel.click(pressed);
        QVERIFY2(panel.named(editor), "the click did not make the editor");
        panel.type(u"a b c"_s);
        QVERIFY(!panel.editorReady(editor));
        // The rest of the panel made meanwhile, over frames, leaves the keys with the editor.
        QVERIFY(QTest::qWaitFor(
            [&] {
                incubation.frame();
                return incubation.incubatingObjectCount() == 0;
            },
            testBound(30000)));
        panel.type(u" d e"_s);

        const auto lastLine = [&] {
            const std::optional<ADFDocument> document = editor == u"commentEditorView"
                ? (panel.model.composer()->commentContent()
                       ? std::optional(*panel.model.composer()->commentContent())
                       : std::nullopt)
                : panel.model.draftDescription();
            return document ? document->plainText().section(u'\n', -1) : QString();
        };
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         incubation.step();
                         return lastLine().endsWith(u"a b c d e"_s);
                     },
                     testBound(30000)),
                 qPrintable(u"the editor holds \"%1\", the keys go to %2"_s.arg(
                     lastLine(), panel.window->activeFocusItem()->objectName())));
    }

    // Reply puts the caret under the quotation; a click in an editor's box below its text puts
    // it at the end of the text.
    void replyAndAClickBelowTheTextGiveTheCaret()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-8"));
        QVERIFY(!panel.model.comments().isEmpty());
        panel.clickNamed(QStringLiteral("replyButton"));
        panel.type(QStringLiteral("ok"));
        const auto lastLine = [](const std::optional<ADFDocument> &document) {
            return document ? document->plainText().section(QLatin1Char('\n'), -1) : QString();
        };
        QVERIFY(QTest::qWaitFor([&] { return lastLine(panel.model.composer()->commentContent()) == "ok"; },
                                testBound(30000)));

        // Opened without a gesture, the editor has no caret until the user clicks.
        panel.model.startEditing(IssueDetailViewModel::Description);
        QVERIFY(QTest::qWaitFor([&] { return panel.editorReady(QStringLiteral("descriptionEditorView")); },
                                testBound(30000)));
        const QString ending = lastLine(panel.model.draftDescription());
        QQuickItem *editor = panel.named(QStringLiteral("descriptionEditorView"));
        QVERIFY(editor);
        QVERIFY(editor->mapToScene(QPointF(0, editor->height())).y() < panel.window->height());
        panel.click(editor, QPointF(editor->width() / 2, editor->height() - 6));
        // The page takes the click in its own time: the editor has the focus once it has.
        auto *coordinator = editor->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator && coordinator->page());
        QVERIFY(QTest::qWaitFor(
            [&] {
                const EditorPage::Result focused = QCoro::waitFor(coordinator->page()->evaluate(
                    QStringLiteral("document.activeElement !== null"
                                   " && document.activeElement.classList.contains('ProseMirror')")));
                return focused.ok && focused.value.toBool();
            },
            testBound(10000)));
        panel.type(QStringLiteral("!"));
        QVERIFY(QTest::qWaitFor([&] { return lastLine(panel.model.draftDescription()) == ending + "!"; },
                                testBound(10000)));
        QCOMPARE(lastLine(panel.model.composer()->commentContent()), QStringLiteral("ok"));
    }

    // With text in the composer, Reply puts the quotation and an empty line for the reply above
    // it, and closing the banner takes only those away: what was typed stays, in the editor too.
    void replyAndItsCancelKeepWhatWasTyped()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-8"));
        const CommentComposer &composer = *panel.model.composer();
        const auto shown = [&] { return panel.editorDocument(QStringLiteral("commentEditorView")); };
        panel.clickNamed(QStringLiteral("commentPlaceholder"));
        panel.type(QStringLiteral("first draft"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return composer.commentContent() && composer.commentContent()->plainText() == "first draft";
            },
            testBound(30000)));

        // The reply waits for the editor's page to be read: what it holds goes below.
        panel.clickNamed(QStringLiteral("replyButton"));
        QVERIFY(
            QTest::qWaitFor([&] { return panel.named(QStringLiteral("replyBanner")); }, testBound(10000)));
        QVERIFY(QTest::qWaitFor([&] { return shown() && shown() == composer.commentContent(); },
                                testBound(10000)));
        QCOMPARE(shown()->content.size(), 3);
        const ADFDocument quote =
            makeReplyQuote(*composer.replyingToComment(), composer.replyingToComment()->author->displayName);
        QCOMPARE(shown()->content.mid(0, 2), quote.content);
        QCOMPARE(shown()->content.last().plainText(), QStringLiteral("first draft"));

        panel.clickNamed(QStringLiteral("cancelReply"));
        QVERIFY(!panel.named(QStringLiteral("replyBanner")));
        QCOMPARE(composer.replyingToComment(), std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return shown() == composer.commentContent(); }, testBound(10000)));
        QCOMPARE(shown()->plainText(), QStringLiteral("first draft"));
    }

    // A comment still being posted when another issue is shown stays with its issue: back there
    // it waits in the composer while the post runs, and when the post fails the failure shows
    // with the text still in the editor, ready to be sent again.
    void aCommentPostedBeforeLeavingIsThereWhenBack()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-8"));
        const CommentComposer &composer = *panel.model.composer();
        const auto shown = [&] { return panel.editorDocument(QStringLiteral("commentEditorView")); };
        panel.clickNamed(QStringLiteral("commentPlaceholder"));
        panel.type(QStringLiteral("Shipped in 2.3"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return composer.commentContent()
                    && composer.commentContent()->plainText() == "Shipped in 2.3";
            },
            testBound(30000)));
        const std::optional<ADFDocument> written = composer.commentContent();
        // The post fails; the end of its answer is held until the panel has left and come back.
        const QByteArray failureBody = FakeJiraServer::Response::jiraError(500, {"Held"}).body;
        const auto failure = std::make_shared<FakeJiraServer::PacedBody>(failureBody, failureBody.size() - 1);
        panel.server.route("POST", panel.platform(QStringLiteral("issue/ORB-8/comment")),
                           [failure](const auto &) {
                               FakeJiraServer::Response response =
                                   FakeJiraServer::Response::paced(failure, "application/json");
                               response.status = 500;
                               return response;
                           });
        panel.clickNamed(QStringLiteral("addComment"));
        QVERIFY(composer.isSubmittingComment());

        panel.show(QStringLiteral("ORB-4"));
        QVERIFY(!composer.commentContent() && !composer.isSubmittingComment());
        panel.show(QStringLiteral("ORB-8"));
        QVERIFY(composer.isSubmittingComment());
        QCOMPARE(composer.commentContent(), written);
        QCOMPARE(propertyOf(panel.named(QStringLiteral("addComment")), "enabled"), QVariant(false));

        QTRY_VERIFY_WITH_TIMEOUT(failure->sentBytes() > 0, testBound(10000));
        failure->sendNext();
        // A 500 may follow a made post: it is not said to have failed.
        QTRY_VERIFY_WITH_TIMEOUT(
            panel.text(QStringLiteral("commentError")).startsWith("Server error (500): Held.")
                && panel.text(QStringLiteral("commentError")).contains("not known"),
            testBound(30000));
        QVERIFY(propertyOf(panel.named(QStringLiteral("addComment")), "enabled").toBool());
        QCOMPARE(composer.commentContent(), written);
        // The box of the issue shown again may be a new one, whose page loads first.
        QVERIFY(QTest::qWaitFor([&] { return shown() == written; }, testBound(30000)));
        QCOMPARE(panel.requestCount("POST", panel.platform(QStringLiteral("issue/ORB-8/comment"))), 1);
    }

    // Jira's reason for refusing a comment may quote a name carrying the controls that turn
    // letters around ("Review \u202Egnp.exe" reads "Review exe.png"): the composer says it as
    // written, and keeps the comment to be sent again.
    void refusedCommentSaysJirasReasonAsWritten()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-8"));
        const CommentComposer &composer = *panel.model.composer();
        panel.clickNamed(QStringLiteral("commentPlaceholder"));
        panel.type(QStringLiteral("Shipped"));
        QVERIFY(QTest::qWaitFor(
            [&] { return composer.commentContent() && composer.commentContent()->plainText() == "Shipped"; },
            testBound(30000)));
        const std::optional<ADFDocument> written = composer.commentContent();
        panel.server.route("POST", panel.platform(QStringLiteral("issue/ORB-8/comment")), [](const auto &) {
            return FakeJiraServer::Response::jiraError(
                400, {QStringLiteral("Comments on Review \u202Egnp.exe are closed")});
        });

        panel.clickNamed(QStringLiteral("addComment"));
        QTRY_VERIFY_WITH_TIMEOUT(!panel.text(QStringLiteral("commentError")).isEmpty(), testBound(30000));
        QCOMPARE(panel.text(QStringLiteral("commentError")),
                 QStringLiteral("Failed to add comment: HTTP 400: Comments on Review gnp.exe are closed"));
        QCOMPARE(composer.commentContent(), written);
        QVERIFY(QTest::qWaitFor(
            [&] { return panel.editorDocument(QStringLiteral("commentEditorView")) == written; },
            testBound(10000)));
    }
};

int main(int argc, char *argv[])
{
    return execWithWebEngine<TestPanelEditors>(argc, argv);
}
#include "tst_paneleditors.moc"
