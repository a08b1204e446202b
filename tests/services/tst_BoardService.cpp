/*
 * Runs board listing, board configuration and column building through a real client against a fake
 * Jira server, so that both the results and the requests sent can be checked. A test builds its
 * own SiteFixture, changes the site's answers where needed, creates the service on the fixture's
 * client and runs the returned task to an outcome holding a value or an error. Faults and withheld
 * scopes have to be in place before the call they should affect. When the agile API refuses a
 * call, the service is expected to stand in a board with id -1, or columns made from the project's
 * statuses, and for that it needs a project key.
 */
#include "BoardService.h"
#include "ServiceTestSupport.h"

#include <QJsonArray>
#include <QTest>

#include <algorithm>

using namespace quillmere;
using namespace quillmere::test;

// Both types are columns of a QTest data table, which stores its values by meta type.
Q_DECLARE_METATYPE(FakeJiraServer::Fault)
Q_DECLARE_METATYPE(std::optional<APIError::Kind>)
using Request = FakeJiraServer::Request;
using Response = FakeJiraServer::Response;

namespace {

// Undefined marks a board without a location and leaves the key out of the object. An explicit
// JSON null is not undefined and would be written.
QJsonObject board(int id, const QString &name, const QJsonValue &location = QJsonValue::Undefined)
{
    QJsonObject board {{"id", id}, {"name", name}, {"type", "kanban"}};
    if (!location.isUndefined())
        board.insert("location", location);
    return board;
}

// The total is the size of this one page, not of the whole listing: a page of two followed by a
// page of one reports 2 and then 1. The isLast and startAt values are taken as given and may
// contradict the boards, which lets a test play a server that does not move on.
QJsonObject boardsPage(const QJsonArray &values, bool isLast = true, int startAt = 0)
{
    return {{"maxResults", 50},
            {"startAt", startAt},
            {"total", values.size()},
            {"isLast", isLast},
            {"values", values}};
}

// Keeps the order of the boards, so comparing the names also checks the sorting.
QStringList namesOf(const QList<JiraAgileBoard> &boards)
{
    QStringList names;
    for (const JiraAgileBoard &board : boards)
        names.append(board.name);
    return names;
}

// The name is "S" and the id, so "s1" is named "Ss1" and dropping the first letter gives the id
// back. An empty category leaves statusCategory out altogether instead of sending an empty one.
QJsonObject status(const QString &id, const QString &category)
{
    QJsonObject status {{"id", id}, {"name", "S" + id}};
    if (!category.isEmpty())
        status.insert("statusCategory", QJsonObject {{"id", 1}, {"key", category}, {"name", category}});
    return status;
}

QStringList columnNames(const JiraAgileBoardConfiguration &configuration)
{
    QStringList names;
    for (const auto &column : configuration.columnConfig.columns)
        names.append(column.name);
    return names;
}

// The size is compared first because first() needs a non-empty list. A failing QCOMPARE returns
// from this helper only: the calling test is marked as failed but goes on with its next line.
void verifyVirtualBoard(const QList<JiraAgileBoard> &boards, const QString &key)
{
    QCOMPARE(boards.size(), 1);
    QCOMPARE(boards.first().id, -1);
    QCOMPARE(boards.first().name, key + " Board");
    QCOMPARE(boards.first().type, QStringLiteral("kanban"));
    QCOMPARE(boards.first().location, JiraAgileBoard::BoardLocation {.projectKey = key});
}

// Status ids are taken over as they come, repeats included, so that a test can hand the service a
// column naming the same status twice. Without min and max the column has no limits.
JiraAgileBoardConfiguration::Column configuredColumn(const QString &name, const QStringList &statusIds,
                                                     std::optional<qint64> min = {},
                                                     std::optional<qint64> max = {})
{
    JiraAgileBoardConfiguration::Column column;
    column.name = name;
    for (const QString &id : statusIds)
        column.statuses.append({id});
    column.min = min;
    column.max = max;
    return column;
}

} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row. Apart from the default locale, the tests
// share no state.
class BoardServiceTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this once before the tests. With the default locale pinned, code that depends on
    // it behaves the same whatever the machine's settings are.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void boardsOfAProjectAreItsOwnSortedByName()
    {
        SiteFixture fixture;
        BoardService service(fixture.client);

        const auto own = run(service.fetchBoards(QStringLiteral("NOVA")));
        const auto all = run(service.fetchBoards());

        QVERIFY(own.value);
        QCOMPARE(namesOf(*own.value), QStringList({"NOVA Bug triage", "NOVA Scrum"}));
        QVERIFY(all.value);
        QCOMPARE(namesOf(*all.value), QStringList({"NOVA Bug triage", "NOVA Scrum", "ORB board"}));
        // Two listings give two requests, so the second one is not answered from the first.
        const auto requests = fixture.agileRequests("GET", QStringLiteral("board"));
        QCOMPARE(requests.size(), 2);
        // The whole query is compared: the project key is not sent, which means the filter is
        // applied to the boards that come back.
        QCOMPARE(requests.first().query, (QList<QPair<QString, QString>> {{"startAt", "0"}}));
    }

    // Only a location naming exactly the key counts; names equal but for case keep the server's order.
    void boardsAreFilteredByTheirLocationsProjectKey()
    {
        SiteFixture fixture;
        fixture.answerAgile("GET", QStringLiteral("board"), [](const Request &) {
            return Response::json(boardsPage({
                board(1, "b board", QJsonObject {{"projectKey", "A"}}),
                board(2, "Other", QJsonObject {{"projectKey", "B"}}),
                board(3, "Loose"),
                board(4, "Nameless place", QJsonObject {{"projectName", "A"}}),
                board(5, "a board", QJsonObject {{"projectKey", "A"}}),
                board(6, "Lower key", QJsonObject {{"projectKey", "a"}}),
                board(7, "B board", QJsonObject {{"projectKey", "A"}}),
            }));
        });
        BoardService service(fixture.client);

        const auto outcome = run(service.fetchBoards(QStringLiteral("A")));

        QVERIFY(outcome.value);
        // Boards 1, 5 and 7 carry the key "A". "a board" sorts first although it came later, while
        // "b board" and "B board" differ only in case and stay in the order 1, 7. A missing
        // location, a projectName alone and the key "a" do not match.
        QCOMPARE(namesOf(*outcome.value), QStringList({"a board", "b board", "B board"}));
    }

    // Sites with more boards than one page: every page is read, and a server that does not
    // move on cannot keep the loop going.
    void boardsAreReadPageByPage_data()
    {
        // The pages are served in turn, the offsets are the startAt values the service should
        // send, and the names are the merged result after sorting.
        QTest::addColumn<QList<QJsonObject>>("pages");
        QTest::addColumn<QStringList>("offsets");
        QTest::addColumn<QStringList>("names");
        const QJsonArray first {board(1, "One"), board(2, "Two")};
        // The first page holds two boards from offset 0, so the next request starts at 2. "Three"
        // comes before "Two" because the merged list is sorted by name.
        QTest::newRow("until the last page")
            << QList<QJsonObject> {boardsPage(first, false), boardsPage({board(3, "Three")}, true, 2)}
            << QStringList({"0", "2"}) << QStringList({"One", "Three", "Two"});
        // Here isLast stays false, so it is the empty page that has to end the reading: a third
        // request would add an offset to the list.
        QTest::newRow("an empty page that is not the last")
            << QList<QJsonObject> {boardsPage(first, false), boardsPage({}, false, 2)}
            << QStringList({"0", "2"}) << QStringList({"One", "Two"});
        // The second request asks for offset 2 but gets boards 1 and 2 again. They must not appear
        // twice in the result, and no third request may follow.
        QTest::newRow("the same page again")
            << QList<QJsonObject> {boardsPage(first, false), boardsPage(first, false)}
            << QStringList({"0", "2"}) << QStringList({"One", "Two"});
    }

    void boardsAreReadPageByPage()
    {
        QFETCH(QList<QJsonObject>, pages);
        QFETCH(QStringList, offsets);
        QFETCH(QStringList, names);
        SiteFixture fixture;
        int served = 0;
        // Once the list is used up, the last page is served again, so a loop that reads too far
        // shows up as extra offsets. The handler holds the test's locals by reference, so it may
        // only be called while the test body runs.
        fixture.answerAgile("GET", QStringLiteral("board"), [&](const Request &) {
            return Response::json(pages.value(served++, pages.last()));
        });
        BoardService service(fixture.client);

        const auto outcome = run(service.fetchBoards());

        QVERIFY(outcome.value);
        QCOMPARE(namesOf(*outcome.value), names);
        QStringList sent;
        for (const Request &request : fixture.agileRequests("GET", QStringLiteral("board")))
            sent.append(request.queryValue("startAt"));
        QCOMPARE(sent, offsets);
    }

    void sampleSiteBoardsArePaged()
    {
        SiteFixture fixture;
        fixture.site.setMaxPageSize(1);
        BoardService service(fixture.client);

        const auto outcome = run(service.fetchBoards(QStringLiteral("ORB")));

        QVERIFY(outcome.value);
        QCOMPARE(namesOf(*outcome.value), QStringList({"ORB board"}));
        // The sample site has three boards, and with one board per page that takes three requests.
        // The single match for ORB does not shorten the reading, since the filter works on the
        // boards already read.
        QCOMPARE(fixture.agileRequests("GET", QStringLiteral("board")).size(), 3);
    }

    // An empty listing from a working agile API is a valid answer. It must not be taken for a
    // refusal, which would bring in the virtual board.
    void aProjectWithoutAgileBoardsGetsNone()
    {
        SiteFixture fixture;
        BoardService service(fixture.client);

        const auto outcome = run(service.fetchBoards(QStringLiteral("ELSE")));

        QVERIFY(outcome.value);
        QVERIFY(outcome.value->isEmpty());
    }

    // A withheld agile scope answers 401: the virtual board and the workflow's columns stand in,
    // call by call, and the refused token is not sent again.
    void unauthorizedAgileApiFallsBackCallByCall()
    {
        SiteFixture fixture;
        fixture.site.withholdAgileScope();
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("ORB"));

        const auto boards = run(service.fetchBoards(QStringLiteral("ORB")));
        QVERIFY(boards.value);
        verifyVirtualBoard(*boards.value, QStringLiteral("ORB"));
        QCOMPARE(fixture.agileRequests("GET", QStringLiteral("board")).size(), 1);

        const auto configuration = run(service.fetchBoardConfiguration(1));
        QVERIFY(configuration.value);
        QCOMPARE(configuration.value->id, 1);
        QCOMPARE(configuration.value->name, QStringLiteral("ORB Board"));
        QCOMPARE(columnNames(*configuration.value),
                 QStringList({"Backlog", "Selected for Development", "In Progress", "In Review", "Blocked",
                              "Done", "Won't Do"}));
        // The agile API is asked for the configuration even though it has just refused the
        // listing. Only after this second refusal are the project's statuses fetched.
        QCOMPARE(fixture.agileRequests("GET", QStringLiteral("board/1/configuration")).size(), 1);
        QCOMPARE(fixture.platformRequests("GET", QStringLiteral("project/ORB/statuses")).size(), 1);
    }

    // One board the user may not read says nothing about the others: the agile API stays in use.
    void a401ForOneBoardLeavesTheAgileApiOn()
    {
        SiteFixture fixture;
        fixture.site.withholdBoardScope(1);
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("ORB"));

        const auto refused = run(service.fetchBoardConfiguration(1));
        QVERIFY(refused.value);
        QCOMPARE(refused.value->name, QStringLiteral("ORB Board"));

        const auto boards = run(service.fetchBoards(QStringLiteral("ORB")));
        QVERIFY(boards.value);
        QVERIFY(!boards.value->isEmpty());
        // The id -1 marks the virtual board, so its absence shows that the listing came from the
        // agile API.
        QVERIFY(std::none_of(boards.value->cbegin(), boards.value->cend(),
                             [](const JiraAgileBoard &board) { return board.id == -1; }));
        QCOMPARE(fixture.agileRequests("GET", QStringLiteral("board")).size(), 1);
    }

    // Signed out, the client refuses before sending: the virtual board answers, and nothing leaves.
    void missingTokenProviderFallsBackWithoutSending()
    {
        SiteFixture fixture;
        // A null token provider is what signed out means here. It replaces the fixture's
        // configuration and so has to come before the service's first call.
        fixture.client.configure(fixture.site.cloudId(), nullptr);
        BoardService service(fixture.client);

        const auto outcome = run(service.fetchBoards(QStringLiteral("NOVA")));

        QVERIFY(outcome.value);
        verifyVirtualBoard(*outcome.value, QStringLiteral("NOVA"));
        QVERIFY(fixture.server.receivedRequests().isEmpty());
    }

    // Only the agile API's refusal (403, 404) stands in the platform API for that one call; a
    // failure of any other kind is the caller's error, with no made-up board or columns.
    void agileFailuresFallBackOnlyWhenRefused_data()
    {
        QTest::addColumn<bool>("boards");
        QTest::addColumn<FakeJiraServer::Fault>("fault");
        QTest::addColumn<std::optional<APIError::Kind>>("failure"); // nothing: the fall-back answers

        using K = APIError::Kind;
        // An empty optional stands for "no error expected"; the test branches on it.
        const std::optional<K> fallsBack;
        const FakeJiraServer::Fault dropped {.connection = FakeJiraServer::Connection::DropBeforeActing};
        // Two calls with five faults each make ten rows. The call is part of the row name, as in
        // "boards: 403", so that a failing row can be told from its twin.
        for (const bool boards : {true, false}) {
            const char *call = boards ? "boards" : "configuration";
            QTest::addRow("%s: 403", call) << boards << FakeJiraServer::Fault {.status = 403} << fallsBack;
            QTest::addRow("%s: 404", call) << boards << FakeJiraServer::Fault {.status = 404} << fallsBack;
            QTest::addRow("%s: 500", call)
                << boards << FakeJiraServer::Fault {.status = 500} << std::optional<K>(K::ServerError);
            QTest::addRow("%s: no answer", call) << boards << dropped << std::optional<K>(K::NetworkError);
            QTest::addRow("%s: undecodable", call) << boards << FakeJiraServer::Fault {.malformedBody = true}
                                                   << std::optional<K>(K::DecodingError);
        }
    }

    void agileFailuresFallBackOnlyWhenRefused()
    {
        QFETCH(bool, boards);
        QFETCH(FakeJiraServer::Fault, fault);
        QFETCH(std::optional<APIError::Kind>, failure);
        SiteFixture fixture;
        // The fault is tied to the one agile path that the chosen call uses, so requests to the
        // platform API still get their normal answers.
        const QString path = boards ? QStringLiteral("board") : QStringLiteral("board/1/configuration");
        // Enough for every send, Qt's own resends of a dropped GET included.
        fixture.server.injectFault("GET", fixture.site.agilePattern(path), fault, 100);
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("ORB"));

        // The configuration call carries no project key, so its fall-back relies on the key set on
        // the service above. Without it, the 403 and 404 rows would have no project to ask about.
        const std::optional<APIError> error = boards
            ? run(service.fetchBoards(QStringLiteral("ORB"))).apiError()
            : run(service.fetchBoardConfiguration(1)).apiError();

        if (failure) {
            QVERIFY(error);
            QCOMPARE(error->kind(), *failure);
            // An error alone would not show that the fall-back was left out; the absence of a
            // statuses request does.
            QVERIFY(fixture.platformRequests("GET", QStringLiteral("project/ORB/statuses")).isEmpty());
        } else {
            QVERIFY(!error);
        }
        // The next call tries the agile API again.
        fixture.server.clearFaults();
        const auto agile = run(service.fetchBoardConfiguration(1));
        QVERIFY(agile.value);
        // The lower-case "board" is the site's own name. A fall-back still in force would give
        // "ORB Board".
        QCOMPARE(agile.value->name, QStringLiteral("ORB board"));
    }

    void fallbackNeedsAProjectKey_data()
    {
        QTest::addColumn<bool>("boards");
        QTest::addColumn<QString>("reason");
        QTest::newRow("boards") << true << "Project key required for fallback board listing";
        QTest::newRow("configuration") << false << "Project key required for fallback board configuration";
    }

    // The project is left out on both sides: no key is set on the service, and fetchBoards gets no
    // argument. The refusal then ends as InvalidRequest, with a reason that says which of the two
    // calls lacked the key.
    void fallbackNeedsAProjectKey()
    {
        QFETCH(bool, boards);
        QFETCH(QString, reason);
        SiteFixture fixture;
        fixture.site.withholdAgileScope();
        BoardService service(fixture.client);

        const std::optional<APIError> error = boards ? run(service.fetchBoards()).apiError()
                                                     : run(service.fetchBoardConfiguration(1)).apiError();

        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::InvalidRequest);
        QCOMPARE(error->userMessage(), "Invalid request: " + reason);
        // Only the refused agile request left: the platform API has no project to ask about.
        QCOMPARE(fixture.server.receivedRequests().size(), 1);
    }

    // In missingTokenProviderFallsBackWithoutSending the key comes with the call and none is set
    // on the service. Here it is the other way round, and either source has to be enough.
    void fallbackBoardUsesTheCurrentProjectWhenNoneIsGiven()
    {
        SiteFixture fixture;
        fixture.site.withholdAgileScope();
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("NOVA"));

        const auto outcome = run(service.fetchBoards());

        QVERIFY(outcome.value);
        verifyVirtualBoard(*outcome.value, QStringLiteral("NOVA"));
    }

    // One column per status, first occurrence naming it; "new" first, "done" last, the rest
    // (no category too) between, each group in order of first occurrence.
    void fallbackColumnsFollowTheStatusCategories_data()
    {
        QTest::addColumn<QJsonArray>("statuses");
        QTest::addColumn<QStringList>("columns");
        // The status s1 is listed under both issue types but gives one column. The "new" group is
        // s1, the middle group s2 and then s4, which has no category, and the "done" group s3 and
        // s5. That makes Ss1, Ss2, Ss4, Ss3, Ss5.
        QTest::newRow("two issue types")
            << QJsonArray {QJsonObject {{"id", "1"},
                                        {"name", "T"},
                                        {"statuses",
                                         QJsonArray {status("s1", "new"), status("s2", "indeterminate"),
                                                     status("s3", "done")}}},
                           QJsonObject {
                               {"id", "2"},
                               {"name", "U"},
                               {"statuses",
                                QJsonArray {status("s1", "new"), status("s4", ""), status("s5", "done")}}}}
            << QStringList({"Ss1", "Ss2", "Ss4", "Ss3", "Ss5"});
        // A project without statuses gives a configuration with no columns, not an error.
        QTest::newRow("no statuses") << QJsonArray {} << QStringList();
    }

    void fallbackColumnsFollowTheStatusCategories()
    {
        QFETCH(QJsonArray, statuses);
        QFETCH(QStringList, columns);
        SiteFixture fixture;
        fixture.site.withholdAgileScope();
        fixture.answerPlatform("GET", QStringLiteral("project/K/statuses"),
                               [statuses](const Request &) { return Response::json(statuses); });
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("K"));
        // Capturing has to start before the call, because the line looked up at the end is logged
        // while the configuration is built.
        LogCapture log(QStringLiteral("com.quillmere.board-service"));

        const auto outcome = run(service.fetchBoardConfiguration(42));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->id, 42);
        QCOMPARE(columnNames(*outcome.value), columns);
        for (const auto &column : outcome.value->columnConfig.columns) {
            // Each column holds exactly one status, whose id is the column's name without the
            // leading "S": "Ss4" gives "s4".
            QCOMPARE(column.statuses,
                     QList<JiraAgileBoardConfiguration::ColumnStatus> {{column.name.mid(1)}});
            QVERIFY(!column.min && !column.max);
        }
        QVERIFY(!outcome.value->columnConfig.constraintType);
        // One arg() fills both places marked %1, which works because there is one column per
        // status. The first row expects "5 columns from 5 statuses": six entries are listed, but
        // the repeated s1 counts once.
        QVERIFY(log.lines.contains(
            QStringLiteral("info: Built fallback board config with %1 columns from %1 statuses")
                .arg(columns.size())));
    }

    // A 404 from the agile API starts the fall-back, but a 404 from the platform API has nothing
    // behind it. The caller must get that error and not a configuration without columns.
    void failingStatusesReachTheCaller()
    {
        SiteFixture fixture;
        fixture.site.withholdAgileScope();
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("NOPE"));

        const auto outcome = run(service.fetchBoardConfiguration(1));

        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::NotFound);
    }

    void columnsHoldTheIssuesOfTheirStatuses()
    {
        SiteFixture fixture;
        BoardService service(fixture.client);
        JiraAgileBoardConfiguration configuration;
        // "Open" names status 1 twice, and the result must hold it once without listing its issues
        // twice.
        configuration.columnConfig.columns = {configuredColumn("Open", {"1", "3", "1"}, 1, 4),
                                              configuredColumn("Elsewhere", {"2"}),
                                              configuredColumn("Empty", {})};
        const QList<JiraIssue> issues {makeIssue(1, "3"), makeIssue(2, "2"), makeIssue(3, std::nullopt),
                                       makeIssue(4, "1")};

        const auto built = run(service.buildColumns(configuration, issues));

        QVERIFY(built.value);
        const QList<BoardColumn> &columns = *built.value;
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns.at(0).id, QStringLiteral("Open"));
        QCOMPARE(columns.at(0).name, QStringLiteral("Open"));
        // T-1 has status 3 and T-4 has status 1; they appear in the order of the issue list, not
        // of the column's statuses. T-3 has no status and lands in no column.
        QCOMPARE(keysOf(columns.at(0).issues), QStringList({"T-1", "T-4"}));
        // The ids are sorted before comparing, so the test does not depend on the order in which
        // the service returns them.
        QStringList ids = columns.at(0).statusIds;
        ids.sort();
        QCOMPARE(ids, QStringList({"1", "3"}));
        QCOMPARE(columns.at(0).minLimit, 1);
        QCOMPARE(columns.at(0).maxLimit, 4);
        QCOMPARE(keysOf(columns.at(1).issues), QStringList({"T-2"}));
        QVERIFY(!columns.at(1).minLimit && !columns.at(1).maxLimit);
        QVERIFY(columns.at(2).issues.isEmpty());
        // Without issues the columns are still built, just empty; without configured columns the
        // result is an empty list, even though there are issues.
        const auto withoutIssues = run(service.buildColumns(configuration, {}));
        QVERIFY(withoutIssues.value);
        QVERIFY(withoutIssues.value->at(0).issues.isEmpty());
        const auto withoutColumns = run(service.buildColumns(JiraAgileBoardConfiguration {}, issues));
        QVERIFY(withoutColumns.value);
        QVERIFY(withoutColumns.value->isEmpty());
    }

    // Status 7 belongs to both columns, so T-1 has to be listed twice. A lookup that kept a single
    // column per status would lose one of them.
    void anIssueMappedByTwoColumnsIsInBoth()
    {
        SiteFixture fixture;
        BoardService service(fixture.client);
        JiraAgileBoardConfiguration configuration;
        configuration.columnConfig.columns = {configuredColumn("A", {"7"}),
                                              configuredColumn("B", {"8", "7"})};

        const auto columns = run(service.buildColumns(configuration, {makeIssue(1, "7")}));

        QVERIFY(columns.value);
        QCOMPARE(keysOf(columns.value->at(0).issues), QStringList({"T-1"}));
        QCOMPARE(keysOf(columns.value->at(1).issues), QStringList({"T-1"}));
    }

    // A big board is sorted into columns off the caller's thread: the call hands back a task
    // still under way, and the caller's event loop finishes it.
    void columnsAreBuiltOffTheCallersThread()
    {
        SiteFixture fixture;
        BoardService service(fixture.client);
        JiraAgileBoardConfiguration configuration;
        configuration.columnConfig.columns = {configuredColumn("Open", {"1"}),
                                              configuredColumn("Done", {"2"})};
        QList<JiraIssue> issues;
        // Odd numbers get status 1 and even ones status 2, so 50000 issues split into 25000 for
        // each column.
        for (int number = 1; number <= 50000; ++number)
            issues.append(makeIssue(number, number % 2 ? "1" : "2"));

        QCoro::Task<QList<BoardColumn>> building = service.buildColumns(configuration, issues);
        // This has to be checked before run(), which waits for the task to finish. A service that
        // sorted the issues within the call would hand back a task that is already done.
        QVERIFY(!building.isReady());
        const auto columns = run(std::move(building));

        QVERIFY(columns.value);
        QCOMPARE(columns.value->at(0).issues.size(), 25000);
        QCOMPARE(columns.value->at(1).issues.size(), 25000);
    }

    // Signing out or choosing another site starts afresh.
    void resetForgetsTheProject()
    {
        SiteFixture fixture;
        BoardService service(fixture.client);
        service.setCurrentProjectKey(QStringLiteral("ORB"));

        service.reset();

        QVERIFY(!service.currentProjectKey());
    }
};

// The guiless main creates a QCoreApplication, which gives the tests an event loop without needing
// a display. The moc file is included below because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(BoardServiceTest)
#include "tst_BoardService.moc"
