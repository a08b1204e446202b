/*
 * Checks a table of REST calls twice per row: against what the endpoint value says of itself, then
 * against what a local HTTP server received once the client had built and sent the request.
 * catalogue_data fills the table through addRow, and init gives each row a fresh server and a
 * configured client. The remaining tests cover the cloud id as a path segment, values for which no
 * URL is made, and a gateway address with a path of its own.
 */
#include "FakeJiraServer.h"
#include "JiraAPIClient.h"
#include "NetworkTestSupport.h"

#include <QTest>

using namespace quillmere;
using namespace quillmere::test;

using QueryItems = QList<QPair<QString, QString>>;

// QTest's table needs a default-constructible column type.
struct EndpointColumn
{
    // Empty only when default-constructed; each row fills it, so the tests dereference it without
    // a check.
    std::optional<JiraEndpoint> endpoint;
};
Q_DECLARE_METATYPE(EndpointColumn)

namespace {

// Holds characters that split or alter a query string when left bare. A row using it passes only
// if the server decodes the very same text: a bare & would end the value early, a bare # would cut
// off the rest.
const QString everyDelimiter = QStringLiteral("a+b & c=d #e %f /g ?h é");

// An empty wirePath means that the path needs no escaping and travels as written. A query of
// nullopt means that the URL must have no query at all; the row then gets hasQuery false and an
// empty list.
void addRow(const char *name, JiraEndpoint endpoint, const char *method, const char *base,
            const QString &path, const QString &wirePath, std::optional<QueryItems> query,
            const QString &description)
{
    // QTest pairs cells with columns by position, so this order must match the addColumn calls in
    // catalogue_data.
    QTest::newRow(name) << EndpointColumn {endpoint} << QByteArray(method) << QString::fromLatin1(base)
                        << path << (wirePath.isEmpty() ? path : wirePath) << query.has_value()
                        << query.value_or(QueryItems()) << description;
}

} // namespace

