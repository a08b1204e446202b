/*
 * Follows buildRequest from its checks to the finished request, with no network involved. The
 * order of the checks is pinned by calls that fail in more than one way and by counting what the
 * token provider was asked: the cloud id comes first, then the URL, then the provider with its
 * refresh and its token. Tests steer the shared provider through its errors, its token and its
 * duringRefresh hook before they call. run waits for the outcome, while capture leaves the task
 * pending so that the client can be destroyed in between.
 */
#include "JiraAPIClient.h"
#include "JiraUser.h"
#include "NetworkTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <QTest>

#include <cmath>

using namespace quillmere;
using namespace quillmere::test;

namespace {

// An error of the provider's own, to see that it passes through unchanged.
struct ProviderError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Only shapes the URLs; nothing is sent, so no host has to answer.
const QUrl gateway(QStringLiteral("https://api.example.test"));

// A refresh that ends when the test lets it.
class HeldRefreshProvider : public FakeTokenProvider
{
public:
    // Started at once, so that its future counts as running until the test calls finish().
    HeldRefreshProvider() { release.start(); }

    QCoro::Task<> refreshTokenIfNeeded() override
    {
        // Counted before the suspension, so a test can see that the refresh has begun while it is
        // still held.
        ++refreshCalls;
        QFuture<void> released = release.future();
        co_await released;
    }

    QPromise<void> release;
};

} // namespace

// What buildRequest checks, in which order, and what the request it returns carries.
class tst_RequestBuilding : public QObject
{
    Q_OBJECT

private slots:
    // Leaves the client unconfigured: aMissingCloudIdComesFirst depends on that, and the other
    // tests call configure themselves.
    void init()
    {
        m_client = std::make_unique<JiraAPIClient>(gateway);
        m_provider = std::make_shared<FakeTokenProvider>();
    }

