/*
 * Runs ProjectService calls against a fake Jira server and checks both what the caller gets back
 * and which requests arrived. Each test builds its own SiteFixture, changes the site's answers or
 * the client's configuration where it needs to, and only then makes the call through run. Outcomes
 * are verified to hold a value or an API error before they are read, because a failed QVERIFY
 * leaves the test function and so keeps the dereference below it from running.
 */
#include "ProjectService.h"
#include "ServiceTestSupport.h"

#include <QJsonArray>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;

namespace {

// Carries no issue types, so the lists built from it also show that fetchProjects accepts projects
// without them.
QJsonObject project(const QString &id, const QString &key, const QString &name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("key"), key}, {QStringLiteral("name"), name}};
}

// Keeps the list's order and any repeats, so a single QCOMPARE on the result checks order and
// count together.
QStringList namesOf(const QList<JiraProject> &projects)
{
    QStringList names;
    for (const JiraProject &project : projects)
        names.append(project.name);
    return names;
}

} // namespace

class ProjectServiceTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the first test. Fixing the default locale keeps the
    // expected name orders from depending on the settings of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void projectsOfEitherListShapeAreSortedByName_data()
    {
        QTest::addColumn<FakeJiraSite::ProjectListShape>("shape");
        QTest::newRow("bare array") << FakeJiraSite::ProjectListShape::BareArray;
        QTest::newRow("page object") << FakeJiraSite::ProjectListShape::PageObject;
    }

    void projectsOfEitherListShapeAreSortedByName()
    {
        QFETCH(FakeJiraSite::ProjectListShape, shape);
        SiteFixture fixture;
        fixture.site.setProjectListShape(shape);
        ProjectService service(fixture.client);

        const auto outcome = run(service.fetchProjects());

        QVERIFY(outcome.value);
        QCOMPARE(namesOf(*outcome.value), QStringList({"Nova Sync Service", "Orbelle App"}));
        const auto requests = fixture.platformRequests("GET", QStringLiteral("project"));
        QCOMPARE(requests.size(), 1);
        // No paging parameters are sent, whichever of the two shapes the server answers with.
        QVERIFY(requests.first().query.isEmpty());
        QVERIFY(requests.first().body.isEmpty());
        QCOMPARE(requests.first().header("Authorization"), QByteArray("Bearer service-test-token"));
    }

    // Case and accents do not decide the order; names that compare equal keep the server's.
    void nameSortIsLocaleAwareCaseInsensitiveAndStable()
    {
        SiteFixture fixture;
        fixture.answerPlatform("GET", QStringLiteral("project"), [](const FakeJiraServer::Request &) {
            // The three spellings of alpha arrive as ids 3, 5 and 6, with 4 in between, and have
            // to leave in that order. Ändern sorts as if it began with a plain A: after them,
            // since l comes before n, and ahead of Beta. Comparing code points instead would put
            // ALPHA first and Ändern last.
            return FakeJiraServer::Response::json(QJsonArray {
                project("1", "Z", "Zeta"), project("2", "B", "Beta"), project("3", "A1", "alpha"),
                project("4", "AE", "Ändern"), project("5", "A2", "Alpha"), project("6", "A3", "ALPHA")});
        });
        ProjectService service(fixture.client);

        const auto outcome = run(service.fetchProjects());

        QVERIFY(outcome.value);
        QCOMPARE(namesOf(*outcome.value), QStringList({"alpha", "Alpha", "ALPHA", "Ändern", "Beta", "Zeta"}));
    }

    // Only the one answer counts: a page object is not paged through.
    void projectPageObjectIsReadOnce_data()
    {
        QTest::addColumn<QJsonObject>("page");
        QTest::addColumn<QStringList>("names");
        // A page object without a values key gives an empty list, not an error.
        QTest::newRow("no values") << QJsonObject {{"startAt", 0}, {"maxResults", 50}, {"total", 0}}
                                   << QStringList();
        // The server claims 2 projects but hands over 1. The result is that 1, and the logged
        // count is 1 as well, not the total.
        QTest::newRow("total beyond the page")
            << QJsonObject {{"startAt", 0},
                            {"maxResults", 1},
                            {"total", 2},
                            {"values", QJsonArray {project("1", "A", "A")}}}
            << QStringList({"A"});
    }

    void projectPageObjectIsReadOnce()
    {
        QFETCH(QJsonObject, page);
        QFETCH(QStringList, names);
        SiteFixture fixture;
        fixture.answerPlatform("GET", QStringLiteral("project"), [page](const FakeJiraServer::Request &) {
            return FakeJiraServer::Response::json(page);
        });
        ProjectService service(fixture.client);
        LogCapture log(QStringLiteral("com.quillmere.project-service"));

        const auto outcome = run(service.fetchProjects());

        QVERIFY(outcome.value);
        QCOMPARE(namesOf(*outcome.value), names);
        // Counts everything the server received, not just the project path, so a request for a
        // further page would show up under any address.
        QCOMPARE(fixture.server.receivedRequests().size(), 1);
        QVERIFY(log.lines.contains(QStringLiteral("info: Fetched %1 projects").arg(names.size())));
    }

    void oneProjectComesWithItsIssueTypes()
    {
        SiteFixture fixture;
        ProjectService service(fixture.client);

        const auto outcome = run(service.fetchProject(QStringLiteral("ORB")));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->key, QStringLiteral("ORB"));
        // The issue types can be absent even when the project is there, so they get their own
        // check before being dereferenced.
        QVERIFY(outcome.value->issueTypes);
        QCOMPARE(outcome.value->issueTypes->size(), 5);
        QCOMPARE(fixture.platformRequests("GET", QStringLiteral("project/ORB")).size(), 1);
    }

    void unknownProjectIsNotFound()
    {
        SiteFixture fixture;
        ProjectService service(fixture.client);

        const auto outcome = run(service.fetchProject(QStringLiteral("NOPE")));

        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::NotFound);
        // The error names the key that was asked for, not the request path.
        QCOMPARE(outcome.apiError()->resource(), QStringLiteral("NOPE"));
    }

    // Archived and released versions included, nothing reordered.
    void versionsAndPrioritiesKeepTheServersOrder()
    {
        SiteFixture fixture;
        ProjectService service(fixture.client);

        const auto versions = run(service.fetchVersions(QStringLiteral("ORB")));
        const auto priorities = run(service.fetchPriorities());

        QVERIFY(versions.value);
        QStringList versionNames;
        for (const JiraFixVersion &version : *versions.value)
            versionNames.append(version.name);
        QCOMPARE(versionNames, QStringList({"1.3.2", "1.4.0", "1.5.0", "2.0.0"}));
        QVERIFY(priorities.value);
        QStringList priorityNames;
        for (const JiraPriority &priority : *priorities.value)
            priorityNames.append(priority.name);
        // Sorting by name would put High before Highest, so this order shows that the list is left
        // as it came.
        QCOMPARE(priorityNames, QStringList({"Highest", "High", "Medium", "Low", "Lowest"}));
        QCOMPARE(fixture.platformRequests("GET", QStringLiteral("project/ORB/versions")).size(), 1);
        QCOMPARE(fixture.platformRequests("GET", QStringLiteral("priority")).size(), 1);
    }

    void withoutASiteTheClientsErrorReachesTheCaller()
    {
        SiteFixture fixture;
        // Has to come before the fetch: the call then fails in the client, and the server sees no
        // request at all.
        fixture.client.clearConfiguration();
        ProjectService service(fixture.client);
        LogCapture log(QStringLiteral("com.quillmere.project-service"));

        const auto outcome = run(service.fetchProjects());

        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::InvalidCloudId);
        QVERIFY(fixture.server.receivedRequests().isEmpty());
        // Comparing the whole list shows that the start is logged but no line with a count follows
        // a failed fetch.
        QCOMPARE(log.lines, QStringList({"debug: Fetching projects"}));
    }
};

QTEST_GUILESS_MAIN(ProjectServiceTest)
#include "tst_ProjectService.moc"
