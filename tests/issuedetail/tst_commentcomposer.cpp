#include "CommentFormat.h"
#include "DetailTestSupport.h"
#include "JsonReader.h"

#include <QTest>

#include <algorithm>

using namespace quillmere;
using namespace quillmere::testing;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(quillmere::FakeJiraServer::Fault)

namespace {

// The block quote a reply to `comment` starts with.
ADFNode quoteOf(const JiraComment &comment)
{
    const QString author = comment.author ? comment.author->displayName : QStringLiteral("Someone");
    return makeReplyQuote(comment, author).content.first();
}

// What the editor does with a key press: the text goes into the empty paragraph the caret is
// in (the line a reply leaves for it), or into a new one at the end.
void type(CommentComposer &composer, const QString &text)
{
    ADFDocument written = composer.commentContent().value_or(ADFDocument());
    const auto empty = std::find_if(written.content.begin(), written.content.end(), [](const ADFNode &block) {
        return block.kind() == ADFNode::Kind::Paragraph && block.content().isEmpty();
    });
    if (empty != written.content.end())
        *empty = ADFNode::paragraph({ADFNode::text(text)});
    else
        written.content.append(ADFNode::paragraph({ADFNode::text(text)}));
    composer.setCommentContent(written);
}

QStringList plainTexts(const QList<ADFNode> &blocks)
{
    QStringList texts;
    for (const ADFNode &block : blocks)
        texts.append(block.plainText());
    return texts;
}

} // namespace

class CommentComposerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DetailFixture> m_jira;

