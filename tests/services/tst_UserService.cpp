/*
 * Checks UserService against a fake Jira server, by the users returned and by the requests sent.
 * Assignable users are gathered over several pages, freed of repeats and sorted by display name,
 * while search results stay in the order received. A test that needs a special answer installs it
 * on its own fixture before calling the service; the others rely on the fixture's sample site.
 */
#include "ServiceTestSupport.h"
#include "UserService.h"

#include <QJsonArray>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;
using Request = FakeJiraServer::Request;
using Response = FakeJiraServer::Response;

namespace {

QJsonObject user(const QString &accountId, const QString &displayName)
{
    return {{"accountId", accountId}, {"displayName", displayName}};
}

// Ids tell apart people whose display names are equal, which a comparison of names could not do
// when the order among them matters.
QStringList accountsOf(const QList<JiraUser> &users)
{
    QStringList ids;
    for (const JiraUser &user : users)
        ids.append(user.accountId);
    return ids;
}

QStringList namesOf(const QList<JiraUser> &users)
{
    QStringList names;
    for (const JiraUser &user : users)
        names.append(user.displayName);
    return names;
}

} // namespace

class UserServiceTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the tests, so the name orders expected below are compared under one
    // known locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void assignableUsersOfTheSampleProjectAreSorted()
    {
        SiteFixture fixture;
        UserService service(fixture.client);

        const auto outcome = run(service.fetchAssignableUsers(QStringLiteral("ORB")));

        QVERIFY(outcome.value);
        QCOMPARE(namesOf(*outcome.value),
                 QStringList({"Dev Raghunathan", "Felix Okonkwo-Braun", "Ines Calloway", "Maren Achterberg",
                              "Noor Haddad", "Tomasz Wierzba", "Yui Takamori"}));
        const auto requests = fixture.platformRequests("GET", QStringLiteral("user/assignable/search"));
        // The pairs are compared in order, so the sequence of the parameters counts too. The first
        // request starts at 0 and asks for 50.
        QCOMPARE(
            requests.first().query,
            (QList<QPair<QString, QString>> {{"project", "ORB"}, {"startAt", "0"}, {"maxResults", "50"}}));
    }

    // A project of more than one page of people lists them all, each once, until the service
    // has no more; a short page does not mean the last.
    void assignableUsersAreReadPageByPage()
    {
        SiteFixture fixture;
        fixture.answerPlatform("GET", QStringLiteral("user/assignable/search"), [](const Request &request) {
            // At most 40 a page, whatever was asked; one person twice across a page boundary.
            const int startAt = request.queryValue("startAt").toInt();
            QJsonArray page;
            // Starting one before startAt repeats the last person of the page before. Offset 0
            // gives 0 to 39, offset 40 gives 39 to 79, offset 81 gives 80 to 119, and offset 121
            // gives an empty page, which ends the reading.
            for (int number = std::max(0, startAt - 1); number < std::min(startAt + 40, 120); ++number)
                page.append(user(QString::number(number),
                                 QStringLiteral("Person %1").arg(number, 3, 10, QLatin1Char('0'))));
            return Response::json(page);
        });
        UserService service(fixture.client);

        const auto outcome = run(service.fetchAssignableUsers(QStringLiteral("K")));

        QVERIFY(outcome.value);
        // The pages hold 40, 41 and 40 entries, 121 in all; person 39 came twice and is kept once.
        QCOMPARE(outcome.value->size(), 120);
        QCOMPARE(outcome.value->first().displayName, QStringLiteral("Person 000"));
        QCOMPARE(outcome.value->last().displayName, QStringLiteral("Person 119"));
        // Each offset grows by the entries received, repeats included: 40, then 40 + 41 = 81, then
        // 81 + 40 = 121. Stepping by the 50 asked for would skip people, and stopping at the first
        // page under 50 would end after 40.
        QCOMPARE(
            queryValues(fixture.platformRequests("GET", QStringLiteral("user/assignable/search")), "startAt"),
            QStringList({"0", "40", "81", "121"}));
    }

    // Accents and case do not decide the order; people with the same name keep the server's.
    void assignableUsersSortAsPeopleRead()
    {
        SiteFixture fixture;
        fixture.answerPlatform("GET", QStringLiteral("user/assignable/search"), [](const Request &) {
            // The accounts 3, 5 and 6 share a name apart from case, so they stay in the order
            // sent. Émile follows them because l comes before m, then Eve, then zoë.
            return Response::json(QJsonArray {user("1", "zoë"), user("2", "Émile"), user("3", "ella"),
                                              user("4", "Eve"), user("5", "Ella"), user("6", "ella")});
        });
        UserService service(fixture.client);

        const auto outcome = run(service.fetchAssignableUsers(QStringLiteral("K")));

        QVERIFY(outcome.value);
        QCOMPARE(accountsOf(*outcome.value), QStringList({"3", "5", "6", "2", "4", "1"}));
    }

    void aProjectWithoutAssignableUsers()
    {
        SiteFixture fixture;
        fixture.answerPlatform("GET", QStringLiteral("user/assignable/search"),
                               [](const Request &) { return Response::json(QJsonArray {}); });
        UserService service(fixture.client);
        LogCapture log(QStringLiteral("com.quillmere.user-service"));

        const auto outcome = run(service.fetchAssignableUsers(QStringLiteral("K")));

        // Nobody assignable is a successful answer: the value has to be present and empty, which
        // differs from a failed call without a value.
        QVERIFY(outcome.value && outcome.value->isEmpty());
        QVERIFY(log.lines.contains(QStringLiteral("info: Found 0 assignable users for project K")));
    }

    // The text reaches Jira as typed, and the answer comes back in Jira's order.
    void searchSendsTheTextAndKeepsTheServersOrder()
    {
        SiteFixture fixture;
        fixture.answerPlatform("GET", QStringLiteral("user/search"), [](const Request &) {
            return Response::json(QJsonArray {user("9", "Zed"), user("1", "Amy")});
        });
        UserService service(fixture.client);
        // Spaces at both ends show whether the text gets trimmed, and +, &, = and # would change
        // the query's meaning if they went into the URL unescaped.
        const QString query = QStringLiteral(" a+b&c=d #1 ");

        const auto outcome = run(service.searchUsers(query));

        QVERIFY(outcome.value);
        QCOMPARE(accountsOf(*outcome.value), QStringList({"9", "1"}));
        // The whole query is compared, so this also shows that the search sends no paging
        // parameters.
        QCOMPARE(fixture.platformRequests("GET", QStringLiteral("user/search")).first().query,
                 (QList<QPair<QString, QString>> {{"query", query}}));
    }

    void searchOfTheSampleSite()
    {
        SiteFixture fixture;
        UserService service(fixture.client);

        const auto outcome = run(service.searchUsers(QStringLiteral("ta")));

        QVERIFY(outcome.value);
        QCOMPARE(namesOf(*outcome.value), QStringList({"Yui Takamori"}));
    }

    void aRateLimitedSearchIsRetried()
    {
        SiteFixture fixture;
        // The fault has to be in place before the call, so that the search meets the 429 answer
        // first and succeeds on a later try.
        fixture.server.injectFault("GET", fixture.site.platformPattern(QStringLiteral("user/search")),
                                   {.status = 429, .retryAfter = "2"});
        UserService service(fixture.client);

        const auto outcome = run(service.searchUsers(QStringLiteral("Maren")));

        QVERIFY(outcome.value);
        // Exactly one wait was recorded, and its length is the 2 seconds given in the Retry-After
        // header.
        QCOMPARE(fixture.retryWaits, QList<double>({2.0}));
    }

    // Neither the start nor the end of this call is logged.
    void currentUserWritesNoLogLine()
    {
        SiteFixture fixture;
        UserService service(fixture.client);
        // Listens to the same category in which the assignable users' count is logged, so an empty
        // list here means that this call wrote nothing to it.
        LogCapture log(QStringLiteral("com.quillmere.user-service"));

        const auto outcome = run(service.fetchCurrentUser());

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->displayName, QStringLiteral("Maren Achterberg"));
        QCOMPARE(fixture.platformRequests("GET", QStringLiteral("myself")).size(), 1);
        QVERIFY(log.lines.isEmpty());
    }
};

QTEST_GUILESS_MAIN(UserServiceTest)
#include "tst_UserService.moc"
