/*
 * Checks the field service against a fake Jira site, chiefly when it sends a request and when it
 * answers from one of its two caches: the list of fields, and the create metadata for a project
 * and issue type. Most tests call the service several times and then count the requests the server
 * received. The paging tests script the pages and compare the offsets asked for. The last tests
 * check that reset empties both caches and that an answer still on its way then does not fill them
 * again.
 */
#include "FieldService.h"
#include "ServiceTestSupport.h"

#include <QJsonArray>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;
using Request = FakeJiraServer::Request;
using Response = FakeJiraServer::Response;

namespace {

// The id follows from the number, so metaField(1, "First") and metaField(1, "Second") are the same
// field, f1, under two names. Without a name it gets one from the number, since a field without a
// name does not decode.
QJsonObject metaField(int number, const QString &name = {})
{
    return {{"required", false},
            {"name", name.isEmpty() ? QStringLiteral("Field %1").arg(number) : name},
            {"fieldId", QStringLiteral("f%1").arg(number)}};
}

QJsonObject fieldDefinition(const QString &id)
{
    return {{"id", id}, {"name", id}, {"custom", false}};
}

QStringList idsOf(const QList<JiraField> &fields)
{
    QStringList ids;
    for (const JiraField &field : fields)
        ids.append(field.id);
    return ids;
}

} // namespace

class FieldServiceTest : public QObject
{
    Q_OBJECT

private slots:
    // Asked again without forcing, the cached list comes back without a request or a log line,
    // an empty list too.
    void fieldDefinitionsAreCached_data()
    {
        // The empty list is a row of its own because a cache that took "empty" for "not loaded"
        // would send a second request.
        QTest::addColumn<QJsonArray>("definitions");
        QTest::newRow("some") << QJsonArray {fieldDefinition("summary"),
                                             fieldDefinition("customfield_10016")};
        QTest::newRow("none") << QJsonArray {};
    }

    void fieldDefinitionsAreCached()
    {
        QFETCH(QJsonArray, definitions);
        SiteFixture fixture;
        fixture.answerPlatform("GET", QStringLiteral("field"),
                               [definitions](const Request &) { return Response::json(definitions); });
        FieldService service(fixture.client);

        const auto first = run(service.fetchFields(false));
        // Started after the first call, so it hears only the two calls that should come from the
        // cache and be silent.
        LogCapture log(QStringLiteral("com.quillmere.field-service"));
        const auto second = run(service.fetchFields(false));
        const auto third = run(service.fetchFields(false)); // handing out the cache keeps it

        QVERIFY(first.value && second.value && third.value);
        QCOMPARE(idsOf(*second.value), idsOf(*first.value));
        QCOMPARE(idsOf(*third.value), idsOf(*first.value));
        QCOMPARE(first.value->size(), definitions.size());
        // Three calls, one request.
        QCOMPARE(fixture.platformRequests("GET", QStringLiteral("field")).size(), 1);
        QVERIFY(log.lines.isEmpty());
    }

    void forcingRefreshReplacesTheCacheOnlyOnSuccess()
    {
        SiteFixture fixture;
        QJsonArray definitions {fieldDefinition("summary")};
        // The handler holds the list by reference, so the append further down changes what the
        // server answers next.
        fixture.answerPlatform("GET", QStringLiteral("field"),
                               [&definitions](const Request &) { return Response::json(definitions); });
        FieldService service(fixture.client);
        run(service.fetchFields(false));

        definitions.append(fieldDefinition("labels"));
        const auto refreshed = run(service.fetchFields(true));
        // From here on the request fails. The forced refresh reports the error, and the call after
        // it still gets both fields, so a failed refresh does not clear the cache.
        fixture.failPlatform("GET", QStringLiteral("field"), 400);
        const auto failed = run(service.fetchFields(true));
        const auto cached = run(service.fetchFields(false));

        QVERIFY(refreshed.value);
        QCOMPARE(idsOf(*refreshed.value), QStringList({"summary", "labels"}));
        QVERIFY(failed.apiError());
        QCOMPARE(failed.apiError()->kind(), APIError::Kind::HttpError);
        QVERIFY(cached.value);
        QCOMPARE(idsOf(*cached.value), QStringList({"summary", "labels"}));
        // The first load, the refresh and the failed refresh; the last call sent nothing.
        QCOMPARE(fixture.platformRequests("GET", QStringLiteral("field")).size(), 3);
    }

    void sampleSiteFieldsInTheServersOrder()
    {
        SiteFixture fixture;
        FieldService service(fixture.client);

        const auto outcome = run(service.fetchFields(false));

        QVERIFY(outcome.value);
        // The site's first field comes first here too, which shows that the service does not sort
        // the list.
        QCOMPARE(outcome.value->first().id, QStringLiteral("issuekey"));
        QVERIFY(idsOf(*outcome.value).contains("customfield_10045"));
    }

