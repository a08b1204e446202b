/*
 * Runs the issue service against a fake Jira site and checks three things: what the caller gets
 * back, which requests reached the server, and what the site holds afterwards. Each test makes its
 * own SiteFixture, so changes to the site do not leak between tests. Faults and canned answers are
 * set up before the operation they are meant for. The tests on failed writes share runOperation(),
 * which turns an operation's name in a data row into a call on ORB-8. Their main concern is how
 * often a write may be sent without the risk of making it twice.
 */
#include "IssueService.h"
#include "ServiceTestSupport.h"

#include <QJsonArray>
#include <QTest>

#include <cmath>
#include <limits>

using namespace quillmere;
using namespace quillmere::test;
using Request = FakeJiraServer::Request;
using Response = FakeJiraServer::Response;

using FieldMap = QHash<QString, AnyCodableValue>;

// Lets QTest hold this type in a data column and QFETCH read it back. The macro has to stand
// outside any namespace and before the first use of the column.
Q_DECLARE_METATYPE(FakeJiraServer::Connection)

namespace {

// The id, not the name, of the issue's status. Any missing level reads as an empty object, so an
// issue that is gone gives an empty string rather than a failure.
QString statusOf(const QJsonObject &issue)
{
    return issue["fields"].toObject()["status"].toObject()["id"].toString();
}

// Runs one operation of the service on ORB-8 and tells how it ended.
std::exception_ptr runOperation(IssueService &service, const QString &operation)
{
    // Made at run time, as a key read from Jira's answer is: a literal's static text would hide
    // a key that an operation lets go of once too often.
    const QString key = QStringLiteral("ORB-%1").arg(8);
    // Each branch runs its task to the end and passes on only the error; a null pointer means that
    // the operation succeeded.
    if (operation == QLatin1String("transition"))
        return run(service.performTransition(key, QStringLiteral("31"))).error;
    // False asks for the place after ORB-4.
    if (operation == QLatin1String("rank"))
        return run(service.rankIssue(key, QStringLiteral("ORB-4"), false)).error;
    if (operation == QLatin1String("update"))
        return run(service.updateIssue(key, {{QStringLiteral("summary"), AnyCodableValue("Renamed")}})).error;
    if (operation == QLatin1String("delete"))
        return run(service.deleteIssue(key)).error;
    if (operation == QLatin1String("archive"))
        return run(service.archiveIssue(key)).error;
    if (operation == QLatin1String("fetch"))
        return run(service.fetchIssue(key)).error;
    if (operation == QLatin1String("transitions"))
        return run(service.fetchTransitions(key)).error;
    // Any name not matched above ends here, so a misspelt operation in a data row would run a
    // search. The "search" rows rely on this.
    return run(service.searchIssues(QStringLiteral("project = ORB"), 5)).error;
}

} // namespace