    // This call has several faults at once: no cloud id, a key that gives no URL, and a NaN body,
    // which JSON cannot express. The kind reported shows which is looked at first.
    void aMissingCloudIdComesFirst()
    {
        const auto outcome = run(m_client->buildRequest(JiraEndpoint::Issue {".."}, std::nan("")));
        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::InvalidCloudId);
    }

    // An empty id counts as none even with a provider set, and the provider is not troubled for a
    // call that cannot be made.
    void anEmptyCloudIdIsMissing()
    {
        m_client->configure(QString(), m_provider);
        const std::optional<APIError> error = run(m_client->buildRequest(JiraEndpoint::Myself {})).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::InvalidCloudId);
        QCOMPARE(m_provider->refreshCalls, 0);
    }

    // The message quotes the endpoint's description with the value as given. Both counters stay at
    // 0, so no token is refreshed or fetched for a request without a URL.
    void aBadUrlComesBeforeTheToken()
    {
        m_client->configure(QStringLiteral("cloud-1"), m_provider);
        const std::optional<APIError> error =
            run(m_client->buildRequest(JiraEndpoint::DeleteIssue {".."})).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::InvalidRequest);
        QCOMPARE(error->userMessage(),
                 QStringLiteral("Invalid request: Invalid URL for endpoint: DELETE /rest/api/3/issue/.."));
        QCOMPARE(m_provider->refreshCalls, 0);
        QCOMPARE(m_provider->tokenCalls, 0);
    }

    void withoutAProviderNoTokenIsAsked()
    {
        m_client->configure(QStringLiteral("cloud-1"), nullptr);
        const std::optional<APIError> error = run(m_client->buildRequest(JiraEndpoint::Myself {})).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::Unauthorized);
    }

    // The hook clears the configuration in the middle of the refresh. buildRequest therefore has
    // to look at the configuration again afterwards: it ends as Unauthorized and does not ask the
    // old provider for a token.
    void aSignOutDuringTheRefresh()
    {
        m_client->configure(QStringLiteral("cloud-1"), m_provider);
        m_provider->duringRefresh = [this] { m_client->clearConfiguration(); };
        const std::optional<APIError> error = run(m_client->buildRequest(JiraEndpoint::Myself {})).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::Unauthorized);
        QCOMPARE(m_provider->refreshCalls, 1);
        QCOMPARE(m_provider->tokenCalls, 0);
    }

    // The caller must get the provider's own exception type, not an APIError around it. A failed
    // refresh also stops the build before the token is asked for.
    void providerErrorsPassUnchanged()
    {
        m_client->configure(QStringLiteral("cloud-1"), m_provider);
        m_provider->refreshError = std::make_exception_ptr(ProviderError("refresh"));
        QVERIFY(run(m_client->buildRequest(JiraEndpoint::Myself {})).failedWith<ProviderError>());
        QCOMPARE(m_provider->tokenCalls, 0);

        // Cleared so that the refresh succeeds and the second failure can come only from the
        // token.
        m_provider->refreshError = nullptr;
        m_provider->tokenError = std::make_exception_ptr(ProviderError("no token"));
        QVERIFY(run(m_client->buildRequest(JiraEndpoint::Myself {})).failedWith<ProviderError>());
    }

    // Cloud id, URL and provider are good here, which leaves the NaN as the only cause.
    void bodyEncodingErrorsPassUnchanged()
    {
        m_client->configure(QStringLiteral("cloud-1"), m_provider);
        QVERIFY(run(m_client->buildRequest(JiraEndpoint::EditIssue {"X-1"}, std::nan("")))
                    .failedWith<EncodingError>());
    }

    // A long body is written off the caller's thread; a client destroyed meanwhile ends the
    // request, and nothing of it is touched after.
    void aClientDestroyedWhileTheBodyIsWrittenEndsTheRequest()
    {
        m_client->configure(QStringLiteral("cloud-1"), m_provider);
        QJsonArray paragraphs;
        // 200000 strings make the body a long one, so the task is still pending when the client is
        // destroyed below.
        for (int i = 0; i < 200000; ++i)
            paragraphs.append(QStringLiteral("paragraph %1").arg(i));
        // A QCoro task starts running when it is called, so the request is under way before the
        // client goes.
        QCoro::Task<Outcome<HTTPRequest>> pending =
            capture(m_client->buildRequest(JiraEndpoint::EditIssue {"X-1"}, paragraphs));
        m_client.reset();
        // Runs the event loop until the task ends; a coroutine left suspended would show up here
        // as a timeout.
        QTRY_VERIFY(pending.isReady());
        QVERIFY(QCoro::waitFor(std::move(pending)).failedWith<CancellationError>());
    }

    // A client destroyed while the token is refreshed ends the request when the refresh ends,
    // without reading the client that is gone.
    void aClientDestroyedWhileTheTokenIsRefreshedEndsTheRequest()
    {
        const auto provider = std::make_shared<HeldRefreshProvider>();
        m_client->configure(QStringLiteral("cloud-1"), provider);
        QCoro::Task<Outcome<HTTPRequest>> pending = capture(m_client->buildRequest(JiraEndpoint::Myself {}));
        // Already 1 without a turn of the event loop: the request has reached the refresh and is
        // held there.
        QCOMPARE(provider->refreshCalls, 1);
        m_client.reset();
        provider->release.finish();
        QTRY_VERIFY(pending.isReady());
        QVERIFY(QCoro::waitFor(std::move(pending)).failedWith<CancellationError>());
        // A token call would mean that the request went on after its client was gone.
        QCOMPARE(provider->tokenCalls, 0);
    }

    // The headers are compared as a whole list, in order, so a Content-Type on this request
    // without a body would fail. One build costs one refresh and one token call.
    void theRequest()
    {
        m_client->configure(QStringLiteral("cloud-1"), m_provider);
        const auto outcome = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        QVERIFY(outcome.value);
        const HTTPRequest &request = *outcome.value;
        QCOMPARE(request.url,
                 QUrl(QStringLiteral("https://api.example.test/ex/jira/cloud-1/rest/api/3/myself")));
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.timeout, std::chrono::milliseconds(60000));
        const QList<QPair<QByteArray, QByteArray>> headers {{"Authorization", "Bearer token-1"},
                                                            {"Accept", "application/json"}};
        QCOMPARE(request.headers, headers);
        QVERIFY(request.body.isEmpty());
        QCOMPARE(m_provider->refreshCalls, 1);
        QCOMPARE(m_provider->tokenCalls, 1);
    }

    // The second header shows that the client does not reuse the token of the first build, and the
    // first request keeps the one it was made with. The lower-case name finds a header stored as
    // Authorization.
    void everyRequestAsksForTheTokenAfresh()
    {
        m_client->configure(QStringLiteral("cloud-1"), m_provider);
        const auto first = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        m_provider->token = QStringLiteral("token-2");
        const auto second = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        QVERIFY(first.value);
        QCOMPARE(first.value->header("authorization"), QByteArray("Bearer token-1"));
        QVERIFY(second.value);
        QCOMPARE(second.value->header("authorization"), QByteArray("Bearer token-2"));
    }

    // The body is exactly the JSON of the value, compact, with a Content-Type only when there
    // is one, whatever the method.
    void bodies()
    {
        m_client->configure(QStringLiteral("cloud-1"), m_provider);
        const JiraUser user {.accountId = "u-1", .displayName = "Ada", .active = true};
        // Taken from the record's own toJson, so the case checks that the client passes the record
        // on unchanged, not which fields a user has.
        const QByteArray userJson = QJsonDocument(user.toJson().toObject()).toJson(QJsonDocument::Compact);
        // The inner value() throws if a build failed, so no empty request can slip into the table.
        const auto build = [this](JiraEndpoint endpoint, auto value) {
            return run(m_client->buildRequest(std::move(endpoint), std::move(value))).value.value();
        };
        // QJsonObject keeps its keys sorted, which is why camelCase comes before transition
        // although it was inserted last. A plain text becomes a JSON string, with its quotes
        // escaped.
        const QList<std::tuple<const char *, HTTPRequest, QByteArray>> cases {
            {"POST without a body",
             run(m_client->buildRequest(JiraEndpoint::CreateIssue {})).value.value(),
             {}},
            {"GET with a body", build(JiraEndpoint::Myself {}, QJsonObject {{"a", 1}}), R"({"a":1})"},
            {"record", build(JiraEndpoint::EditIssue {"X-1"}, user), userJson},
            {"list of records", build(JiraEndpoint::RankIssues {}, QList<JiraUser> {user, user}),
             "[" + userJson + "," + userJson + "]"},
            {"text", build(JiraEndpoint::AddComment {"X-1"}, QStringLiteral("plain \"quoted\"")),
             "\"plain \\\"quoted\\\"\""},
            {"object keeps its keys",
             build(JiraEndpoint::DoTransition {"X-1"},
                   QJsonObject {{"transition", QJsonObject {{"id", "21"}}}, {"camelCase", true}}),
             R"({"camelCase":true,"transition":{"id":"21"}})"},
        };
        for (const auto &[name, request, body] : cases) {
            QVERIFY2(request.body == body, name);
            // Ties the header to the body instead of the method: the POST without a body must lack
            // it, the GET with a body must have it.
            QVERIFY2(request.hasHeader("Content-Type") == !body.isEmpty(), name);
            if (!body.isEmpty())
                QVERIFY2(request.header("content-type") == "application/json", name);
        }
    }

private:
    std::unique_ptr<JiraAPIClient> m_client;
    std::shared_ptr<FakeTokenProvider> m_provider;
};

QTEST_GUILESS_MAIN(tst_RequestBuilding)
#include "tst_RequestBuilding.moc"
