#include "BoardService.h"
#include "PageProgress.h"
#include "ServiceTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quillmere;
using namespace quillmere::test;
using Request = FakeJiraServer::Request;
using Response = FakeJiraServer::Response;

namespace {

QJsonArray issuesFrom(int first, int count)
{
    QJsonArray issues;
    for (int number = first; number < first + count; ++number)
        issues.append(issueJson(number));
    return issues;
}

QJsonObject searchPage(const QJsonArray &issues, const std::optional<QString> &token,
                       std::optional<bool> isLast = std::nullopt)
{
    QJsonObject page {{"issues", issues}};
    if (token)
        page.insert("nextPageToken", *token);
    if (isLast)
        page.insert("isLast", *isLast);
    return page;
}

} // namespace

class BoardIssuesTest : public QObject
{
    Q_OBJECT

private slots:
    // Pages answered from files are the pages the search answers, each written when first asked
    // for and read back as it was, whatever the site does after; a page not asked for before
    // is searched for.
    void pagesFromFilesAreWrittenOnceAndReadBack()
    {
        SiteFixture fixture;
        fixture.site.setMaxPageSize(15);
        QTemporaryDir files;
        fixture.site.servePagesFromFiles(files.path());
        BoardService service(fixture.client);
        const QString jql = QStringLiteral("status IN (10000,10001,10002,10006,10003,10004,10005)");

        const auto first = run(service.fetchBoardIssues(1, jql));
        QVERIFY(first.value);
        const QStringList keys = fixture.site.boardIssueKeys(1);
        QCOMPARE(keysOf(*first.value), keys);
        QCOMPARE(QDir(files.path()).entryList(QDir::Files).size(), 3);

        QJsonObject added = fixture.site.issue(QStringLiteral("ORB-15"));
        added.insert("key", "ORB-900");
        added.insert("id", "99900");
        fixture.site.addIssue(added);
        QVERIFY(fixture.site.boardIssueKeys(1).contains(QStringLiteral("ORB-900")));

        const auto again = run(service.fetchBoardIssues(1, jql));
        QVERIFY(again.value);
        QCOMPARE(keysOf(*again.value), keys);
        const auto backlog = run(service.fetchBoardIssues(1, QStringLiteral("status IN (10000)")));
        QVERIFY(backlog.value);
        QVERIFY(keysOf(*backlog.value).contains(QStringLiteral("ORB-900")));
    }

    void sampleBoardIssuesComeInBoardOrder()
    {
        SiteFixture fixture;
        fixture.site.setMaxPageSize(15);
        BoardService service(fixture.client);
        const QString jql = QStringLiteral("status IN (10000,10001,10002,10006,10003,10004,10005)");

        const auto outcome = run(service.fetchBoardIssues(1, jql));

        QVERIFY(outcome.value);
        QCOMPARE(keysOf(*outcome.value), fixture.site.boardIssueKeys(1));
        QCOMPARE(outcome.value->size(), 40);
        const auto requests = fixture.agileRequests("GET", QStringLiteral("board/1/issue"));
        // The pages after the first are asked for together and reach the server in any order.
        QStringList asked = queryValues(requests, "startAt");
        asked.sort();
        QCOMPARE(asked, QStringList({"0", "15", "30"}));
        for (const Request &request : requests) {
            QCOMPARE(request.query.size(), 3);
            QCOMPARE(request.queryValue("maxResults"), QStringLiteral("50"));
            QCOMPARE(request.queryValue("jql"), jql);
        }
    }