// The slots with a _data twin run once per row of it, and each row starts from a fresh fixture.
// Expected ids, such as status 10006 for ORB-8 before it is moved, come from the fake site's
// starting data, so a change there has to be followed here.
class IssueServiceTest : public QObject
{
    Q_OBJECT

private slots:
    // Asked by id, the line names the key the server returned.
    void fetchIssueByIdOrKey()
    {
        SiteFixture fixture;
        IssueService service(fixture.client);
        // Set up before the call, so that the line written during the fetch is caught.
        LogCapture log(QStringLiteral("com.quillmere.issue-service"));

        // 10008 is the id of ORB-8. The request must carry the id as given, while the log line
        // must use the key from the answer.
        const auto outcome = run(service.fetchIssue(QStringLiteral("10008")));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->key, QStringLiteral("ORB-8"));
        QCOMPARE(fixture.platformRequests("GET", QStringLiteral("issue/10008")).size(), 1);
        QVERIFY(log.lines.contains(QStringLiteral("info: Fetched issue: ORB-8")));
    }

    void searchReturnsOnePageOnly()
    {
        SiteFixture fixture;
        IssueService service(fixture.client);

        const auto outcome =
            run(service.searchIssues(QStringLiteral("project = \"NOVA\" ORDER BY rank ASC"), 5));

        QVERIFY(outcome.value);
        // The result must be the first five keys of board 2 in the board's own order, which also
        // shows that the query's text arrived whole, quotes and ORDER BY included.
        QCOMPARE(keysOf(*outcome.value), fixture.site.boardIssueKeys(2).mid(0, 5));
        const auto requests = fixture.platformRequests("GET", QStringLiteral("search/jql"));
        // A second request would mean that the service went on to the next page.
        QCOMPARE(requests.size(), 1);
        // The lists are compared pair by pair, so the order of the parameters counts as well as
        // their values.
        QCOMPARE(requests.first().query,
                 (QList<QPair<QString, QString>> {{"jql", "project = \"NOVA\" ORDER BY rank ASC"},
                                                  {"maxResults", "5"},
                                                  {"fields", JiraEndpoint::searchFields}}));
    }

    void transitionsKeepTheServersOrder()
    {
        SiteFixture fixture;
        IssueService service(fixture.client);

        const auto outcome = run(service.fetchTransitions(QStringLiteral("ORB-8")));

        QVERIFY(outcome.value);
        QStringList ids;
        for (const JiraTransition &transition : *outcome.value)
            ids.append(transition.id);
        // A list is compared, not a set, so sorting or regrouping the transitions in the service
        // would show up as soon as it changed this order.
        QCOMPARE(ids, QStringList({"31", "51", "61"}));
    }

    // The id goes as a JSON string, and the issue moves to the transition's target status.
    void performingATransitionMovesTheIssue()
    {
        SiteFixture fixture;
        IssueService service(fixture.client);

        const auto outcome = run(service.performTransition(QStringLiteral("ORB-8"), QStringLiteral("31")));

        QVERIFY(outcome.value);
        const auto requests = fixture.platformRequests("POST", QStringLiteral("issue/ORB-8/transitions"));
        QCOMPARE(requests.size(), 1);
        // The whole body is compared: an id sent as the number 31, or any extra key, would fail.
        QCOMPARE(requests.first().json(),
                 QJsonValue(QJsonObject {{"transition", QJsonObject {{"id", "31"}}}}));
        QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(statusOf(fixture.site.issue(QStringLiteral("ORB-8"))), QStringLiteral("10002"));
    }

    void aTransitionJiraRefusesIsAnError()
    {
        SiteFixture fixture;
        IssueService service(fixture.client);

        // 21 is not among the transitions ORB-8 offers, which are 31, 51 and 61.
        const auto outcome = run(service.performTransition(QStringLiteral("ORB-8"), QStringLiteral("21")));

        QVERIFY(outcome.apiError());
        // The text shown to the user is the HTTP status followed by Jira's own message.
        QCOMPARE(outcome.apiError()->userMessage(),
                 QStringLiteral("HTTP 400: Transition id '21' is not valid for this issue."));
        // Still the starting status: the refusal moved nothing.
        QCOMPARE(statusOf(fixture.site.issue(QStringLiteral("ORB-8"))), QStringLiteral("10006"));
    }

    void rankBeforeOrAfterANeighbour_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("order");
        // The site starts with ORB-8, ORB-4, ORB-5, ORB-22, ORB-16. Taking ORB-16 from the fifth
        // place and putting it before ORB-4 makes it second; the next row, after ORB-4, makes it
        // third. The other four keep their order.
        QTest::newRow("before") << true
                                << QJsonObject {{"issues", QJsonArray {"ORB-16"}},
                                                {"rankBeforeIssue", "ORB-4"}}
                                << QStringList({"ORB-8", "ORB-16", "ORB-4", "ORB-5", "ORB-22"});
        QTest::newRow("after") << false
                               << QJsonObject {{"issues", QJsonArray {"ORB-16"}}, {"rankAfterIssue", "ORB-4"}}
                               << QStringList({"ORB-8", "ORB-4", "ORB-16", "ORB-5", "ORB-22"});
    }

    void rankBeforeOrAfterANeighbour()
    {
        QFETCH(bool, before);
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, order);
        SiteFixture fixture;
        IssueService service(fixture.client);
        LogCapture log(QStringLiteral("com.quillmere.issue-service"));

        const auto outcome =
            run(service.rankIssue(QStringLiteral("ORB-16"), QStringLiteral("ORB-4"), before));

        QVERIFY(outcome.value);
        const auto requests = fixture.agileRequests("PUT", QStringLiteral("issue/rank"));
        QCOMPARE(requests.size(), 1);
        // Only the chosen neighbour's key may be in the body, since the comparison covers the
        // whole object.
        QCOMPARE(requests.first().json(), QJsonValue(body));
        QCOMPARE(fixture.site.rankedKeys().mid(0, 5), order);
        QVERIFY(log.lines.contains(QStringLiteral("info: Ranked ORB-16 %1 ORB-4")
                                       .arg(before ? QLatin1String("before") : QLatin1String("after"))));
    }

    // 207: Jira ranked only some of the issues. An entry with an error is a failure, never a success.
    void partialRankIsAFailureWithJirasMessage()
    {
        SiteFixture fixture;
        // Makes the site refuse the rank of this one issue, with the reason inside the issue's
        // entry of the answer.
        fixture.site.failRank(QStringLiteral("ORB-16"),
                              QStringLiteral("JIRA Agile cannot execute the rank operation at this time."));
        IssueService service(fixture.client);

        const auto outcome = run(service.rankIssue(QStringLiteral("ORB-16"), QStringLiteral("ORB-8"), true));

        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::HttpError);
        // The code comes from the failed entry, not from the 207 of the answer as a whole.
        QCOMPARE(outcome.apiError()->statusCode(), 503);
        QCOMPARE(outcome.apiError()->userMessage(),
                 QStringLiteral("HTTP 503: JIRA Agile cannot execute the rank operation at this time."));
        // Index 4 is where ORB-16 started, so the failed rank left the order alone.
        QCOMPARE(fixture.site.rankedKeys().indexOf("ORB-16"), 4);
        // A rank answered with a plain 503 is sent a second time, but a 503 inside an entry is
        // not.
        QCOMPARE(fixture.agileRequests("PUT", QStringLiteral("issue/rank")).size(), 1);
    }

    void aMultiStatusWhoseEntriesAllSucceededIsASuccess()
    {
        SiteFixture fixture;
        // Replaces the site's own answer with a 207 whose single entry has status 200. The code
        // 207 alone must not count as a failure; the entries decide.
        fixture.answerAgile("PUT", QStringLiteral("issue/rank"), [](const Request &) {
            return Response::json(
                QJsonObject {
                    {"entries",
                     QJsonArray {QJsonObject {{"issueId", 10016}, {"issueKey", "ORB-16"}, {"status", 200}}}}},
                207);
        });
        IssueService service(fixture.client);

        QVERIFY(run(service.rankIssue(QStringLiteral("ORB-16"), QStringLiteral("ORB-8"), true)).value);
    }

    void updateSendsTheFieldsUnchanged_data()
    {
        QTest::addColumn<FieldMap>("fields");
        QTest::addColumn<QJsonObject>("body");
        // Covers text, a nested object, null, an integer and an array in one edit, so that a value
        // dropped or converted on the way shows up in the body.
        QTest::newRow("values, null and a nested object")
            << FieldMap {{"summary", AnyCodableValue("Renamed")},
                         {"assignee", AnyCodableValue::object({{"accountId", "9eaa3ca931b5131329be5d21"}})},
                         {"duedate", AnyCodableValue()},
                         {"customfield_10016", AnyCodableValue(qint64(5))},
                         {"labels", AnyCodableValue::array({"offline", "sync"})}}
            << QJsonObject {
                   {"fields",
                    QJsonObject {{"summary", "Renamed"},
                                 {"assignee", QJsonObject {{"accountId", "9eaa3ca931b5131329be5d21"}}},
                                 {"duedate", QJsonValue::Null},
                                 {"customfield_10016", 5},
                                 {"labels", QJsonArray {"offline", "sync"}}}}};
        // An edit without fields is still sent, with an empty "fields" object.
        QTest::newRow("nothing") << FieldMap {} << QJsonObject {{"fields", QJsonObject {}}};
    }

    void updateSendsTheFieldsUnchanged()
    {
        QFETCH(FieldMap, fields);
        QFETCH(QJsonObject, body);
        SiteFixture fixture;
        IssueService service(fixture.client);

        const auto outcome = run(service.updateIssue(QStringLiteral("ORB-8"), fields));

        QVERIFY(outcome.value);
        const auto requests = fixture.platformRequests("PUT", QStringLiteral("issue/ORB-8"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().json(), QJsonValue(body));
        const QJsonObject stored = fixture.site.issue(QStringLiteral("ORB-8"))["fields"].toObject();
        const QJsonObject sent = body["fields"].toObject();
        // Walks over what was sent, so the row without fields compares nothing here. For duedate
        // the site must hold an explicit null: a key that is missing reads as undefined, which is
        // not equal to null. The assignee is passed over, as only its accountId was sent and the
        // stored user need not be that same object.
        for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
            if (it.key() != QLatin1String("assignee"))
                QCOMPARE(stored.value(it.key()), it.value());
        }
    }

    void aNumberJsonCannotHoldIsRefusedBeforeSending()
    {
        SiteFixture fixture;
        IssueService service(fixture.client);

        const auto outcome =
            run(service.updateIssue(QStringLiteral("ORB-8"),
                                    {{QStringLiteral("customfield_10016"),
                                      AnyCodableValue(std::numeric_limits<double>::quiet_NaN())}}));

        // The failure is an EncodingError, not an APIError, because it arises while the body is
        // being written.
        QVERIFY(outcome.errorOf<EncodingError>());
        // No request of any kind may have gone out, not even one with the bad value replaced by
        // null.
        QVERIFY(fixture.server.receivedRequests().isEmpty());
    }

    void deleteRemovesTheIssue()
    {
        SiteFixture fixture;
        IssueService service(fixture.client);

        const auto outcome = run(service.deleteIssue(QStringLiteral("ORB-8")));

        QVERIFY(outcome.value);
        const auto requests = fixture.platformRequests("DELETE", QStringLiteral("issue/ORB-8"));
        QCOMPARE(requests.size(), 1);
        // The key in the path is all that a delete sends: no parameters and no body.
        QVERIFY(requests.first().query.isEmpty());
        QVERIFY(requests.first().body.isEmpty());
        QVERIFY(fixture.site.issue(QStringLiteral("ORB-8")).isEmpty());
    }

    // A write that may have been carried out is sent once, and its failure reaches the board at
    // once; a rank or an update, which come out the same made twice, is sent once more. Reads are
    // retried by the client, and the archive after a 429.
    void writesAreSentOnceReadsAreRetried_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // Counts every request that matched, the first try included, so 2 means one re-send.
        QTest::addColumn<int>("sends");
        QTest::addColumn<bool>("succeeds");
        const QString issue = QStringLiteral("rest/api/3/issue/ORB-8");
        // Nothing tells whether a 503 came before or after Jira acted, so the transition is not
        // repeated and the caller gets the error.
        QTest::newRow("transition, 503")
            << "transition" << QByteArray("POST") << issue + "/transitions" << 503 << 1 << false;
        QTest::newRow("rank, 503") << "rank" << QByteArray("PUT") << "rest/agile/1.0/issue/rank" << 503 << 2
                                   << true;
        QTest::newRow("update, 503") << "update" << QByteArray("PUT") << issue << 503 << 2 << true;
        QTest::newRow("delete, 503") << "delete" << QByteArray("DELETE") << issue << 503 << 1 << false;
        QTest::newRow("fetch, 503") << "fetch" << QByteArray("GET") << issue << 503 << 2 << true;
        QTest::newRow("transitions, 429")
            << "transitions" << QByteArray("GET") << issue + "/transitions" << 429 << 2 << true;
        QTest::newRow("search, 503") << "search" << QByteArray("GET") << "rest/api/3/search/jql" << 503 << 2
                                     << true;
        // The archive is sent again here only because the status is 429, with which Jira says that
        // it did nothing.
        QTest::newRow("archive, 429")
            << "archive" << QByteArray("PUT") << "rest/api/3/issue/archive" << 429 << 2 << true;
    }

    void writesAreSentOnceReadsAreRetried()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, sends);
        QFETCH(bool, succeeds);
        SiteFixture fixture;
        // Matches any single path segment after /ex/jira/, so the test need not know the site's
        // id. The path is escaped because a dot, as in "agile/1.0", would otherwise match any
        // character.
        const QString pattern = QStringLiteral("/ex/jira/[^/]+/") + QRegularExpression::escape(path);
        // The fault answers one request only. That is why the rows with two sends end in success:
        // the second one reaches the site.
        fixture.server.injectFault(method, pattern, {.status = status});
        IssueService service(fixture.client);

        const std::exception_ptr error = runOperation(service, operation);

        QCOMPARE(fixture.server.receivedRequests(method, pattern).size(), sends);
        QCOMPARE(!error, succeeds);
    }

    // A 429 is Jira saying it did nothing: the write goes again after the wait it asks for, a
    // bounded number of times.
    void aRateLimitedWriteIsSentAgain_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        // How many requests in a row get the 429.
        QTest::addColumn<int>("refusals");
        QTest::addColumn<int>("sends");
        // The waits between tries, in order; one entry for each re-send.
        QTest::addColumn<QList<double>>("waits");
        QTest::addColumn<bool>("succeeds");
        const QString issue = QStringLiteral("rest/api/3/issue/ORB-8");
        const QString rank = QStringLiteral("rest/agile/1.0/issue/rank");
        QTest::newRow("transition") << "transition" << QByteArray("POST") << issue + "/transitions" << 1 << 2
                                    << QList<double> {3} << true;
        QTest::newRow("rank") << "rank" << QByteArray("PUT") << rank << 1 << 2 << QList<double> {3} << true;
        QTest::newRow("update") << "update" << QByteArray("PUT") << issue << 1 << 2 << QList<double> {3}
                                << true;
        QTest::newRow("delete") << "delete" << QByteArray("DELETE") << issue << 1 << 2 << QList<double> {3}
                                << true;
        // The first try and three re-sends make four requests with three waits between them. All
        // four are refused, as the fault would last for five, and the caller then gets the error.
        QTest::newRow("update, refused every time")
            << "update" << QByteArray("PUT") << issue << 5 << 4 << QList<double> {3, 3, 3} << false;
    }

    void aRateLimitedWriteIsSentAgain()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, refusals);
        QFETCH(int, sends);
        QFETCH(QList<double>, waits);
        QFETCH(bool, succeeds);
        SiteFixture fixture;
        const QString pattern = QStringLiteral("/ex/jira/[^/]+/") + QRegularExpression::escape(path);
        // The "3" goes out as the time to wait, and the waits of 3 in the rows show that the
        // client takes it from the answer instead of using a delay of its own.
        fixture.server.injectFault(method, pattern, {.status = 429, .retryAfter = "3"}, refusals);
        IssueService service(fixture.client);
        // Lists the transitions first, as before a move on the board. The fault is already in
        // place but is not used up by this call, since it is a GET and the rows' methods are POST,
        // PUT and DELETE. It adds no wait either.
        QVERIFY(run(service.fetchTransitions(QStringLiteral("ORB-8"))).value);

        const std::exception_ptr error = runOperation(service, operation);

        QCOMPARE(fixture.server.receivedRequests(method, pattern).size(), sends);
        // The fixture records the waits asked for, so both their number and their length are
        // checked.
        QCOMPARE(fixture.retryWaits, waits);
        QCOMPARE(!error, succeeds);
        // Wrapped in an Outcome only to get at its typed access to the error.
        const Outcome<void> outcome {{}, error};
        if (error) {
            QVERIFY(outcome.apiError());
            // After the last refusal the caller must still be told that the limit was the cause,
            // not a general HTTP failure.
            QCOMPARE(outcome.apiError()->kind(), APIError::Kind::RateLimited);
        } else if (operation == QLatin1String("update")) {
            // Success alone would not show that the re-sent request carried the same body, so the
            // new summary is looked up on the site.
            QCOMPARE(fixture.site.issue(QStringLiteral("ORB-8"))["fields"].toObject()["summary"].toString(),
                     QStringLiteral("Renamed"));
        }
    }

    // The connection drops after the request went out: a rank or an update, which come out the
    // same when made twice, is sent once more; another write never is, and where the service can
    // look the outcome up, its effect decides what the caller hears.
    void aWriteWhoseAnswerIsLost_data()
    {
        // Each row pairs an operation with the moment at which the connection drops. ActThenDrop
        // loses the answer after the site made the change; DropBeforeActing loses the request's
        // effect too. The caller sees the same broken connection in both cases, so only a look at
        // the site can tell them apart.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeJiraServer::Connection>("connection");
        QTest::addColumn<bool>("succeeds");
        // False in these rows: the re-send or the lookup still gets through, so the outcome can be
        // settled.
        QTest::addColumn<bool>("outcomeUnknown"); // the error says the change may have been made
        QTest::addColumn<QString>("statusAfter"); // ORB-8's status, or "" when it is gone
        QTest::addColumn<int>("sends");

        using C = FakeJiraServer::Connection;
        const QString issue = QStringLiteral("rest/api/3/issue/ORB-8");
        const QString todo = QStringLiteral("10006");
        const QString moved = QStringLiteral("10002");
        // The one POST moved ORB-8 from 10006 to 10002. The service finds that out without a
        // second send and reports success.
        QTest::newRow("transition made") << "transition" << QByteArray("POST") << issue + "/transitions"
                                         << C::ActThenDrop << true << false << moved << 1;
        // The lookup shows ORB-8 still at 10006, so the caller hears of a failure, and the move is
        // not sent again on the service's own account.
        QTest::newRow("transition not made") << "transition" << QByteArray("POST") << issue + "/transitions"
                                             << C::DropBeforeActing << false << false << todo << 1;
        QTest::newRow("delete made") << "delete" << QByteArray("DELETE") << issue << C::ActThenDrop << true
                                     << false << QString() << 1;
        QTest::newRow("delete not made") << "delete" << QByteArray("DELETE") << issue << C::DropBeforeActing
                                         << false << false << todo << 1;
        // The site makes the edit twice with the same result, and the second answer arrives. The
        // status stays 10006 because only the summary changes.
        QTest::newRow("update") << "update" << QByteArray("PUT") << issue << C::ActThenDrop << true << false
                                << todo << 2;
        QTest::newRow("rank") << "rank" << QByteArray("PUT") << "rest/agile/1.0/issue/rank" << C::ActThenDrop
                              << true << false << todo << 2;
        // Archiving leaves the status as it was, so the status cannot tell this row from the next;
        // the reported result does.
        QTest::newRow("archive made") << "archive" << QByteArray("PUT") << "rest/api/3/issue/archive"
                                      << C::ActThenDrop << true << false << todo << 1;
        QTest::newRow("archive not made") << "archive" << QByteArray("PUT") << "rest/api/3/issue/archive"
                                          << C::DropBeforeActing << false << false << todo << 1;
    }

    void aWriteWhoseAnswerIsLost()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(FakeJiraServer::Connection, connection);
        QFETCH(bool, succeeds);
        QFETCH(bool, outcomeUnknown);
        QFETCH(QString, statusAfter);
        QFETCH(int, sends);
        SiteFixture fixture;
        const QString pattern = QStringLiteral("/ex/jira/[^/]+/") + QRegularExpression::escape(path);
        IssueService service(fixture.client);
        // As the board does: the transitions are listed before one is performed.
        QVERIFY(run(service.fetchTransitions(QStringLiteral("ORB-8"))).value);
        fixture.server.injectFault(method, pattern, {.connection = connection});

        const std::exception_ptr error = runOperation(service, operation);

        QCOMPARE(fixture.server.receivedRequests(method, pattern).size(), sends);
        QCOMPARE(!error, succeeds);
        if (error) {
            // Copied by value, as the Outcome it is read from is a temporary that ends with this
            // statement.
            const APIError apiError = *Outcome<void> {{}, error}.apiError();
            // Even when the lookup has shown that nothing was changed, the error stays the network
            // error that started it.
            QCOMPARE(apiError.kind(), APIError::Kind::NetworkError);
            // The flag and the text the user reads must agree, so both are held against the same
            // column.
            QCOMPARE(apiError.isOutcomeUnknown(), outcomeUnknown);
            QCOMPARE(
                apiError.userMessage().contains(QStringLiteral("whether the change was made is not known")),
                outcomeUnknown);
        }
        const QJsonObject after = fixture.site.issue(QStringLiteral("ORB-8"));
        // An issue that is gone is turned into an empty string here, to match the row for the
        // delete that was made.
        QCOMPARE(after.isEmpty() ? QString() : statusOf(after), statusAfter);
    }

    void archiveTakesTheIssueOffTheBoard()
    {
        SiteFixture fixture;
        IssueService service(fixture.client);

        const auto outcome = run(service.archiveIssue(QStringLiteral("ORB-8")));

        QVERIFY(outcome.value);
        const auto requests = fixture.platformRequests("PUT", QStringLiteral("issue/archive"));
        // The endpoint takes a list, so the single key goes in an array.
        QCOMPARE(requests.first().json(), QJsonValue(QJsonObject {{"issueIdsOrKeys", QJsonArray {"ORB-8"}}}));
        QVERIFY(fixture.site.isArchived(QStringLiteral("ORB-8")));
        // Board 1 must no longer list the issue, besides the site marking it as archived.
        QVERIFY(!fixture.site.boardIssueKeys(1).contains(QStringLiteral("ORB-8")));
    }

    // A 2xx answer that archived nothing is a failure with the first message Jira gave.
    void archiveThatArchivedNothing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("reason");
        // Used when Jira gives no message that could be shown.
        const QString fallback = QStringLiteral("the issue could not be archived");
        QTest::newRow("count 0 with a message") << QByteArray(
            R"({"numberOfIssuesUpdated":0,"errors":{"issueIsSubtask":{"count":1,"message":"Issue is subtask."}}})")
                                                << "Issue is subtask.";
        // A missing count is treated like 0, and Jira's message still wins over the fallback.
        QTest::newRow("a message, no count")
            << QByteArray(R"({"errors":{"issuesNotFound":{"message":"Issue not found."}}})")
            << "Issue not found.";
        // Any count below 1 means that nothing was archived, so a negative one must not pass as a
        // success.
        QTest::newRow("negative count") << QByteArray(R"({"numberOfIssuesUpdated":-1})") << fallback;
        QTest::newRow("empty object") << QByteArray("{}") << fallback;
        QTest::newRow("empty errors") << QByteArray(R"({"numberOfIssuesUpdated":0,"errors":{}})") << fallback;
        QTest::newRow("entries without a message")
            << QByteArray(R"({"numberOfIssuesUpdated":0,"errors":{"issuesNotFound":{"count":1}}})")
            << fallback;
        // The array cannot be read as entries, but it must not turn the answer into a decoding
        // error: the count of 0 decides and the fallback is shown.
        QTest::newRow("errors as an array")
            << QByteArray(R"({"numberOfIssuesUpdated":0,"errors":[]})") << fallback;
    }

    void archiveThatArchivedNothing()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, reason);
        SiteFixture fixture;
        // Takes the place of the site's archive, so the row's bytes reach the service exactly as
        // written, with a successful status.
        fixture.answerPlatform("PUT", QStringLiteral("issue/archive"), [answer](const Request &) {
            return Response::raw(answer, "application/json");
        });
        IssueService service(fixture.client);
        LogCapture log(QStringLiteral("com.quillmere.issue-service"));

        const auto outcome = run(service.archiveIssue(QStringLiteral("ORB-8")));

        QVERIFY(outcome.apiError());
        // The HTTP exchange went well, so this is not an HttpError; the service itself turns the
        // empty result into a failure.
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::InvalidRequest);
        QCOMPARE(outcome.apiError()->userMessage(), "Invalid request: " + reason);
        // The log names the issue and the same reason that the user reads.
        QVERIFY(
            log.lines.contains(QStringLiteral("critical: Archive of ORB-8 reported no updates: ") + reason));
    }

    void undecodableArchiveAnswerIsADecodingError_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("count as text") << QByteArray(R"({"numberOfIssuesUpdated":"1"})");
        // No bytes at all is not valid JSON. This differs from "{}", which decodes and then fails
        // as an archive that updated nothing.
        QTest::newRow("empty body") << QByteArray();
    }

    void undecodableArchiveAnswerIsADecodingError()
    {
        QFETCH(QByteArray, answer);
        SiteFixture fixture;
        fixture.answerPlatform("PUT", QStringLiteral("issue/archive"), [answer](const Request &) {
            return Response::raw(answer, "application/json");
        });
        IssueService service(fixture.client);

        const auto outcome = run(service.archiveIssue(QStringLiteral("ORB-8")));

        QVERIFY(outcome.apiError());
        // An answer that cannot be read must not be taken for a success, nor for the
        // InvalidRequest of an archive that changed nothing.
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::DecodingError);
    }

    void archivingASubtaskIsRefusedByJira()
    {
        SiteFixture fixture;
        IssueService service(fixture.client);

        // ORB-5 is a subtask on the fake site. This uses the site's real answer, an HTTP error,
        // where the canned answers above put the refusal into a successful one.
        const auto outcome = run(service.archiveIssue(QStringLiteral("ORB-5")));

        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::HttpError);
        QVERIFY(!fixture.site.isArchived(QStringLiteral("ORB-5")));
    }
};

// Supplies main() with a core application and no GUI, which is enough for the event loop that the
// requests need. The .moc file has to be included after the class, as the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(IssueServiceTest)
#include "tst_IssueService.moc"