    void createMetadataOfTheSampleSiteIsCachedByProjectAndType()
    {
        SiteFixture fixture;
        FieldService service(fixture.client);

        const auto first = run(service.fetchCreateMeta(QStringLiteral("ORB"), QStringLiteral("10001")));
        LogCapture log(QStringLiteral("com.quillmere.field-service"));
        const auto second = run(service.fetchCreateMeta(QStringLiteral("ORB"), QStringLiteral("10001")));

        QVERIFY(first.value && second.value);
        QCOMPARE(first.value->fields.size(), 24);
        QCOMPARE(first.value->total, 24);
        // The result is joined from pages, so a page size and offset would describe just one of
        // them; both are left unset.
        QVERIFY(!first.value->maxResults && !first.value->startAt);
        QVERIFY(first.value->fields.value("summary").required);
        QVERIFY(second.value);
        QCOMPARE(second.value->fields.size(), 24);
        const auto requests =
            fixture.platformRequests("GET", QStringLiteral("issue/createmeta/ORB/issuetypes/10001"));
        QCOMPARE(requests.size(), 1);
        // There is no cap on the page size here, and the total of 24 is reached with the first
        // page of up to 100.
        QCOMPARE(requests.first().query,
                 (QList<QPair<QString, QString>> {{"startAt", "0"}, {"maxResults", "100"}}));
        // The capture began after the first call, so this line comes from the second one. It also
        // shows the cache key: project and issue type joined by a colon.
        QCOMPARE(log.lines, QStringList({"debug: Using cached create metadata for ORB:10001"}));
    }

    // The next page starts after the entries received; a total ends it, or without one a short
    // page; a page bringing nothing new ends it too, and no call asks for more than 100 pages.
    void createMetadataPaging_data()
    {
        QTest::addColumn<QList<PageScript>>("pages");
        QTest::addColumn<QStringList>("offsets");
        QTest::addColumn<int>("fields");
        QTest::newRow("total in full pages") << QList<PageScript> {{100, 250}, {100, 250}, {50, 250}}
                                             << QStringList({"0", "100", "200"}) << 250;
        // Without a total, 40 entries where 100 were asked for mean that this was the last page.
        QTest::newRow("no total, then a short page")
            << QList<PageScript> {{100, {}}, {40, {}}} << QStringList({"0", "100"}) << 140;
        // A full page without a total may have another after it, so one more request is needed to
        // find out, and its empty page ends the loop.
        QTest::newRow("no total, a full page, then an empty one")
            << QList<PageScript> {{100, {}}, {0, {}}} << QStringList({"0", "100"}) << 100;
        QList<PageScript> halves;
        QStringList halfOffsets;
        // Ten pages of 50 with offsets from 0 to 450. Each is shorter than the 100 asked for, but
        // the total of 500 is known, so a short page does not end the loop here.
        for (int offset = 0; offset < 500; offset += 50) {
            halves.append(PageScript {50, 500});
            halfOffsets.append(QString::number(offset));
        }
        QTest::newRow("pages shorter than asked") << halves << halfOffsets << 500;
        // After the second page 200 entries are in and the total has dropped to 150: the loop
        // stops there and keeps all 200.
        QTest::newRow("shrinking total")
            << QList<PageScript> {{100, 300}, {100, 150}} << QStringList({"0", "100"}) << 200;
        QTest::newRow("nothing") << QList<PageScript> {{0, 0}} << QStringList({"0"}) << 0;
        // The second page is full but repeats the first, so no field is added and the loop ends
        // with 100.
        QTest::newRow("offset ignored")
            << QList<PageScript> {{100, {}, true}, {100, {}, true}} << QStringList({"0", "100"}) << 100;
        QList<PageScript> endless;
        QStringList endlessOffsets;
        // One page more is scripted than offsets are expected. The requests stop at offset 9900
        // with 100 × 100 = 10000 fields, which shows that the limit is the service's own and not
        // the end of the script.
        for (int page = 0; page < 101; ++page) {
            endless.append(PageScript {100, {}});
            if (page < 100)
                endlessOffsets.append(QString::number(page * 100));
        }
        QTest::newRow("never a short page") << endless << endlessOffsets << 10000;
    }

