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
        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->userMessage(),
                 QStringLiteral("HTTP 403: You cannot see this issue any more."));
    }

    void addingACommentPostsTheDocument()
    {
        SiteFixture fixture;
        CommentService service(fixture.client);
        LogCapture log(QStringLiteral("com.quillmere.comment-service"));

        const auto outcome = run(service.addComment(QStringLiteral("ORB-7"),
                                                    paragraph(QStringLiteral("Shipped <b>today</b>")), {}));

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

        run(service.addComment(QStringLiteral("ORB-7"), paragraph(QStringLiteral("Once")), {}));

        QCOMPARE(fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/comment")).size(), sends);
        QCOMPARE(fixture.site.comments(QStringLiteral("ORB-7")).size() - before, comments);
    }

    // The connection drops after the post went out: it is not posted again, and the comments
    // tell whether it arrived. ORB-15 already has the signed-in user's "Looks good to me." from
    // weeks ago; only a comment that was not there before the post counts as the one it made.
    void aCommentWhoseAnswerIsLost_data()
    {
        QTest::addColumn<FakeJiraServer::Connection>("connection");
        QTest::addColumn<bool>("postedJustBefore"); // the same text went out a moment earlier
        QTest::addColumn<int>("comments");
        using C = FakeJiraServer::Connection;
        QTest::newRow("posted") << C::ActThenDrop << false << 1;
        QTest::newRow("not posted") << C::DropBeforeActing << false << 0;
        QTest::newRow("posted, after the same text") << C::ActThenDrop << true << 2;
        QTest::newRow("not posted, after the same text") << C::DropBeforeActing << true << 1;
    }

    void aCommentWhoseAnswerIsLost()
    {
        QFETCH(FakeJiraServer::Connection, connection);
        QFETCH(bool, postedJustBefore);
        QFETCH(int, comments);
        SiteFixture fixture;
        const QString issue = QStringLiteral("ORB-15");
        const ADFDocument text = paragraph(QStringLiteral("Looks good to me."));
        CommentService service(fixture.client);
        const auto shown = run(service.fetchComments(issue));
        QVERIFY(shown.value);
        QSet<QString> known;
        for (const JiraComment &comment : *shown.value)
            known.insert(comment.id);
        QCOMPARE(known.size(), 1);
        if (postedJustBefore) {
            const auto earlier = run(service.addComment(issue, text, known));
            QVERIFY(earlier.value);
            known.insert(earlier.value->id);
        }
        const qsizetype before = fixture.site.comments(issue).size();
        fixture.server.injectFault("POST",
                                   fixture.site.platformPattern(QStringLiteral("issue/ORB-15/comment")),
                                   {.connection = connection});

        const auto outcome = run(service.addComment(issue, text, known));

        QCOMPARE(fixture.platformRequests("POST", QStringLiteral("issue/ORB-15/comment")).size(),
                 postedJustBefore ? 2 : 1);
        const bool posted = connection == FakeJiraServer::Connection::ActThenDrop;
        QCOMPARE(fixture.site.comments(issue).size() - before, posted ? 1 : 0);
        QCOMPARE(fixture.site.comments(issue).size(), comments + 1);
        if (posted) {
            QVERIFY(outcome.value);
            QCOMPARE(outcome.value->id, fixture.site.comments(issue).last()["id"].toString());
        } else {
            QVERIFY(outcome.apiError());
            QCOMPARE(outcome.apiError()->kind(), APIError::Kind::NetworkError);
            QVERIFY(outcome.apiError()->isOutcomeUnknown());
        }
    }

    // Someone else's comment with the same text, made meanwhile, is not ours.
    void aLostCommentIsNeverSomeoneElses()
    {
        SiteFixture fixture;
        const QString issue = QStringLiteral("ORB-15");
        QJsonObject colleague = fixture.site.comments(issue).first().toObject();
        colleague["id"] = QStringLiteral("99999");
        colleague["author"] = QJsonObject {{"accountId", "someone-else"}, {"displayName", "Someone Else"}};
        colleague["created"] = QDateTime::currentDateTimeUtc().toString("yyyy-MM-ddTHH:mm:ss.zzz+0000");
        fixture.answerPlatform("GET", QStringLiteral("issue/ORB-15/comment"), [colleague](const Request &) {
            return FakeJiraServer::Response::json(QJsonObject {
                {"startAt", 0}, {"maxResults", 50}, {"total", 1}, {"comments", QJsonArray {colleague}}});
        });
        fixture.server.injectFault("POST",
                                   fixture.site.platformPattern(QStringLiteral("issue/ORB-15/comment")),
                                   {.connection = FakeJiraServer::Connection::DropBeforeActing});
        CommentService service(fixture.client);

        const auto outcome =
            run(service.addComment(issue, paragraph(QStringLiteral("Looks good to me.")), {}));

        QVERIFY(outcome.apiError());
        QVERIFY(outcome.apiError()->isOutcomeUnknown());
    }

private:
    static QJsonObject paragraphBody(const QString &text)
    {
        return QJsonObject {{"body", paragraph(text).toJson()}};
    }
};

QTEST_GUILESS_MAIN(CommentServiceTest)
#include "tst_CommentService.moc"