private slots:
    void init()
    {
        m_jira = std::make_unique<DetailFixture>();
        m_jira->show("ORB-8");
        QVERIFY(m_jira->model.comments().size() >= 2);
    }
    void cleanup() { m_jira.reset(); }

    // Steps: "type <text>", "reply <n>" to the issue's n-th comment, "cancel". After them the
    // composer starts with the quote of comment `quoted` (-1: no quote and no reply) followed by
    // blocks of the texts `typed` (an empty one: the line left for the reply); with neither, it
    // is empty.
    void replyAndCancelKeepWhatWasTyped_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("quoted");
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("reply on an empty composer") << QStringList {"reply 0"} << 0 << QStringList {""};
        QTest::newRow("reply puts the quote and the line for the reply above the text")
            << QStringList {"type My notes", "reply 0"} << 0 << QStringList {"", "My notes"};
        QTest::newRow("the reply is written above the text")
            << QStringList {"type My notes", "reply 0", "type Agreed"} << 0
            << QStringList {"Agreed", "My notes"};
        QTest::newRow("another reply replaces only the quote")
            << QStringList {"type My notes", "reply 0", "type More", "reply 1"} << 1
            << QStringList {"", "More", "My notes"};
        QTest::newRow("cancel keeps the text typed before the reply")
            << QStringList {"type My notes", "reply 0", "cancel"} << -1 << QStringList {"My notes"};
        QTest::newRow("cancel keeps the text typed in the reply")
            << QStringList {"reply 0", "type Agreed", "cancel"} << -1 << QStringList {"Agreed"};
        QTest::newRow("cancel of a reply with nothing typed empties the composer")
            << QStringList {"reply 0", "cancel"} << -1 << QStringList {};
    }

    void replyAndCancelKeepWhatWasTyped()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, quoted);
        QFETCH(QStringList, typed);
        const QList<JiraComment> comments = m_jira->model.comments();
        CommentComposer &composer = *m_jira->model.composer();
        for (const QString &step : std::as_const(steps)) {
            const QString argument = step.section(QLatin1Char(' '), 1);
            if (step.startsWith("type"))
                type(composer, argument);
            else if (step.startsWith("reply"))
                composer.startReply(comments.at(argument.toInt()));
            else
                composer.cancelReply();
        }

        QCOMPARE(composer.replyingToComment(),
                 quoted < 0 ? std::optional<JiraComment>() : std::optional(comments.at(quoted)));
        if (quoted < 0 && typed.isEmpty()) {
            QCOMPARE(composer.commentContent(), std::nullopt);
            return;
        }
        QVERIFY(composer.commentContent());
        QList<ADFNode> blocks = composer.commentContent()->content;
        if (quoted >= 0) {
            QVERIFY(!blocks.isEmpty());
            QCOMPARE(blocks.takeFirst(), quoteOf(comments.at(quoted)));
        }
        QCOMPARE(plainTexts(blocks), typed);
    }

    // A comment still on its way when another card is clicked stays with its issue until the
    // post is over: posted, it is listed there once and the composer is empty; failed or of
    // unknown outcome, the text, the reply and the failure are there when the user comes back.
    // Meanwhile the other issue's composer is its own.
    void aCommentOnItsWayStaysWithItsIssue_data()
    {
        QTest::addColumn<FakeJiraServer::Fault>("fault");
        QTest::addColumn<bool>("backWhilePosting");
        QTest::addColumn<bool>("posted");
        // Typed after the press, kept apart from the post by the editor: the next comment.
        QTest::addColumn<QString>("typedAfter");
        FakeJiraServer::Fault failed;
        failed.status = 500;
        FakeJiraServer::Fault lost;
        lost.connection = FakeJiraServer::Connection::DropBeforeActing;
        FakeJiraServer::Fault slow;
        slow.delay = 1500ms;
        FakeJiraServer::Fault slowFailure = failed;
        slowFailure.delay = 1500ms;
        QTest::newRow("posted, back afterwards") << FakeJiraServer::Fault() << false << true << QString();
        QTest::newRow("failed, back afterwards") << failed << false << false << QString();
        QTest::newRow("outcome unknown, back afterwards") << lost << false << false << QString();
        QTest::newRow("posted, back while posting") << slow << true << true << QString();
        QTest::newRow("failed, back while posting") << slowFailure << true << false << QString();
        QTest::newRow("posted, typed on") << FakeJiraServer::Fault() << false << true << u"Next up"_qs;
        QTest::newRow("failed, typed on") << failed << false << false << u"Next up"_qs;
        QTest::newRow("posted, typed on, back while posting") << slow << true << true << u"Next up"_qs;
    }

    void aCommentOnItsWayStaysWithItsIssue()
    {
        QFETCH(FakeJiraServer::Fault, fault);
        QFETCH(bool, backWhilePosting);
        QFETCH(bool, posted);
        QFETCH(QString, typedAfter);
        IssueDetailViewModel &model = m_jira->model;
        CommentComposer &composer = *model.composer();
        const QString route = m_jira->platform("issue/ORB-8/comment");
        const qsizetype before = m_jira->site.comments("ORB-8").size();
        const auto next = [&typedAfter]() -> std::optional<ADFDocument> {
            if (typedAfter.isEmpty())
                return std::nullopt;
            ADFDocument document;
            document.content.append(ADFNode::paragraph({ADFNode::text(typedAfter)}));
            return document;
        }();
        composer.startReply(model.comments().first());
        type(composer, "Shipped in 2.3");
        const std::optional<ADFDocument> written = composer.commentContent();
        const std::optional<JiraComment> answered = composer.replyingToComment();
        m_jira->server.injectFault("POST", route, fault);

        QCoro::Task<> posting = composer.submitComment();
        if (next)
            composer.keepTypedAfterPost("ORB-8", next->toJson().toVariant());
        test::run(model.load("ORB-4"));
        QVERIFY(!composer.commentContent() && !composer.replyingToComment());
        QVERIFY(!composer.isSubmittingComment());
        if (backWhilePosting) {
            test::run(model.load("ORB-8"));
            QVERIFY(composer.isSubmittingComment());
            QCOMPARE(composer.commentContent(), written);
            // Not posted twice, nor with what was typed after the press.
            test::run(composer.submitComment());
        }
        test::run(std::move(posting));
        if (!backWhilePosting) {
            QVERIFY(!composer.commentContent() && !composer.commentError());
            QCOMPARE(model.comments().size(), m_jira->site.comments("ORB-4").size());
            test::run(model.load("ORB-8"));
        }

        QCOMPARE(m_jira->requestCount("POST", route), 1);
        QVERIFY(!composer.isSubmittingComment());
        QCOMPARE(m_jira->site.comments("ORB-8").size(), before + (posted ? 1 : 0));
        QCOMPARE(model.comments().size(), before + (posted ? 1 : 0));
        if (posted) {
            QCOMPARE(model.comments().last().id, m_jira->site.comments("ORB-8").last()["id"].toString());
            QCOMPARE(model.comments().last().body, written);
            QCOMPARE(composer.commentContent(), next);
            QVERIFY(!composer.replyingToComment());
            QCOMPARE(composer.commentError(), std::nullopt);
        } else {
            // Nothing lost: what was typed after the press follows the comment not made.
            std::optional<ADFDocument> kept = written;
            if (next)
                kept->content += next->content;
            QCOMPARE(composer.commentContent(), kept);
            QCOMPARE(composer.replyingToComment(), answered);
            QVERIFY(composer.commentError());
            // A post that met a 500, or no answer, may still show up: it is not said to have failed.
            QVERIFY2(composer.commentError()->contains("whether the change was made is not known")
                         && !composer.commentError()->contains("Failed"),
                     qPrintable(*composer.commentError()));
        }
    }

    // A post that waits for the editor's last read goes once, to the issue it was asked for,
    // while the user goes to another issue and back and the reads for it come back late, one of
    // them after the return.
    void aPostWaitingForTheEditorsReadGoesOnce()
    {
        IssueDetailViewModel &model = m_jira->model;
        CommentComposer &composer = *model.composer();
        const QString route = m_jira->platform("issue/ORB-8/comment");
        FakeJiraServer::Fault slow;
        slow.delay = 1500ms;
        m_jira->server.injectFault("POST", route, slow);
        type(composer, "Shipped in 2.3");
        composer.submitCommentAfterRead();

        test::run(model.load("ORB-4"));
        composer.keepLastEdit("ORB-8", QVariant());
        test::run(model.load("ORB-8"));
        QVERIFY(composer.isSubmittingComment());
        composer.keepLastEdit("ORB-8", QVariant());

        QTRY_VERIFY_WITH_TIMEOUT(!composer.isSubmittingComment(), 10000);
        QCOMPARE(m_jira->requestCount("POST", route), 1);
        QCOMPARE(m_jira->requestCount("POST", m_jira->platform("issue/ORB-4/comment")), 0);
    }

    void anEarlierCommentFoundMadeLeavesThePostOnItsWay_data()
    {
        // When the first comment is found made: "read" while the editor's page is read for the
        // post, "sent" once the post went.
        QTest::addColumn<QString>("found");
        // Whether the page answers the read, or is given up on.
        QTest::addColumn<bool>("read");
        // Jira's answer to the post: 201, or a refusal.
        QTest::addColumn<int>("status");
        // The texts posted, and what the box holds after.
        QTest::addColumn<QStringList>("posted");
        QTest::addColumn<QString>("left");
        const QString both = u"Shipped in 2.3\nNext up"_qs;
        QTest::newRow("while read") << u"read"_qs << true << 201 << QStringList {"Next up"} << QString();
        QTest::newRow("while read, given up") << u"read"_qs << false << 201 << QStringList() << u"Next up"_qs;
        QTest::newRow("while read, refused")
            << u"read"_qs << true << 500 << QStringList {"Next up"} << u"Next up"_qs;
        QTest::newRow("once sent, refused")
            << u"sent"_qs << true << 500 << QStringList {both} << u"Next up"_qs;
    }

    // The first comment's answer was lost, and the next one was typed under it. Add Comment is
    // pressed, and while that post is on its way the first is found made: its text leaves what
    // the post sends when it has not gone yet, and what the box keeps when it is not made.
    void anEarlierCommentFoundMadeLeavesThePostOnItsWay()
    {
        QFETCH(QString, found);
        QFETCH(bool, read);
        QFETCH(int, status);
        QFETCH(QStringList, posted);
        QFETCH(QString, left);
        CommentComposer &composer = *m_jira->model.composer();
        const QString route = m_jira->platform("issue/ORB-8/comment");
        if (status != 201)
            m_jira->server.injectFault("POST", route, {.status = status, .delay = 500ms});
        type(composer, "Shipped in 2.3");
        const ADFDocument first = *composer.commentContent();
        type(composer, "Next up");
        const QVariant both = composer.commentContent()->toJson().toVariant();

        composer.submitCommentAfterRead();
        if (found == u"read"_qs)
            composer.earlierPostMade("ORB-8", first);
        if (read)
            composer.keepLastEdit("ORB-8", both);
        else
            composer.keepUnsentEdit("ORB-8", both);
        if (found == u"sent"_qs)
            composer.earlierPostMade("ORB-8", first);

        QTRY_VERIFY_WITH_TIMEOUT(!composer.isSubmittingComment(), 10000);
        QStringList sent;
        for (const FakeJiraServer::Request &request : m_jira->server.receivedRequests("POST", route))
            sent.append(ADFDocument::fromJson(JsonReader(request.json()["body"])).plainText());
        QCOMPARE(sent, posted);
        QCOMPARE(composer.commentContent() ? composer.commentContent()->plainText() : QString(), left);
    }
};

QTEST_GUILESS_MAIN(CommentComposerTest)
#include "tst_commentcomposer.moc"
