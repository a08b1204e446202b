/*
 * Runs the comment service against a fake Jira site and checks three things: what the caller gets,
 * which requests reached the server and which comments the site holds afterwards. The reading
 * tests follow the startAt offsets through scripted pages. The posting tests drop the connection
 * or fail the reads through injected faults, then check whether the post was sent again, found by
 * its marker or kept as unanswered. Every test builds its own fixture and then a service on that
 * fixture's client, so faults, requests and unanswered posts do not carry over from one data row
 * to the next.
 */
#include "CommentService.h"
#include "ServiceTestSupport.h"
#include "UnsettledWriteError.h"
#include "WriteMarker.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;
using Request = FakeJiraServer::Request;

// QTest finds the type of a data column through Qt's meta type system, and two tests have a column
// of this type. The macro specialises a template of Qt's, so it stands outside the anonymous
// namespace.
Q_DECLARE_METATYPE(FakeJiraServer::Connection)

namespace {

// The smallest comment the paging tests need: commentJson(7) has the id "7" and a document with
// the text "Note". The id comes from the number alone, so a page that repeats a number repeats a
// comment, which the rows about duplicates rely on.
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

// Takes the document's type and version from commentJson and replaces its content, so "Note" does
// not survive. It then goes through the JSON decoder, so a test posts a document built the same
// way as one that was read.
ADFDocument paragraph(const QString &text)
{
    QJsonObject document = commentJson(0)["body"].toObject();
    document["content"] = QJsonArray {QJsonObject {
        {"type", "paragraph"}, {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", text}}}}}};
    return JsonReader(document).decode<ADFDocument>();
}

// Keeps order and duplicates, so comparing two of these lists also checks the order in which pages
// were joined.
QStringList idsOf(const QList<JiraComment> &comments)
{
    QStringList ids;
    for (const JiraComment &comment : comments)
        ids.append(comment.id);
    return ids;
}

// Faults injected straight into the server need the full platform pattern, whereas the fixture's
// own helpers, such as answerPlatform and platformRequests, take the bare issue path.
QString commentsPattern(const SiteFixture &fixture, const QString &issueKey)
{
    return fixture.site.platformPattern(QStringLiteral("issue/%1/comment").arg(issueKey));
}

} // namespace

// QtTest runs the private slots as tests, and a slot named like another with _data added fills
// that one's table first. The two names must therefore change together, and a helper must stay out
// of the slots section or it would be run as a test.
class CommentServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void commentsOfAnIssueArePagedWithTheirRenderedBodies()
    {
        SiteFixture fixture;
        // The service asks for 50 at a time and gets at most 5, so the 12 comments come as 5, 5
        // and 2. The next offset has to follow from what arrived: 0, 5, 10. Steps of 50 would lose
        // the comments after the fifth.
        fixture.site.setMaxPageSize(5);
        CommentService service(fixture.client);

        const auto outcome = run(service.fetchComments(QStringLiteral("ORB-4")));

        QVERIFY(outcome.value);
        // The expected ids are read from the site itself in its own order, so the comparison fails
        // on a missing, repeated or reordered comment.
        QStringList expected;
        for (const QJsonValue &comment : fixture.site.comments(QStringLiteral("ORB-4")))
            expected.append(comment["id"].toString());
        QCOMPARE(idsOf(*outcome.value), expected);
        QCOMPARE(outcome.value->size(), 12);
        QVERIFY(outcome.value->first().renderedBody);
        const auto requests = fixture.platformRequests("GET", QStringLiteral("issue/ORB-4/comment"));
        QCOMPARE(queryValues(requests, "startAt"), QStringList({"0", "5", "10"}));
        // The query is compared as an ordered list of pairs, so the order of the parameters counts
        // as well as their values.
        QCOMPARE(requests.first().query,
                 (QList<QPair<QString, QString>> {
                     {"startAt", "0"}, {"maxResults", "50"}, {"expand", "renderedBody"}}));
    }

    // In a PageScript the first number is how many entries the page brings and the second is the
    // total it reports. The third, where given, makes the page ignore the offset asked for, and
    // the fourth is how many entries it repeats from the page before.
    void pagingLoop_data()
    {
        QTest::addColumn<QList<PageScript>>("pages");
        QTest::addColumn<QStringList>("offsets");
        QTest::addColumn<int>("gathered");
        QTest::newRow("no comments") << QList<PageScript> {{0, 0}} << QStringList({"0"}) << 0;
        // 50 + 50 + 20 reaches the reported 120, so there is no fourth request at offset 120.
        QTest::newRow("full pages") << QList<PageScript> {{50, 120}, {50, 120}, {20, 120}}
                                    << QStringList({"0", "50", "100"}) << 120;
        // The offsets move by the 20 received and not by the 50 asked for. A page shorter than
        // asked is not taken for the last one while the total of 45 is not reached.
        QTest::newRow("pages capped at 20")
            << QList<PageScript> {{20, 45}, {20, 45}, {5, 45}} << QStringList({"0", "20", "40"}) << 45;
        // After 50 of 60 the next page is empty. Going by the total alone would ask at offset 50
        // for ever, so an empty page has to end the loop; the 50 already read are kept.
        QTest::newRow("empty page below the total")
            << QList<PageScript> {{50, 60}, {0, 60}} << QStringList({"0", "50"}) << 50;
        // The newest total counts: after the second page 100 entries are in and the total is now
        // 90, so the loop stops instead of going on towards 200. What was read beyond the new
        // total is not cut off.
        QTest::newRow("shrinking total")
            << QList<PageScript> {{50, 200}, {50, 90}} << QStringList({"0", "50"}) << 100;
        // The second page brings the same 50 ids again. Nothing on it is new, so the loop ends
        // there, far below the total of 500, and the repeated entries are dropped.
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
        // As many distinct ids as comments means none was kept twice. In the last row 50 comments
        // and then 49 new ones make 99.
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
        // The first page reports 80 and brings 50, which forces a second request at offset 50, and
        // that one is refused. The caller must get the error without the 50 comments, since a
        // partial list would look like a complete one.
        fixture.answerPlatform("GET", QStringLiteral("issue/K-1/comment"), [](const Request &request) {
            if (request.queryValue("startAt") != QLatin1String("0"))
                return FakeJiraServer::Response::jiraError(403, {"You cannot see this issue any more."});
            // The script is built anew inside the handler, so it is at its first page whenever it
            // is used. That is enough here, because only the request at offset 0 gets this far.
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
        // Has to exist before the post, because it collects the lines logged while it is alive.
        LogCapture log(QStringLiteral("com.quillmere.comment-service"));

        const auto outcome = run(service.addComment(QStringLiteral("ORB-7"),
                                                    paragraph(QStringLiteral("Shipped <b>today</b>")), {}));

        QVERIFY(outcome.value);
        const auto requests = fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/comment"));
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().query.isEmpty());
        const QJsonObject body = requests.first().json().toObject();
        // QJsonObject returns its keys sorted, so this does not depend on the order of writing; it
        // does rule out any further key in the posted body.
        QCOMPARE(body.keys(), QStringList({"body", "properties"}));
        // The text has angle brackets to show that they go out as plain document text, neither
        // escaped nor turned into formatting.
        QCOMPARE(body["body"], paragraphBody(QStringLiteral("Shipped <b>today</b>"))["body"]);
        // The marker the post carries, to know it by when its answer is lost.
        const QJsonArray properties = body["properties"].toArray();
        QCOMPARE(properties.size(), 1);
        QCOMPARE(properties[0]["key"].toString(), WriteMarker::propertyKey);
        QVERIFY(!properties[0]["value"]["id"].toString().isEmpty());
        QCOMPARE(fixture.site.comments(QStringLiteral("ORB-7")).last()["id"].toString(), outcome.value->id);
        QVERIFY(log.lines.contains(QStringLiteral("info: Added comment %1 to ORB-7").arg(outcome.value->id)));
    }

    // A comment whose first try may have arrived is not posted twice; a 429 was not taken.
    void aCommentIsSentAgainOnlyAfterRateLimiting_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("sends");
        QTest::addColumn<int>("comments");
        // The fault answers in place of the site, so a 503 leaves one request and no comment. With
        // 429 the first request is refused and the second gets through, which makes two sends and
        // one comment.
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
        // The sample issue may already have comments, so only the difference is compared.
        const qsizetype before = fixture.site.comments(QStringLiteral("ORB-7")).size();
        CommentService service(fixture.client);

        // The outcome is not looked at: this test is about how often the post went out and how
        // many comments it made.
        run(service.addComment(QStringLiteral("ORB-7"), paragraph(QStringLiteral("Once")), {}));

        QCOMPARE(fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/comment")).size(), sends);
        QCOMPARE(fixture.site.comments(QStringLiteral("ORB-7")).size() - before, comments);
    }

    // The connection drops after the post went out: it is not posted again, and only the
    // comment that carries the post's marker counts as the one it made. ORB-15 already has the
    // signed-in user's "Looks good to me." from weeks ago; the same text may also have been
    // posted from elsewhere a moment before, by the same user, unknown to this view.
    void aCommentWhoseAnswerIsLost_data()
    {
        QTest::addColumn<FakeJiraServer::Connection>("connection");
        QTest::addColumn<bool>("postedElsewhereJustBefore");
        using C = FakeJiraServer::Connection;
        // ActThenDrop lets the site make the comment and then closes the connection;
        // DropBeforeActing closes it with nothing made. The client sees a lost answer in both
        // cases and can tell them apart only by reading the comments.
        QTest::newRow("posted") << C::ActThenDrop << false;
        QTest::newRow("not posted") << C::DropBeforeActing << false;
        QTest::newRow("posted, after the same text elsewhere") << C::ActThenDrop << true;
        QTest::newRow("not posted, after the same text elsewhere") << C::DropBeforeActing << true;
    }

    void aCommentWhoseAnswerIsLost()
    {
        QFETCH(FakeJiraServer::Connection, connection);
        QFETCH(bool, postedElsewhereJustBefore);
        SiteFixture fixture;
        const QString issue = QStringLiteral("ORB-15");
        const ADFDocument text = paragraph(QStringLiteral("Looks good to me."));
        CommentService service(fixture.client);
        // Stands for the view that loaded the comments before the user wrote one. The ids it shows
        // are passed to addComment as already known.
        const auto shown = run(service.fetchComments(issue));
        QVERIFY(shown.value);
        const QStringList shownIds = idsOf(*shown.value);
        const QSet<QString> known(shownIds.cbegin(), shownIds.cend());
        // This comment is made after the ids were collected, so it is not among the known ones,
        // and it has the same author and text. What is left to tell it from the lost post is the
        // marker.
        if (postedElsewhereJustBefore) {
            CommentService elsewhere(fixture.client);
            QVERIFY(run(elsewhere.addComment(issue, text, {})).value);
        }
        const qsizetype before = fixture.site.comments(issue).size();
        // Injected only now, because the post from elsewhere would otherwise have met the fault
        // meant for the post under test.
        fixture.server.injectFault("POST", commentsPattern(fixture, issue), {.connection = connection});

        const auto outcome = run(service.addComment(issue, text, known));

        const bool posted = connection == FakeJiraServer::Connection::ActThenDrop;
        QCOMPARE(fixture.site.comments(issue).size() - before, posted ? 1 : 0);
        // When the comment was made, the lost answer is made good: the caller gets the comment as
        // if the post had been answered, and nothing stays open for the issue.
        if (posted) {
            QVERIFY(outcome.value);
            QCOMPARE(outcome.value->id, fixture.site.comments(issue).last()["id"].toString());
            QVERIFY(!service.hasUnansweredComment(issue));
        } else {
            // Not finding the marker does not prove that the post failed, so the outcome is
            // reported as unknown and the service goes on holding the comment.
            const std::optional<APIError> error = outcome.apiError();
            QVERIFY(error);
            QVERIFY(error->isOutcomeUnknown());
            QVERIFY(service.hasUnansweredComment(issue));
        }
    }

    // A post acted on but unanswered, while the comments cannot be read (503 four times): the
    // outcome stays unknown, and the service keeps it. The next post of the same text looks
    // again first; it sends nothing while the comments still cannot be read, and is the earlier
    // post once they show it arrived. Sent with the next comment after it, only that one goes
    // then, and the earlier comment is handed over.
    void anUnansweredCommentIsSettledBeforeTheNextPost_data()
    {
        QTest::addColumn<FakeJiraServer::Connection>("connection");
        QTest::addColumn<bool>("lookupFailsAgain"); // on the next post
        QTest::addColumn<QString>("typedOn"); // the next comment after the text, when not empty
        QTest::addColumn<int>("posts"); // reaching the server, after the next two presses
        QTest::addColumn<int>("comments"); // made
        using C = FakeJiraServer::Connection;
        const QString next = QStringLiteral("Ready for review");
        // The post arrived, so the next press finds it and returns it as its own result: one
        // request and one comment in all.
        QTest::newRow("made") << C::ActThenDrop << false << QString() << 1 << 1;
        // The first request made nothing, so the next press sends the text again: two requests,
        // one comment.
        QTest::newRow("not made") << C::DropBeforeActing << false << QString() << 2 << 1;
        QTest::newRow("made, the look fails again") << C::ActThenDrop << true << QString() << 1 << 1;
        QTest::newRow("not made, the look fails again") << C::DropBeforeActing << true << QString() << 2 << 1;
        // The first text is already on the site, so only "Ready for review" goes out: two requests
        // and two comments.
        QTest::newRow("made, typed on") << C::ActThenDrop << false << next << 2 << 2;
        // Nothing was made, so the whole text, old and new paragraphs together, goes out as a
        // single comment: two requests, one comment.
        QTest::newRow("not made, typed on") << C::DropBeforeActing << false << next << 2 << 1;
        // The press whose look fails sends nothing, so the counts are the same as without it: 2
        // and 2.
        QTest::newRow("made, typed on, the look fails again") << C::ActThenDrop << true << next << 2 << 2;
    }

    void anUnansweredCommentIsSettledBeforeTheNextPost()
    {
        QFETCH(FakeJiraServer::Connection, connection);
        QFETCH(bool, lookupFailsAgain);
        QFETCH(QString, typedOn);
        QFETCH(int, posts);
        QFETCH(int, comments);
        SiteFixture fixture;
        const QString issue = QStringLiteral("ORB-7");
        const ADFDocument text = paragraph(QStringLiteral("Deployed to staging"));
        ADFDocument sentNext = text;
        // The new paragraph is put after the old ones, so the next document begins with exactly
        // the unanswered one. That is what allows the service to send just the rest.
        if (!typedOn.isEmpty())
            sentNext.content += paragraph(typedOn).content;
        const QString readComments = fixture.site.platformPattern(QStringLiteral("issue/ORB-7/comment"));
        const qsizetype before = fixture.site.comments(issue).size();
        CommentService service(fixture.client);
        fixture.server.injectFault("POST", commentsPattern(fixture, issue), {.connection = connection});
        // The count matters: the faults must outlast the look that follows the lost post, or it
        // would be settled at once, and must be used up before a later press is to succeed.
        fixture.server.injectFault("GET", readComments, {.status = 503}, 4);

        const auto first = run(service.addComment(issue, text, {}));
        QVERIFY(first.apiError() && first.apiError()->isOutcomeUnknown());
        QCOMPARE(fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/comment")).size(), 1);

        // Four more failures for the look that this press begins with. The press ends in an
        // UnsettledWriteError, not an APIError, and the count of one POST shows that the user's
        // text was held back.
        if (lookupFailsAgain) {
            fixture.server.injectFault("GET", readComments, {.status = 503}, 4);
            const auto unsettled = run(service.addComment(issue, sentNext, {}));
            const std::optional<UnsettledWriteError> error = unsettled.errorOf<UnsettledWriteError>();
            QVERIFY(error);
            QVERIFY(error->userMessage().contains("Nothing was sent"));
            QCOMPARE(fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/comment")).size(), 1);
            QVERIFY(service.hasUnansweredComment(issue));
        }
        // Created after the presses that had to fail, so it counts only what the last one settles.
        QSignalSpy settled(&service, &CommentService::unansweredPostSettled);
        const auto next = run(service.addComment(issue, sentNext, {}));

        QVERIFY(next.value);
        QCOMPARE(next.value->id, fixture.site.comments(issue).last()["id"].toString());
        QCOMPARE(fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/comment")).size(), posts);
        QCOMPARE(fixture.site.comments(issue).size() - before, comments);
        QVERIFY(!service.hasUnansweredComment(issue));
        // Read once into a local, since taking the comments is a handover, and both branches below
        // need the result.
        const QList<JiraComment> earlier = service.takeEarlierComments(issue);
        // The earlier post, made, is told as a later look tells it.
        QCOMPARE(settled.count(), comments == 2 ? 1 : 0);
        // Two comments occur only in the rows where the first text was made and more was typed on.
        // In the others the earlier post either is the returned comment or was not made, so there
        // is nothing to announce or hand over.
        if (comments == 2) {
            // The signal carries the issue key, the document, whether the post was made, and a
            // text with the reason.
            QCOMPARE(settled.first().at(1).value<ADFDocument>(), text);
            QVERIFY(settled.first().at(2).toBool());
            QCOMPARE(next.value->body->plainText(), typedOn);
            QCOMPARE(earlier.size(), 1);
            // The comments are in order of creation, so the index "before" is the first one this
            // test added, which is the earlier post.
            QCOMPARE(earlier.first().id, fixture.site.comments(issue).at(before)["id"].toString());
        } else {
            QCOMPARE(next.value->body->plainText(), sentNext.plainText());
            QVERIFY(earlier.isEmpty());
        }
    }

    void anUnansweredCommentIsSettledOnceJiraAnswersAgain_data()
    {
        QTest::addColumn<FakeJiraServer::Connection>("connection");
        using C = FakeJiraServer::Connection;
        QTest::newRow("made") << C::ActThenDrop;
        QTest::newRow("not made") << C::DropBeforeActing;
    }

    // A post unanswered while the comments cannot be read (503 four times), and nothing posted
    // after it: once the comments read again, the post is settled by itself. Made, its comment is
    // handed over; not made, waiting for it to quit ends while it is still held, and the reason
    // says Jira did not make it. Nothing is posted again either way.
    void anUnansweredCommentIsSettledOnceJiraAnswersAgain()
    {
        QFETCH(FakeJiraServer::Connection, connection);
        SiteFixture fixture;
        const QString issue = QStringLiteral("ORB-7");
        const ADFDocument text = paragraph(QStringLiteral("Deployed to staging"));
        CommentService service(fixture.client);
        fixture.server.injectFault("POST", commentsPattern(fixture, issue), {.connection = connection});
        fixture.server.injectFault("GET", fixture.site.platformPattern(QStringLiteral("issue/ORB-7/comment")),
                                   {.status = 503}, 4);
        // Connected before the post, because settling happens by itself and may come at any time
        // after it.
        QSignalSpy settled(&service, &CommentService::unansweredPostSettled);
        QList<int> heldWhenNotMade;
        // The count is taken inside the signal, as it is back to 0 when the test looks later. The
        // expected list of a single 1 shows that the signal came once and that the change was
        // still counted then.
        connect(&fixture.client, &JiraAPIClient::changeNotMade, this,
                [&] { heldWhenNotMade.append(fixture.client.changesInFlight()); });

        const auto first = run(service.addComment(issue, text, {}));
        QVERIFY(first.apiError() && first.apiError()->isOutcomeUnknown());
        QVERIFY(service.hasUnansweredComment(issue));

        // Runs the event loop, which the service needs to look again on its own, and goes on as
        // soon as the signal is there. The 30 seconds are only the upper limit.
        QTRY_COMPARE_WITH_TIMEOUT(settled.count(), 1, 30000);
        const bool made = connection == FakeJiraServer::Connection::ActThenDrop;
        QCOMPARE(settled.first().at(0).toString(), issue);
        QCOMPARE(settled.first().at(2).toBool(), made);
        QVERIFY(!service.hasUnansweredComment(issue));
        QCOMPARE(fixture.client.changesInFlight(), 0);
        QCOMPARE(fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/comment")).size(), 1);
        const QList<JiraComment> earlier = service.takeEarlierComments(issue);
        if (made) {
            QCOMPARE(earlier.size(), 1);
            QCOMPARE(earlier.first().id, fixture.site.comments(issue).last()["id"].toString());
            QVERIFY(heldWhenNotMade.isEmpty());
        } else {
            QVERIFY(earlier.isEmpty());
            QVERIFY2(settled.first().at(3).toString().endsWith("Jira did not make the change; try again."),
                     qPrintable(settled.first().at(3).toString()));
            QCOMPARE(heldWhenNotMade, QList<int> {1});
        }
    }

    // Someone else's comment with the same text, made meanwhile, is not ours.
    void aLostCommentIsNeverSomeoneElses()
    {
        SiteFixture fixture;
        const QString issue = QStringLiteral("ORB-15");
        // Starts from a comment the issue already has and changes id, author and time. With the
        // current time, its age cannot be what rules it out.
        QJsonObject colleague = fixture.site.comments(issue).first().toObject();
        colleague["id"] = QStringLiteral("99999");
        colleague["author"] = QJsonObject {{"accountId", "someone-else"}, {"displayName", "Someone Else"}};
        colleague["created"] = QDateTime::currentDateTimeUtc().toString("yyyy-MM-ddTHH:mm:ss.zzz+0000");
        // Answers the service's look with the colleague's comment alone; the total of 1 ends the
        // paging after one page.
        fixture.answerPlatform("GET", QStringLiteral("issue/ORB-15/comment"), [colleague](const Request &) {
            return FakeJiraServer::Response::json(QJsonObject {
                {"startAt", 0}, {"maxResults", 50}, {"total", 1}, {"comments", QJsonArray {colleague}}});
        });
        fixture.server.injectFault("POST", commentsPattern(fixture, issue),
                                   {.connection = FakeJiraServer::Connection::DropBeforeActing});
        CommentService service(fixture.client);

        const auto outcome =
            run(service.addComment(issue, paragraph(QStringLiteral("Looks good to me.")), {}));

        // The one comment on show is not taken for the lost post, so there is no value, only an
        // error with an unknown outcome.
        const std::optional<APIError> error = outcome.apiError();
        QVERIFY(error);
        QVERIFY(error->isOutcomeUnknown());
    }

private:
    // Stands under "private:" and not among the slots, so QtTest does not run it. It encodes the
    // same document that the test posts, which keeps the expected body in step with paragraph().
    static QJsonObject paragraphBody(const QString &text)
    {
        return QJsonObject {{"body", paragraph(text).toJson()}};
    }
};

// Provides a core application without a GUI; its event loop is what the network requests and
// timers run on.
QTEST_GUILESS_MAIN(CommentServiceTest)
#include "tst_CommentService.moc"