// Every call of the catalogue, sent over HTTP to the fake Jira Cloud and read back as the
// server received it.
class tst_JiraEndpoint : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each table row, so the list of received requests starts empty and
    // catalogue can expect exactly one.
    void init()
    {
        m_server = std::make_unique<FakeJiraServer>();
        for (const QByteArray method : {"GET", "PUT", "POST", "DELETE"}) {
            // The three groups are the cloud id, the base and the rest of the path, read back as
            // captures 0, 1 and 2; the tests expect them decoded. A 204 without a body satisfies
            // EmptyResponse, so each exchange succeeds and only the request matters.
            m_server->route(
                method, QStringLiteral("/ex/jira/([^/]+)/rest/(agile/1\\.0|api/3)/(.*)"),
                [](const FakeJiraServer::Request &) { return FakeJiraServer::Response::empty(204); });
        }
        m_client = std::make_unique<JiraAPIClient>(m_server->baseUrl());
        m_client->configure(QStringLiteral("cloud-1"), std::make_shared<FakeTokenProvider>());
    }

    void catalogue_data()
    {
        QTest::addColumn<EndpointColumn>("endpoint");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path"); // below the base, as the description shows it
        QTest::addColumn<QString>("wirePath"); // below the base, as it travels
        QTest::addColumn<bool>("hasQuery");
        QTest::addColumn<QueryItems>("query"); // as Jira decodes it
        QTest::addColumn<QString>("description");

        using E = JiraEndpoint;
        const QueryItems noQuery;
        addRow("boardConfiguration", E::BoardConfiguration {42}, "GET", "agile/1.0", "board/42/configuration",
               {}, std::nullopt, "GET /rest/agile/1.0/board/42/configuration");
        addRow("boardIssues", E::BoardIssues {7, 0, 50, std::nullopt}, "GET", "agile/1.0", "board/7/issue",
               {}, QueryItems {{"startAt", "0"}, {"maxResults", "50"}}, "GET /rest/agile/1.0/board/7/issue");
        addRow("boardIssues with jql", E::BoardIssues {7, 50, 50, everyDelimiter}, "GET", "agile/1.0",
               "board/7/issue", {},
               QueryItems {{"startAt", "50"}, {"maxResults", "50"}, {"jql", everyDelimiter}},
               "GET /rest/agile/1.0/board/7/issue");
        // A jql that is present but empty still travels as an item with an empty value, while the
        // nullopt of the first boardIssues row leaves the item out.
        addRow("boardIssues with empty jql", E::BoardIssues {7, 0, 50, QString()}, "GET", "agile/1.0",
               "board/7/issue", {}, QueryItems {{"startAt", "0"}, {"maxResults", "50"}, {"jql", ""}},
               "GET /rest/agile/1.0/board/7/issue");
        addRow("issue", E::Issue {"PROJ-7"}, "GET", "api/3", "issue/PROJ-7", {}, std::nullopt,
               "GET /rest/api/3/issue/PROJ-7");
        addRow("issue with its rendered fields", E::Issue {"PROJ-7", true}, "GET", "api/3", "issue/PROJ-7",
               {}, QueryItems {{"expand", "renderedFields"}}, "GET /rest/api/3/issue/PROJ-7");
        // The ? must not start a query: the shown path keeps it, the wire carries %3F, and the URL
        // still counts as having no query.
        addRow("issue with a query in its key", E::Issue {"X-1?foo"}, "GET", "api/3", "issue/X-1?foo",
               "issue/X-1%3Ffoo", std::nullopt, "GET /rest/api/3/issue/X-1?foo");
        // A fragment is not sent to the server, so a bare # would shorten the key to X-1 and fetch
        // another issue.
        addRow("issue with a fragment in its key", E::Issue {"X-1#x"}, "GET", "api/3", "issue/X-1#x",
               "issue/X-1%23x", std::nullopt, "GET /rest/api/3/issue/X-1#x");
        addRow("editIssue", E::EditIssue {"PROJ-7"}, "PUT", "api/3", "issue/PROJ-7", {}, std::nullopt,
               "PUT /rest/api/3/issue/PROJ-7");
        addRow("deleteIssue", E::DeleteIssue {"X-1"}, "DELETE", "api/3", "issue/X-1", {}, std::nullopt,
               "DELETE /rest/api/3/issue/X-1");
        // With bare slashes this DELETE would resolve to rest/api/project, outside issue/. Escaped
        // as %2F, the dots are part of one longer segment and nothing is resolved.
        addRow("deleteIssue climbing out", E::DeleteIssue {"../../project"}, "DELETE", "api/3",
               "issue/../../project", "issue/..%2F..%2Fproject", std::nullopt,
               "DELETE /rest/api/3/issue/../../project");
        addRow("transitions", E::Transitions {"X-1"}, "GET", "api/3", "issue/X-1/transitions", {},
               std::nullopt, "GET /rest/api/3/issue/X-1/transitions");
        addRow("doTransition", E::DoTransition {"X-1"}, "POST", "api/3", "issue/X-1/transitions", {},
               std::nullopt, "POST /rest/api/3/issue/X-1/transitions");
        // A negative startAt is passed on as given, neither clamped nor refused. The expand item
        // comes from the endpoint, not from the values.
        addRow("comments", E::Comments {"X-1", -5, 100}, "GET", "api/3", "issue/X-1/comment", {},
               QueryItems {{"startAt", "-5"}, {"maxResults", "100"}, {"expand", "renderedBody"}},
               "GET /rest/api/3/issue/X-1/comment");
        addRow("addComment", E::AddComment {"X-1"}, "POST", "api/3", "issue/X-1/comment", {}, std::nullopt,
               "POST /rest/api/3/issue/X-1/comment");
        addRow("attachments", E::Attachments {"10001"}, "POST", "api/3", "issue/10001/attachments", {},
               std::nullopt, "POST /rest/api/3/issue/10001/attachments");
        addRow("createMeta", E::CreateMeta {"NOVA", "10002", 0, 50}, "GET", "api/3",
               "issue/createmeta/NOVA/issuetypes/10002", {},
               QueryItems {{"startAt", "0"}, {"maxResults", "50"}},
               "GET /rest/api/3/issue/createmeta/NOVA/issuetypes/10002");
        addRow("userSearch", E::UserSearch {everyDelimiter}, "GET", "api/3", "user/search", {},
               QueryItems {{"query", everyDelimiter}}, "GET /rest/api/3/user/search");
        // A bare & would end the value at A and start a second item named B.
        addRow("assignableUsers", E::AssignableUsers {"A&B=C"}, "GET", "api/3", "user/assignable/search", {},
               QueryItems {{"project", "A&B=C"}}, "GET /rest/api/3/user/assignable/search");
        addRow("project", E::Project {"NOVA"}, "GET", "api/3", "project/NOVA", {}, std::nullopt,
               "GET /rest/api/3/project/NOVA");
        // Unescaped, this would read as something called B below a project A.
        addRow("project with a slash", E::Project {"A/B"}, "GET", "api/3", "project/A/B", "project/A%2FB",
               std::nullopt, "GET /rest/api/3/project/A/B");
        addRow("projectStatuses", E::ProjectStatuses {"NOVA"}, "GET", "api/3", "project/NOVA/statuses", {},
               std::nullopt, "GET /rest/api/3/project/NOVA/statuses");
        addRow("projectVersions", E::ProjectVersions {"NOVA"}, "GET", "api/3", "project/NOVA/versions", {},
               std::nullopt, "GET /rest/api/3/project/NOVA/versions");
        addRow("searchJQL", E::SearchJQL {"project = NOVA ORDER BY Rank", 100, std::nullopt}, "GET", "api/3",
               "search/jql", {},
               QueryItems {{"jql", "project = NOVA ORDER BY Rank"},
                           {"maxResults", "100"},
                           {"fields", searchFields()}},
               "GET /rest/api/3/search/jql");
        // The token must arrive as tok+/== to the letter; a + read as a space would make it a
        // different token. Without a token, as in the row above, the item is left out.
        addRow("searchJQL with a page token", E::SearchJQL {"text ~ \"50%\"", 10, "tok+/=="}, "GET", "api/3",
               "search/jql", {},
               QueryItems {{"jql", "text ~ \"50%\""},
                           {"maxResults", "10"},
                           {"fields", searchFields()},
                           {"nextPageToken", "tok+/=="}},
               "GET /rest/api/3/search/jql");
        addRow("boards", E::Boards {}, "GET", "agile/1.0", "board", {}, std::nullopt,
               "GET /rest/agile/1.0/board");
        addRow("rankIssues", E::RankIssues {}, "PUT", "agile/1.0", "issue/rank", {}, std::nullopt,
               "PUT /rest/agile/1.0/issue/rank");
        addRow("createIssue", E::CreateIssue {}, "POST", "api/3", "issue", {}, std::nullopt,
               "POST /rest/api/3/issue");
        addRow("archiveIssues", E::ArchiveIssues {}, "PUT", "api/3", "issue/archive", {}, std::nullopt,
               "PUT /rest/api/3/issue/archive");
        addRow("issueProperty", E::IssueProperty {"X-1", "com.quillmere.write"}, "GET", "api/3",
               "issue/X-1/properties/com.quillmere.write", {}, std::nullopt,
               "GET /rest/api/3/issue/X-1/properties/com.quillmere.write");
        // Only the slash inside the value a/b is escaped; those that the endpoint puts between its
        // segments stay bare.
        addRow("commentProperty", E::CommentProperty {"10001", "a/b"}, "GET", "api/3",
               "comment/10001/properties/a/b", "comment/10001/properties/a%2Fb", std::nullopt,
               "GET /rest/api/3/comment/10001/properties/a/b");
        addRow("fields", E::Fields {}, "GET", "api/3", "field", {}, std::nullopt, "GET /rest/api/3/field");
        addRow("projects", E::Projects {}, "GET", "api/3", "project", {}, std::nullopt,
               "GET /rest/api/3/project");
        addRow("priorities", E::Priorities {}, "GET", "api/3", "priority", {}, std::nullopt,
               "GET /rest/api/3/priority");
        addRow("myself", E::Myself {}, "GET", "api/3", "myself", {}, std::nullopt, "GET /rest/api/3/myself");
    }

    // The first four comparisons need no network. The rest judge escaping by its effect:
    // encodedPath shows the path as it travelled, and the last capture shows what it decodes to.
    void catalogue()
    {
        QFETCH(EndpointColumn, endpoint);
        QFETCH(QByteArray, method);
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, wirePath);
        QFETCH(bool, hasQuery);
        QFETCH(QueryItems, query);
        QFETCH(QString, description);

        QCOMPARE(endpoint.endpoint->httpMethod(), method);
        QCOMPARE(endpoint.endpoint->base(), base);
        QCOMPARE(endpoint.endpoint->path(), path);
        QCOMPARE(endpoint.endpoint->description(), description);

        const auto request = run(m_client->buildRequest(*endpoint.endpoint));
        QVERIFY(request.value);
        // Checked apart from the items, because an empty list would fit both a URL without a query
        // and one ending in a bare question mark.
        QCOMPARE(request.value->url.hasQuery(), hasQuery);
        // Waits for the whole exchange, so the server has its record of the request before the
        // list is read.
        QVERIFY(run(m_client->performRequest<EmptyResponse>(*request.value)).value);

        QCOMPARE(m_server->receivedRequests().size(), 1);
        const FakeJiraServer::Request &received = m_server->receivedRequests().constFirst();
        QCOMPARE(received.method, method);
        // For the key X-1?foo this gives /ex/jira/cloud-1/rest/api/3/issue/X-1%3Ffoo.
        QCOMPARE(received.encodedPath, "/ex/jira/cloud-1/rest/" + base.toLatin1() + '/' + wirePath.toUtf8());
        QCOMPARE(received.captures.value(2), path);
        QCOMPARE(received.query, query);
    }

    // Replaces the id set in init. Left bare, the id would turn the path into /ex/jira/a/b with
    // the rest as a query, and the route would not match.
    void theCloudIdIsOneSegment()
    {
        m_client->configure(QStringLiteral("a/b?c"), std::make_shared<FakeTokenProvider>());
        const auto request = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        QVERIFY(request.value);
        QVERIFY(run(m_client->performRequest<EmptyResponse>(*request.value)).value);
        const FakeJiraServer::Request &received = m_server->receivedRequests().constFirst();
        QCOMPARE(received.captures.value(0), QStringLiteral("a/b?c"));
        QCOMPARE(received.captures.value(2), QStringLiteral("myself"));
    }

    // Escaping cannot help with these values: . and .. have no character that needs it and would
    // be resolved away as dot segments, and an empty value leaves no segment at all.
    void valuesThatCannotBeOneSegmentGiveNoUrl_data()
    {
        QTest::addColumn<EndpointColumn>("endpoint");
        QTest::addColumn<QString>("cloudId");
        QTest::newRow("empty key") << EndpointColumn {JiraEndpoint::Issue {""}} << "cloud-1";
        QTest::newRow("dot") << EndpointColumn {JiraEndpoint::Project {"."}} << "cloud-1";
        QTest::newRow("dot dot") << EndpointColumn {JiraEndpoint::DeleteIssue {".."}} << "cloud-1";
        // The first value is good, so this row passes only if the second is checked too.
        QTest::newRow("second value")
            << EndpointColumn {JiraEndpoint::CreateMeta {"NOVA", "..", 0, 50}} << "cloud-1";
        // Myself takes no values, which leaves the cloud id as the only cause.
        QTest::newRow("cloud id") << EndpointColumn {JiraEndpoint::Myself {}} << "..";
    }

    // Asks url() directly; an empty optional is how it refuses. buildRequest reports such a value
    // as InvalidRequest, which tst_RequestBuilding checks.
    void valuesThatCannotBeOneSegmentGiveNoUrl()
    {
        QFETCH(EndpointColumn, endpoint);
        QFETCH(QString, cloudId);
        QVERIFY(!endpoint.endpoint->url(cloudId, m_server->baseUrl()));
    }

    // Resolving /ex/jira as an absolute path would drop /gw, and plain joining would double the
    // slash after it. The expected URL shows neither.
    void theGatewayPathIsKept()
    {
        const std::optional<QUrl> url =
            JiraEndpoint(JiraEndpoint::Boards {})
                .url(QStringLiteral("c"), QUrl(QStringLiteral("https://h.example/gw/")));
        QCOMPARE(url, QUrl(QStringLiteral("https://h.example/gw/ex/jira/c/rest/agile/1.0/board")));
    }

private:
    // The rows compare this list as one string, so a name added, dropped or moved in the endpoint
    // has to change here in the same way.
    static QString searchFields()
    {
        return QStringLiteral(
            "summary,status,issuetype,priority,assignee,reporter,created,updated,duedate,labels,"
            "components,fixVersions,resolution,description,parent,subtasks,issuelinks,comment,"
            "attachment,project,creator,timetracking,sprint,resolutiondate");
    }

    // Declared before the client, so that at the end of the run the client is destroyed before the
    // server it talks to.
    std::unique_ptr<FakeJiraServer> m_server;
    std::unique_ptr<JiraAPIClient> m_client;
};

QTEST_GUILESS_MAIN(tst_JiraEndpoint)
#include "tst_JiraEndpoint.moc"