    void createMetadataPaging()
    {
        QFETCH(QList<PageScript>, pages);
        QFETCH(QStringList, offsets);
        QFETCH(int, fields);
        SiteFixture fixture;
        fixture.answerPlatform(
            "GET", QStringLiteral("issue/createmeta/K/issuetypes/1"),
            scriptedPages(pages, QStringLiteral("fields"), [](int number) { return metaField(number); }));
        FieldService service(fixture.client);

        const auto outcome = run(service.fetchCreateMeta(QStringLiteral("K"), QStringLiteral("1")));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->fields.size(), fields);
        // The total is that of the fields gathered and not the one reported: in the "shrinking
        // total" row it is 200, although the last page said 150.
        QCOMPARE(outcome.value->total, fields);
        QCOMPARE(
            queryValues(fixture.platformRequests("GET", QStringLiteral("issue/createmeta/K/issuetypes/1")),
                        "startAt"),
            offsets);
    }

    void aLaterPageWinsForTheSameField()
    {
        SiteFixture fixture;
        int served = 0;
        fixture.answerPlatform(
            "GET", QStringLiteral("issue/createmeta/K/issuetypes/1"), [&](const Request &) {
                // The first request gets f1 and f2, later ones f1 again and f3. The total of 4
                // counts entries received, repeats included, so two pages of two end the paging
                // although only three different fields came.
                const QJsonArray fields = served++ == 0 ? QJsonArray {metaField(1, "First"), metaField(2)}
                                                        : QJsonArray {metaField(1, "Second"), metaField(3)};
                return Response::json(QJsonObject {{"total", 4}, {"fields", fields}});
            });
        FieldService service(fixture.client);

        const auto outcome = run(service.fetchCreateMeta(QStringLiteral("K"), QStringLiteral("1")));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->fields.size(), 3);
        QCOMPARE(outcome.value->fields.value("f1").name, QStringLiteral("Second"));
    }

    void aFailedPageCachesNothing()
    {
        SiteFixture fixture;
        fixture.answerPlatform(
            "GET", QStringLiteral("issue/createmeta/K/issuetypes/1"), [](const Request &request) {
                // Pages at 0 and 100 succeed and the third fails, so the service already holds 200
                // fields when the error comes.
                if (request.queryValue("startAt") == QLatin1String("200"))
                    return Response::jiraError(400, {"The issue type is gone."});
                // A new script for each request, so both good pages use its single entry. Their
                // fields still differ, as the numbers follow the offset asked for; otherwise the
                // paging would end before 200.
                return scriptedPages({{100, 300}}, QStringLiteral("fields"),
                                     [](int number) { return metaField(number); })(request);
            });
        FieldService service(fixture.client);

        const auto failed = run(service.fetchCreateMeta(QStringLiteral("K"), QStringLiteral("1")));
        // Forgets the first call's requests, so the offsets compared below belong to the second
        // call alone. That it starts at 0 again shows that the 200 fields were not kept for it.
        fixture.server.clearReceivedRequests();
        run(service.fetchCreateMeta(QStringLiteral("K"), QStringLiteral("1")));

        QVERIFY(failed.apiError());
        QCOMPARE(failed.apiError()->userMessage(), QStringLiteral("HTTP 400: The issue type is gone."));
        QCOMPARE(
            queryValues(fixture.platformRequests("GET", QStringLiteral("issue/createmeta/K/issuetypes/1")),
                        "startAt"),
            QStringList({"0", "100", "200"}));
    }

    // Signing out or choosing another site: the next site's fields are its own.
    void resetEmptiesBothCaches()
    {
        SiteFixture fixture;
        FieldService service(fixture.client);
        run(service.fetchFields(false));
        run(service.fetchCreateMeta(QStringLiteral("ORB"), QStringLiteral("10001")));

        // Both caches were filled just before, so without the reset the two calls after it would
        // send nothing, and the counts below would be 1 and not 2.
        service.reset();
        run(service.fetchFields(false));
        run(service.fetchCreateMeta(QStringLiteral("ORB"), QStringLiteral("10001")));

        QCOMPARE(fixture.platformRequests("GET", QStringLiteral("field")).size(), 2);
        QCOMPARE(
            fixture.platformRequests("GET", QStringLiteral("issue/createmeta/ORB/issuetypes/10001")).size(),
            2);
    }

    void anAnswerArrivingAfterResetIsNotCached()
    {
        SiteFixture fixture;
        // The delays keep both answers on their way until after the reset; an answer that came
        // sooner would make this the same case as the test above.
        fixture.server.injectFault("GET", fixture.site.platformPattern(QStringLiteral("field")),
                                   {.delay = std::chrono::milliseconds(30)});
        fixture.server.injectFault(
            "GET", fixture.site.platformPattern(QStringLiteral("issue/createmeta/ORB/issuetypes/10001")),
            {.delay = std::chrono::milliseconds(30)});
        FieldService service(fixture.client);
        // Starts both calls without waiting for them, unlike run, so that the reset can come in
        // between.
        auto fields = capture(service.fetchFields(false));
        auto meta = capture(service.fetchCreateMeta(QStringLiteral("ORB"), QStringLiteral("10001")));

        service.reset();
        // The callers that were waiting still get their values; the reset only keeps these answers
        // out of the caches.
        QVERIFY(QCoro::waitFor(std::move(fields)).value);
        QVERIFY(QCoro::waitFor(std::move(meta)).value);
        run(service.fetchFields(false));
        run(service.fetchCreateMeta(QStringLiteral("ORB"), QStringLiteral("10001")));

        // The second request shows that the late answer was not stored: had it been, the calls
        // after the reset would have been served from the cache.
        QCOMPARE(fixture.platformRequests("GET", QStringLiteral("field")).size(), 2);
        QCOMPARE(
            fixture.platformRequests("GET", QStringLiteral("issue/createmeta/ORB/issuetypes/10001")).size(),
            2);
    }
};

QTEST_GUILESS_MAIN(FieldServiceTest)
#include "tst_FieldService.moc"