    void withoutJqlNoJqlIsSent()
    {
        SiteFixture fixture;
        BoardService service(fixture.client);

        const auto outcome = run(service.fetchBoardIssues(3));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->size(), 6);
        const auto requests = fixture.agileRequests("GET", QStringLiteral("board/3/issue"));
        QCOMPARE(requests.size(), 1);
        QVERIFY(!requests.first().hasQueryItem("jql"));
    }

    // The first page tells the total and the page size; the pages after it are asked for
    // together and taken in order; the latest total decides; a page that brings nothing new
    // ends the loop, and a short page has its gap asked for.
    void agilePagingLoop_data()
    {
        QTest::addColumn<QList<PageScript>>("pages");
        QTest::addColumn<QStringList>("offsets");
        QTest::addColumn<int>("gathered");
        QTest::newRow("full pages") << QList<PageScript> {{50, 120}, {50, 120}, {20, 120}}
                                    << QStringList({"0", "50", "100"}) << 120;
        QTest::newRow("short pages") << QList<PageScript> {{30, 70}, {30, 70}, {10, 70}}
                                     << QStringList({"0", "30", "60"}) << 70;
        QTest::newRow("empty board") << QList<PageScript> {{0, 0}} << QStringList({"0"}) << 0;
        // The page at 100 was asked for before the shrunken total came.
        QTest::newRow("shrinking total")
            << QList<PageScript> {{50, 120}, {30, 60}, {0, 60}} << QStringList({"0", "50", "100"}) << 80;
        QTest::newRow("empty page below the total")
            << QList<PageScript> {{50, 80}, {0, 80}} << QStringList({"0", "50"}) << 50;
        QTest::newRow("offset ignored")
            << QList<PageScript> {{50, 200, true}, {50, 200, true}, {50, 200, true}, {50, 200, true}}
            << QStringList({"0", "50", "100", "150"}) << 50;
        // An issue ranked away between the reads pulls the next page one place forward.
        QTest::newRow("an issue comes twice")
            << QList<PageScript> {{50, 100}, {50, 100, false, 1}} << QStringList({"0", "50"}) << 99;
        // A page that came short of the first page's size leaves a gap before the next one.
        QTest::newRow("a gap") << QList<PageScript> {{50, 150}, {40, 150}, {50, 150}, {50, 150}}
                               << QStringList({"0", "50", "100", "90"}) << 150;
    }

    void agilePagingLoop()
    {
        QFETCH(QList<PageScript>, pages);
        QFETCH(QStringList, offsets);
        QFETCH(int, gathered);
        SiteFixture fixture;
        // Pages asked for together may arrive in any order: each offset has its own page.
        QList<FakeJiraServer::Handler> handlers;
        for (const PageScript &page : pages)
            handlers.append(scriptedPages({page}, QStringLiteral("issues"),
                                          [](int number) { return issueJson(number); }));
        fixture.answerAgile("GET", QStringLiteral("board/9/issue"), [=](const Request &request) {
            const qsizetype index = offsets.indexOf(request.queryValue("startAt"));
            return index < 0 ? Response::jiraError(400, {"Not an offset of this script"})
                             : handlers.at(index)(request);
        });
        BoardService service(fixture.client);

        const auto outcome = run(service.fetchBoardIssues(9));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->size(), gathered);
        for (int i = 0; i < gathered; ++i)
            QCOMPARE(outcome.value->at(i).key, QStringLiteral("T-%1").arg(i));
        QStringList asked =
            queryValues(fixture.agileRequests("GET", QStringLiteral("board/9/issue")), "startAt");
        QStringList expected = offsets;
        asked.sort();
        expected.sort();
        QCOMPARE(asked, expected);
    }

    // Several pages are on their way at once, never more than the bound; the issues still come
    // in the board's order, each once, also when a page is refused with 429 and asked again.
    void pagesComeSeveralAtATime_data()
    {
        QTest::addColumn<bool>("rateLimited");
        QTest::newRow("all answered") << false;
        QTest::newRow("one page rate-limited") << true;
    }

    void pagesComeSeveralAtATime()
    {
        QFETCH(bool, rateLimited);
        SiteFixture fixture;
        fixture.site.setMaxPageSize(4);
        const QString pages = fixture.site.agilePattern(QStringLiteral("board/1/issue"));
        const std::chrono::milliseconds delay(150);
        if (rateLimited) {
            fixture.server.injectFault("GET", pages, {.delay = delay}, 3);
            fixture.server.injectFault("GET", pages, {.status = 429, .retryAfter = "1", .delay = delay});
        }
        fixture.server.injectFault("GET", pages, {.delay = delay}, 100);
        int open = 0;
        int mostOpen = 0;
        connect(&fixture.server, &FakeJiraServer::requestReceived, this,
                [&](const QByteArray &, const QString &) {
                    mostOpen = std::max(mostOpen, ++open);
                    // Closed a moment before the server answers: never counted open for too long.
                    QTimer::singleShot(delay, this, [&open] { --open; });
                });
        BoardService service(fixture.client);
        QList<PageProgress> progress;

        const auto outcome = run(service.fetchBoardIssues(
            1, std::nullopt, {}, {}, [&](const PageProgress &taken) { progress.append(taken); }));

        QVERIFY(outcome.value);
        QCOMPARE(keysOf(*outcome.value), fixture.site.boardIssueKeys(1));
        QVERIFY2(mostOpen > 1, "the pages came one after another");
        QVERIFY(mostOpen <= BoardService::issuePagesInFlight);
        QCOMPARE(fixture.agileRequests("GET", QStringLiteral("board/1/issue")).size(), rateLimited ? 11 : 10);
        QCOMPARE(fixture.retryWaits, rateLimited ? QList<double> {1.0} : QList<double> {});
        QCOMPARE(progress.size(), 10);
        for (int page = 0; page < 10; ++page)
            QCOMPARE(progress.at(page), (PageProgress {(page + 1) * 4, 40}));
    }

    // The board holds each person, status and issue type once, whatever the page it came on,
    // and none of what only the issue detail shows.
    void repeatedRecordsAreHeldOnce()
    {
        SiteFixture fixture;
        fixture.site.setMaxPageSize(15);
        BoardService service(fixture.client);

        const auto outcome = run(service.fetchBoardIssues(1));

        QVERIFY(outcome.value);
        QHash<QString, const QChar *> names; // a record's id → where its name's text is held
        const auto heldOnce = [&names](const QString &id, const QString &name) {
            const QChar *text = name.constData();
            return *names.insert(id, names.value(id, text)) == text;
        };
        int shared = 0;
        for (const JiraIssue &issue : *outcome.value) {
            const JiraIssueFields &fields = *issue.fields;
            QVERIFY(!fields.description && !fields.comment && !fields.worklog && !fields.reporter);
            if (fields.assignee)
                QVERIFY(heldOnce(QStringLiteral("user ") + fields.assignee->accountId,
                                 fields.assignee->displayName));
            QVERIFY(heldOnce(QStringLiteral("status ") + fields.status->id, fields.status->name));
            QVERIFY(heldOnce(QStringLiteral("type ") + fields.issuetype->id, fields.issuetype->name));
            for (auto it = fields.additionalFields.cbegin(); it != fields.additionalFields.cend(); ++it)
                QVERIFY(heldOnce(QStringLiteral("field ") + it.key(), it.key()));
            ++shared;
        }
        QCOMPARE(shared, 40);
    }

    // The project's whole issue list replaces the board's, whatever JQL the board asked for.
    void withheldBoardScopeFallsBackToTheProjectSearch()
    {
        SiteFixture fixture;
        fixture.site.withholdBoardScope(1);
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("ORB"));

        const auto outcome = run(service.fetchBoardIssues(1, QStringLiteral("status IN (10000)")));

        QVERIFY(outcome.value);
        QStringList orbKeys = fixture.site.rankedKeys();
        orbKeys.removeIf([](const QString &key) { return !key.startsWith(QLatin1String("ORB-")); });
        QCOMPARE(keysOf(*outcome.value), orbKeys);
        const auto searches = fixture.platformRequests("GET", QStringLiteral("search/jql"));
        QCOMPARE(searches.size(), 1);
        QCOMPARE(searches.first().queryValue("jql"), QStringLiteral("project = \"ORB\" ORDER BY rank ASC"));
        QCOMPARE(searches.first().queryValue("maxResults"), QStringLiteral("50"));
        QCOMPARE(searches.first().queryValue("fields"), JiraEndpoint::searchFields);
        QVERIFY(!searches.first().hasQueryItem("nextPageToken"));
    }

    // An issue that moved while the pages were read is kept once, and the shortfall is said.
    void aShortfallAgainstTheTotalIsLogged()
    {
        SiteFixture fixture;
        fixture.answerAgile("GET", QStringLiteral("board/9/issue"),
                            scriptedPages({{50, 100}, {50, 100, false, 1}}, QStringLiteral("issues"),
                                          [](int number) { return issueJson(number); }));
        BoardService service(fixture.client);
        LogCapture log(QStringLiteral("com.quillmere.board-service"));

        QVERIFY(run(service.fetchBoardIssues(9)).value);

        QVERIFY(log.lines.contains(QStringLiteral(
            "warning: Board 9 lists 100 issues but 99 came back; some moved while it was read")));
    }

    // An unreadable issue is left out, noted once, and still holds its place on its page: the
    // next page starts after it, and a page served again brings nothing new and ends the read.
    void unreadableIssuesKeepTheirPlaceOnThePage_data()
    {
        QTest::addColumn<bool>("offsetIgnored");
        QTest::addColumn<QStringList>("offsets");
        QTest::addColumn<int>("gathered");
        QTest::newRow("pages follow on") << false << QStringList({"0", "50"}) << 59;
        QTest::newRow("the same page again") << true << QStringList({"0", "50"}) << 49;
    }

    void unreadableIssuesKeepTheirPlaceOnThePage()
    {
        QFETCH(bool, offsetIgnored);
        QFETCH(QStringList, offsets);
        QFETCH(int, gathered);
        SiteFixture fixture;
        fixture.answerAgile("GET", QStringLiteral("board/9/issue"), [offsetIgnored](const Request &request) {
            const int startAt = offsetIgnored ? 0 : request.queryValue("startAt").toInt();
            QJsonArray issues = issuesFrom(startAt, startAt == 0 ? 49 : 10);
            if (startAt == 0)
                issues.append(
                    QJsonObject {{"id", "900"}, {"key", "BAD-1"}, {"fields", QJsonObject {{"summary", 7}}}});
            return Response::json(
                QJsonObject {{"startAt", startAt}, {"maxResults", 50}, {"total", 60}, {"issues", issues}});
        });
        BoardService service(fixture.client);

        const auto outcome = run(service.fetchBoardIssues(9));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->size(), gathered);
        QCOMPARE(queryValues(fixture.agileRequests("GET", QStringLiteral("board/9/issue")), "startAt"),
                 offsets);
        QCOMPARE(service.undecodableIssues().size(), 1);
        QCOMPARE(service.undecodableIssues().first().key, QStringLiteral("BAD-1"));
        QVERIFY2(
            service.undecodableIssues().first().reason.contains(QLatin1String("issues.49.fields.summary")),
            qPrintable(service.undecodableIssues().first().reason));
    }

    // A service whose total keeps growing with ever-new issues is not read without end.
    void pagingHasAHardBound()
    {
        SiteFixture fixture;
        fixture.answerAgile("GET", QStringLiteral("board/9/issue"), [](const Request &request) {
            const int startAt = request.queryValue("startAt").toInt();
            return Response::json(QJsonObject {{"startAt", startAt},
                                               {"maxResults", 50},
                                               {"total", startAt + 2},
                                               {"issues", QJsonArray {issueJson(startAt)}}});
        });
        BoardService service(fixture.client);
        LogCapture log(QStringLiteral("com.quillmere.board-service"));

        const auto outcome = run(service.fetchBoardIssues(9));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->size(), maxPagesPerRead);
        QCOMPARE(fixture.agileRequests("GET", QStringLiteral("board/9/issue")).size(), maxPagesPerRead);
        QVERIFY(log.lines.contains(
            QStringLiteral("warning: Stopped reading board 9 after %1 pages, with %1 of %2 issues")
                .arg(maxPagesPerRead)
                .arg(maxPagesPerRead + 1)));
    }

    // A read stopped at the bound tells how many issues it kept, whichever way the board was
    // read, so that the board can say it was cut; the next read that ends by itself tells none.
    void aBoundedReadTellsWhereItWasCut_data()
    {
        QTest::addColumn<bool>("boardScope"); // else the project's search
        QTest::newRow("board's own issues") << true;
        QTest::newRow("project search") << false;
    }

    void aBoundedReadTellsWhereItWasCut()
    {
        QFETCH(bool, boardScope);
        SiteFixture fixture;
        bool endless = true;
        if (boardScope) {
            fixture.answerAgile("GET", QStringLiteral("board/1/issue"), [&](const Request &request) {
                const int startAt = request.queryValue("startAt").toInt();
                return Response::json(QJsonObject {{"startAt", startAt},
                                                   {"maxResults", 50},
                                                   {"total", endless ? startAt + 2 : 1},
                                                   {"issues", QJsonArray {issueJson(startAt)}}});
            });
        } else {
            fixture.site.withholdAgileScope();
            fixture.answerPlatform("GET", QStringLiteral("search/jql"), [&](const Request &request) {
                const int page = request.queryValue("nextPageToken").mid(1).toInt();
                return Response::json(
                    searchPage(QJsonArray {issueJson(page)},
                               endless ? std::optional(QStringLiteral("t%1").arg(page + 1)) : std::nullopt));
            });
        }
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("ORB"));

        const auto cut = run(service.fetchBoardIssues(1));
        QVERIFY(cut.value);
        QCOMPARE(cut.value->size(), maxPagesPerRead);
        QCOMPARE(service.issuesCutShortAt(), std::optional<qsizetype>(maxPagesPerRead));

        endless = false;
        const auto whole = run(service.fetchBoardIssues(1));
        QVERIFY(whole.value);
        QCOMPARE(whole.value->size(), 1);
        QCOMPARE(service.issuesCutShortAt(), std::nullopt);
    }

    // A failure that is not a refusal is the load's error: no made-up board from the project.
    void agileServerErrorOnALaterPageIsTheError()
    {
        SiteFixture fixture;
        fixture.answerAgile("GET", QStringLiteral("board/9/issue"), [](const Request &request) {
            if (request.queryValue("startAt") != QLatin1String("0"))
                return Response::jiraError(500, {"Board index is rebuilding"});
            return Response::json(QJsonObject {
                {"startAt", 0}, {"maxResults", 50}, {"total", 60}, {"issues", issuesFrom(0, 50)}});
        });
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("NOVA"));

        const auto outcome = run(service.fetchBoardIssues(9));

        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::ServerError);
        QVERIFY(fixture.platformRequests("GET", QStringLiteral("search/jql")).isEmpty());
    }

    // Continuation tokens until none comes; a token sent before, or a page of issues already
    // gathered, ends the loop with what was gathered.
    void searchPagingLoop_data()
    {
        QTest::addColumn<QList<QJsonObject>>("pages");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<int>("gathered");
        QTest::newRow("token, then none")
            << QList<QJsonObject> {searchPage(issuesFrom(0, 50), "t1", false),
                                   searchPage(issuesFrom(50, 10), std::nullopt, true)}
            << QStringList({"-", "t1"}) << 60;
        QTest::newRow("last but with a token")
            << QList<QJsonObject> {searchPage(issuesFrom(0, 5), "t1", true),
                                   searchPage(issuesFrom(5, 5), std::nullopt)}
            << QStringList({"-", "t1"}) << 10;
        QTest::newRow("empty project")
            << QList<QJsonObject> {searchPage({}, std::nullopt)} << QStringList({"-"}) << 0;
        QTest::newRow("repeated token")
            << QList<QJsonObject> {searchPage(issuesFrom(0, 5), "t1"), searchPage(issuesFrom(5, 5), "t2"),
                                   searchPage(issuesFrom(10, 5), "t1")}
            << QStringList({"-", "t1", "t2"}) << 15;
        QTest::newRow("same issues again")
            << QList<QJsonObject> {searchPage(issuesFrom(0, 5), "t1"), searchPage(issuesFrom(0, 5), "t2")}
            << QStringList({"-", "t1"}) << 5;
    }

    void searchPagingLoop()
    {
        QFETCH(QList<QJsonObject>, pages);
        QFETCH(QStringList, tokens);
        QFETCH(int, gathered);
        SiteFixture fixture;
        fixture.site.withholdAgileScope();
        int served = 0;
        fixture.answerPlatform("GET", QStringLiteral("search/jql"), [&](const Request &) {
            return Response::json(pages.value(served++, pages.last()));
        });
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("ORB"));

        const auto outcome = run(service.fetchBoardIssues(1));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->size(), gathered);
        QCOMPARE(queryValues(fixture.platformRequests("GET", QStringLiteral("search/jql")), "nextPageToken"),
                 tokens);
    }

    // A board read again keeps what it already holds: unchanged issues come back as the board's own
    // (sharing its texts, so the read pages free their copies), a changed one as the server sends it.
    void unchangedIssuesComeBackAsTheKnownOnes_data()
    {
        QTest::addColumn<bool>("viaSearch");
        QTest::newRow("agile") << false;
        QTest::newRow("search") << true;
    }

    void unchangedIssuesComeBackAsTheKnownOnes()
    {
        QFETCH(bool, viaSearch);
        SiteFixture fixture;
        QJsonArray issues = issuesFrom(0, 3);
        if (viaSearch) {
            fixture.site.withholdAgileScope();
            fixture.answerPlatform("GET", QStringLiteral("search/jql"), [&](const Request &) {
                return Response::json(searchPage(issues, std::nullopt, true));
            });
        } else {
            fixture.answerAgile("GET", QStringLiteral("board/9/issue"), [&](const Request &) {
                return Response::json(QJsonObject {
                    {"startAt", 0}, {"maxResults", 50}, {"total", issues.size()}, {"issues", issues}});
            });
        }
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("ORB"));
        const auto first = run(service.fetchBoardIssues(9));
        QVERIFY(first.value);
        BoardColumn column;
        column.issues = *first.value;

        QJsonObject edited = issues.at(1).toObject();
        QJsonObject fields = edited.value("fields").toObject();
        fields.insert("summary", "Renamed");
        edited.insert("fields", fields);
        issues.replace(1, edited);
        const auto second = run(service.fetchBoardIssues(9, std::nullopt, {}, KnownIssues({column})));

        QVERIFY(second.value);
        QCOMPARE(keysOf(*second.value), keysOf(*first.value));
        for (const int unchanged : {0, 2}) {
            QCOMPARE(second.value->at(unchanged), first.value->at(unchanged));
            QVERIFY(second.value->at(unchanged).fields->summary.isSharedWith(
                first.value->at(unchanged).fields->summary));
        }
        QCOMPARE(second.value->at(1).fields->summary, QStringLiteral("Renamed"));
        QVERIFY(!second.value->at(1).key.isSharedWith(first.value->at(1).key));
    }

    void searchFailureReachesTheCaller()
    {
        SiteFixture fixture;
        fixture.site.withholdAgileScope();
        fixture.answerPlatform("GET", QStringLiteral("search/jql"), [](const Request &) {
            return Response::json(QJsonObject {{"isLast", true}});
        });
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("ORB"));

        const auto outcome = run(service.fetchBoardIssues(1));

        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::DecodingError);
    }

    void fallbackWithoutProjectAsksThePlatformNothing()
    {
        SiteFixture fixture;
        fixture.site.withholdAgileScope();
        BoardService service(fixture.client);

        const auto outcome = run(service.fetchBoardIssues(1, QStringLiteral("status IN (1)")));

        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->userMessage(),
                 QStringLiteral("Invalid request: Project key required for fallback issue fetching"));
        // Only the refused agile request left: the platform API has no project to ask about.
        QCOMPARE(fixture.server.receivedRequests().size(), 1);
    }

    // A key is one quoted JQL value, whatever it holds: Jira reads it whole and finds no such project.
    void projectKeyCannotChangeTheFallbackQuery()
    {
        SiteFixture fixture;
        fixture.site.withholdAgileScope();
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("ORB\" OR project = \"NOVA\\"));

        const auto outcome = run(service.fetchBoardIssues(1));

        const auto searches = fixture.platformRequests("GET", QStringLiteral("search/jql"));
        QCOMPARE(searches.size(), 1);
        QCOMPARE(searches.first().queryValue("jql"),
                 QStringLiteral("project = \"ORB\\\" OR project = \\\"NOVA\\\\\" ORDER BY rank ASC"));
        QVERIFY(outcome.apiError());
        QCOMPARE(
            outcome.apiError()->userMessage(),
            QStringLiteral(
                "HTTP 400: The value 'ORB\" OR project = \"NOVA\\' does not exist for the field 'project'."));
    }
};

QTEST_GUILESS_MAIN(BoardIssuesTest)
#include "tst_BoardIssues.moc"
