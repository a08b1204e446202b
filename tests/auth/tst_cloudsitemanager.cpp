/*
 * Runs the accessible-sites request against a local fake server and checks what comes of it: a
 * list of sites, a typed error, or the headers that went out. The table in answers_data() supplies
 * canned answers, and answers() sorts them into success, a refused HTTP status or a body that does
 * not decode. The last test leaves the server out, so the failure happens before there is an HTTP
 * answer.
 */
#include "AuthTestSupport.h"
#include "OAuthError.h"
#include "TransportError.h"

using namespace quillmere;

namespace {

const QString kPath = QStringLiteral("/oauth/token/accessible-resources");

} // namespace

class TestCloudSiteManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<FakeJiraServer::Response>("answer");
        QTest::addColumn<int>("siteCount"); // -1: the call fails
        // Read when siteCount is -1: a nonzero value is the HTTP status the OAuthError must carry,
        // 0 means the answer arrives but its JSON does not decode.
        QTest::addColumn<int>("failedStatus");
        using Response = FakeJiraServer::Response;
        // The object stays open here, so the first row can close it at once or append a null
        // avatarUrl first.
        const QByteArray site = R"({"id": "c1", "url": "u", "name": "n", "scopes": ["s"])";
        QTest::newRow("avatar missing and null")
            << Response::raw("[" + site + "}, " + site + R"(, "avatarUrl": null}])", "application/json") << 2
            << 0;
        QTest::newRow("empty list") << Response::raw("[]", "application/json") << 0 << 0;
        QTest::newRow("401 with an error body")
            << Response::json(QJsonObject {{"code", 401}, {"message", "Unauthorized"}}, 401) << -1 << 401;
        // A 2xx status is not enough: without a body of sites, 204 is reported as
        // SitesFetchFailed.
        QTest::newRow("204") << Response::empty(204) << -1 << 204;
        QTest::newRow("site without scopes")
            << Response::raw(R"([{"id": "c1", "url": "u", "name": "n"}])", "application/json") << -1 << 0;
    }

    void answers()
    {
        QFETCH(FakeJiraServer::Response, answer);
        QFETCH(int, siteCount);
        QFETCH(int, failedStatus);
        FakeJiraServer server;
        server.route("GET", kPath, [&](const FakeJiraServer::Request &) { return answer; });
        CloudSiteManager manager(server.baseUrl().resolved(QUrl(kPath)));

        const auto outcome = runToEnd(manager.fetchAccessibleSites(QStringLiteral("token-1")));
        if (siteCount >= 0) {
            QVERIFY(outcome.value);
            QCOMPARE(outcome.value->size(), siteCount);
            for (const CloudSite &site : *outcome.value)
                QVERIFY(!site.avatarUrl);
        } else if (failedStatus != 0) {
            const auto error = outcome.errorOf<OAuthError>();
            QVERIFY(error);
            QCOMPARE(error->kind(), OAuthError::Kind::SitesFetchFailed);
            QCOMPARE(error->statusCode(), failedStatus);
        } else {
            QVERIFY(outcome.errorOf<DecodingError>());
            QCOMPARE(outcome.errorOf<DecodingError>()->kind(), DecodingError::Kind::KeyNotFound);
        }
    }

    void requestCarriesTheBearerToken()
    {
        FakeJiraServer server;
        FakeIdentityService identity(server);
        CloudSiteManager manager(server.baseUrl().resolved(QUrl(kPath)));
        runToEnd(manager.fetchAccessibleSites(QStringLiteral("token-1")));
        const auto requests = server.receivedRequests("GET", kPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().header("Authorization"), QByteArray("Bearer token-1"));
        QCOMPARE(requests.first().header("Accept"), QByteArray("application/json"));
        QVERIFY(requests.first().body.isEmpty());
    }

    void unreachableGatewayIsATransportError()
    {
        // Nothing is expected to listen on port 1 of the loopback address, so the connection is
        // refused and there is no status code to put into an OAuthError.
        CloudSiteManager manager(QUrl(QStringLiteral("http://127.0.0.1:1/oauth/token/accessible-resources")));
        QVERIFY(runToEnd(manager.fetchAccessibleSites(QStringLiteral("t"))).errorOf<TransportError>());
    }
};

QTEST_GUILESS_MAIN(TestCloudSiteManager)
#include "tst_cloudsitemanager.moc"
