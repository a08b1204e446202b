#include "CommentService.h"
#include "ServiceTestSupport.h"

#include <QJsonArray>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;
using Request = FakeJiraServer::Request;

Q_DECLARE_METATYPE(FakeJiraServer::Connection)

namespace {

QJsonObject commentJson(int number)
{
    return {
        {"id", QString::number(number)},
        {"body",
         QJsonObject {{"type", "doc"},
                      {"version", 1},
                      {"content",
                       QJsonArray {QJsonObject {
                           {"type", "paragraph"},
                           {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", "Note"}}}}}}}}}};
}

ADFDocument paragraph(const QString &text)
{
    QJsonObject document = commentJson(0)["body"].toObject();
    document["content"] = QJsonArray {QJsonObject {
        {"type", "paragraph"}, {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", text}}}}}};
    return JsonReader(document).decode<ADFDocument>();
}

QStringList idsOf(const QList<JiraComment> &comments)
{
    QStringList ids;
    for (const JiraComment &comment : comments)
        ids.append(comment.id);
    return ids;
}

} // namespace

class CommentServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void commentsOfAnIssueArePagedWithTheirRenderedBodies()
    {
        SiteFixture fixture;
        fixture.site.setMaxPageSize(5);
        CommentService service(fixture.client);

        const auto outcome = run(service.fetchComments(QStringLiteral("ORB-4")));

        QVERIFY(outcome.value);
        QStringList expected;
        for (const QJsonValue &comment : fixture.site.comments(QStringLiteral("ORB-4")))
            expected.append(comment["id"].toString());
        QCOMPARE(idsOf(*outcome.value), expected);
        QCOMPARE(outcome.value->size(), 12);
        QVERIFY(outcome.value->first().renderedBody);
        const auto requests = fixture.platformRequests("GET", QStringLiteral("issue/ORB-4/comment"));
        QCOMPARE(queryValues(requests, "startAt"), QStringList({"0", "5", "10"}));
        QCOMPARE(requests.first().query,
                 (QList<QPair<QString, QString>> {
                     {"startAt", "0"}, {"maxResults", "50"}, {"expand", "renderedBody"}}));
    }

    void pagingLoop_data()
    {
        QTest::addColumn<QList<PageScript>>("pages");
        QTest::addColumn<QStringList>("offsets");
        QTest::addColumn<int>("gathered");
        QTest::newRow("no comments") << QList<PageScript> {{0, 0}} << QStringList({"0"}) << 0;
        QTest::newRow("full pages") << QList<PageScript> {{50, 120}, {50, 120}, {20, 120}}
                                    << QStringList({"0", "50", "100"}) << 120;
        QTest::newRow("pages capped at 20")
            << QList<PageScript> {{20, 45}, {20, 45}, {5, 45}} << QStringList({"0", "20", "40"}) << 45;
        QTest::newRow("empty page below the total")
            << QList<PageScript> {{50, 60}, {0, 60}} << QStringList({"0", "50"}) << 50;
        QTest::newRow("shrinking total")
            << QList<PageScript> {{50, 200}, {50, 90}} << QStringList({"0", "50"}) << 100;
        QTest::newRow("offset ignored")
            << QList<PageScript> {{50, 500, true}, {50, 500, true}} << QStringList({"0", "50"}) << 50;
        // A comment deleted between the reads pulls the next page one place forward: its first
        // comment was read already and is kept once.
        QTest::newRow("a comment comes twice")
            << QList<PageScript> {{50, 100}, {50, 100, false, 1}} << QStringList({"0", "50"}) << 99;
    }

    void pagingLoop()
    {
        QFETCH(QList<PageScript>, pages);
        QFETCH(QStringList, offsets);
        QFETCH(int, gathered);
        SiteFixture fixture;
        fixture.answerPlatform("GET", QStringLiteral("issue/K-1/comment"),
                               scriptedPages(pages, QStringLiteral("comments"), commentJson));
        CommentService service(fixture.client);

        const auto outcome = run(service.fetchComments(QStringLiteral("K-1")));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->size(), gathered);
        QSet<QString> ids;
        for (const JiraComment &comment : *outcome.value)
            ids.insert(comment.id);
        QCOMPARE(ids.size(), gathered);
        QCOMPARE(queryValues(fixture.platformRequests("GET", QStringLiteral("issue/K-1/comment")), "startAt"),
                 offsets);
    }

    void aFailureOnALaterPageLeavesOnlyTheError()
    {
        SiteFixture fixture;
        fixture.answerPlatform("GET", QStringLiteral("issue/K-1/comment"), [](const Request &request) {
            if (request.queryValue("startAt") != QLatin1String("0"))
                return FakeJiraServer::Response::jiraError(403, {"You cannot see this issue any more."});
            return scriptedPages({{50, 80}}, QStringLiteral("comments"), commentJson)(request);
        });
        CommentService service(fixture.client);

        const auto outcome = run(service.fetchComments(QStringLiteral("K-1")));

        QVERIFY(!outcome.value);
        QCOMPARE(outcome.apiError()->userMessage(),
                 QStringLiteral("HTTP 403: You cannot see this issue any more."));
    }

    void addingACommentPostsTheDocument()
    {
        SiteFixture fixture;
        CommentService service(fixture.client);
        LogCapture log(QStringLiteral("com.quillmere.comment-service"));

        const auto outcome = run(
            service.addComment(QStringLiteral("ORB-7"), paragraph(QStringLiteral("Shipped <b>today</b>"))));

        QVERIFY(outcome.value);
        const auto requests = fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/comment"));
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().query.isEmpty());
        const QJsonObject body = requests.first().json().toObject();
        QCOMPARE(body.keys(), QStringList({"body"}));
        QCOMPARE(body, paragraphBody(QStringLiteral("Shipped <b>today</b>")));
        QCOMPARE(fixture.site.comments(QStringLiteral("ORB-7")).last()["id"].toString(), outcome.value->id);
        QVERIFY(log.lines.contains(QStringLiteral("info: Added comment %1 to ORB-7").arg(outcome.value->id)));
    }

    // A comment whose first try may have arrived is not posted twice; a 429 was not taken.
    void aCommentIsSentAgainOnlyAfterRateLimiting_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("sends");
        QTest::addColumn<int>("comments");
        QTest::newRow("503") << 503 << 1 << 0;
        QTest::newRow("429") << 429 << 2 << 1;
    }

    void aCommentIsSentAgainOnlyAfterRateLimiting()
    {
        QFETCH(int, status);
        QFETCH(int, sends);
        QFETCH(int, comments);
        SiteFixture fixture;
        fixture.failPlatform("POST", QStringLiteral("issue/ORB-7/comment"), status);
        const qsizetype before = fixture.site.comments(QStringLiteral("ORB-7")).size();
        CommentService service(fixture.client);

        run(service.addComment(QStringLiteral("ORB-7"), paragraph(QStringLiteral("Once"))));

        QCOMPARE(fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/comment")).size(), sends);
        QCOMPARE(fixture.site.comments(QStringLiteral("ORB-7")).size() - before, comments);
    }

    // The connection drops after the post went out: it is not posted again, and the comments
    // tell whether it arrived.
    void aCommentWhoseAnswerIsLost_data()
    {
        QTest::addColumn<FakeJiraServer::Connection>("connection");
        QTest::addColumn<int>("comments");
        QTest::newRow("posted") << FakeJiraServer::Connection::ActThenDrop << 1;
        QTest::newRow("not posted") << FakeJiraServer::Connection::DropBeforeActing << 0;
    }

    void aCommentWhoseAnswerIsLost()
    {
        QFETCH(FakeJiraServer::Connection, connection);
        QFETCH(int, comments);
        SiteFixture fixture;
        fixture.server.injectFault("POST",
                                   fixture.site.platformPattern(QStringLiteral("issue/ORB-7/comment")),
                                   {.connection = connection});
        const qsizetype before = fixture.site.comments(QStringLiteral("ORB-7")).size();
        CommentService service(fixture.client);

        const auto outcome =
            run(service.addComment(QStringLiteral("ORB-7"), paragraph(QStringLiteral("Once"))));

        QCOMPARE(fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/comment")).size(), 1);
        QCOMPARE(fixture.site.comments(QStringLiteral("ORB-7")).size() - before, comments);
        if (comments) {
            QVERIFY(outcome.value);
            QCOMPARE(outcome.value->id,
                     fixture.site.comments(QStringLiteral("ORB-7")).last()["id"].toString());
        } else {
            QCOMPARE(outcome.apiError()->kind(), APIError::Kind::NetworkError);
            QVERIFY(!outcome.apiError()->isOutcomeUnknown());
        }
    }

private:
    static QJsonObject paragraphBody(const QString &text)
    {
        return QJsonObject {{"body", paragraph(text).toJson()}};
    }
};

QTEST_GUILESS_MAIN(CommentServiceTest)
#include "tst_CommentService.moc"
