/*
 * Drives the client's retry loop against a scripted local HTTP server and checks how often a
 * request is sent, how long it waits in between and how it ends. Before a test or data row, init
 * builds a fresh server and client and swaps the real sleep for one that only records its wait.
 * Tests queue faults on the server, build a request, pass it to performWithRetry, then compare the
 * recorded waits and received requests. Most outcomes live in the sequences table; the separate
 * tests cover tokens, cancellation, foreign exceptions and overlapping calls.
 */
#include "FakeJiraServer.h"
#include "JiraAPIClient.h"
#include "JiraUser.h"
#include "NetworkTestSupport.h"

#include <QTest>
#include <QTimer>

using namespace quillmere;
using namespace quillmere::test;
using namespace std::chrono_literals;

using Faults = QList<FakeJiraServer::Fault>;

// Carries an endpoint through a QTest data column. QFETCH first default-constructs its variable,
// and the optional gives the struct an empty state for that, whatever constructors JiraEndpoint
// has.
struct EndpointColumn
{
    std::optional<JiraEndpoint> endpoint;
};
Q_DECLARE_METATYPE(EndpointColumn)
Q_DECLARE_METATYPE(FakeJiraServer::Fault)
Q_DECLARE_METATYPE(std::optional<APIError::Kind>)

namespace {

// An answer with the given status. Leaving retryAfter empty is how the rows express a response
// that states no Retry-After.
FakeJiraServer::Fault status(int code, QByteArray retryAfter = {})
{
    return {.status = code, .retryAfter = std::move(retryAfter)};
}

// The session's idle limit is cut short in these tests, so this answer never arrives in time.
FakeJiraServer::Fault lostConnection()
{
    // Twenty times the 500 ms set in init, so the client gives up long before the answer is due.
    return {.delay = 10s};
}

// Closes the connection without a usable answer; the argument decides whether the server acts on
// the request first.
FakeJiraServer::Fault dropped(FakeJiraServer::Connection connection)
{
    return {.connection = connection};
}

FakeJiraServer::Fault undecodable()
{
    return {.malformedBody = true};
}

// The exact log text expected for a 429. Attempts count from 1 and the wait has six decimals, so
// (5, 1) gives "retrying after 5.000000 seconds (attempt 1/3)". A change to the client's wording
// or number format must be mirrored here.
QString rateLimitedLine(double wait, int attempt)
{
    return QStringLiteral("Rate limited, retrying after %1 seconds (attempt %2/3)")
        .arg(wait, 0, 'f', 6)
        .arg(attempt);
}

// Counterpart of rateLimitedLine for server errors and lost connections, with the same number
// format and attempt count.
QString transientLine(double wait, int attempt)
{
    return QStringLiteral("Transient error, retrying after %1 seconds (attempt %2/3)")
        .arg(wait, 0, 'f', 6)
        .arg(attempt);
}

} // namespace

// Which failures are sent again, how long each wait is, and what reaches the caller.
class tst_RetryWrapper : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before each test function and each data row, so a fault left unused by one
    // row, such as the second 401, cannot leak into the next.
    void init()
    {
        m_server = std::make_unique<FakeJiraServer>();
        // The catch-all answer once no fault is queued. It decodes as a JiraUser whatever the
        // path, which lets the tests use performWithRetry<JiraUser> for creating, commenting and
        // archiving too.
        for (const QByteArray method : {"GET", "PUT", "POST"}) {
            m_server->route(method, QStringLiteral(".*"), [](const FakeJiraServer::Request &) {
                return FakeJiraServer::Response::json(
                    QJsonObject {{"accountId", "u-1"}, {"displayName", "Ada"}, {"active", true}});
            });
        }
        m_client = std::make_unique<JiraAPIClient>(m_server->baseUrl());
        m_client->configure(QStringLiteral("cloud-1"), std::make_shared<FakeTokenProvider>());
        m_client->setSessionTimeouts({500ms, 300s});
        // The test object outlives a single row, so waits recorded earlier must be dropped.
        m_waits.clear();
        // Records the wait and returns at once, so a row expecting 60 seconds costs no real time.
        // It still honours a cancelled token by throwing.
        m_client->setSleeper([this](Seconds wait, CancellationToken cancellation) -> QCoro::Task<> {
            m_waits.append(wait.count());
            if (cancellation.isCancelled())
                throw CancellationError();
            // Makes the lambda a coroutine even though it awaits nothing.
            co_return;
        });
    }

    void sequences_data()
    {
        // Values streamed into a row must follow this column order. Sends counts the requests the
        // server receives, the first included, so it is one more than the number of waits.
        QTest::addColumn<EndpointColumn>("endpoint");
        QTest::addColumn<Faults>("faults");
        QTest::addColumn<int>("sends");
        QTest::addColumn<QList<double>>("waits");
        QTest::addColumn<std::optional<APIError::Kind>>("failure"); // nothing: the call succeeds
        QTest::addColumn<QStringList>("infoLines");

        using K = APIError::Kind;
        const EndpointColumn read {JiraEndpoint::Myself {}};
        const EndpointColumn create {JiraEndpoint::CreateIssue {}};
        const EndpointColumn comment {JiraEndpoint::AddComment {"X-1"}};
        const EndpointColumn archive {JiraEndpoint::ArchiveIssues {}};
        // Left empty, which is what the failure column uses for success.
        const std::optional<K> success;

        QTest::newRow("success at once")
            << read << Faults {} << 1 << QList<double> {} << success << QStringList {};
        QTest::newRow("429 with Retry-After 5") << read << Faults {status(429, "5")} << 2 << QList<double> {5}
                                                << success << QStringList {rateLimitedLine(5, 1)};
        // Without a header the wait is two seconds times the attempt number: 2, 4, 6. After three
        // retries the fourth 429 goes to the caller with no further wait or log line.
        QTest::newRow("429 without Retry-After every time")
            << read << Faults {status(429), status(429), status(429), status(429)} << 4
            << QList<double> {2, 4, 6} << std::optional<K>(K::RateLimited)
            << QStringList {rateLimitedLine(2, 1), rateLimitedLine(4, 2), rateLimitedLine(6, 3)};
        // A stated zero is honoured; treating it as missing would wait 2 seconds instead.
        QTest::newRow("429 with Retry-After 0") << read << Faults {status(429, "0")} << 2 << QList<double> {0}
                                                << success << QStringList {rateLimitedLine(0, 1)};
        // The header's 3600 seconds are capped at 60, in the wait and in the log line alike.
        QTest::newRow("Retry-After of an hour waits a minute")
            << read << Faults {status(429, "3600")} << 2 << QList<double> {60} << success
            << QStringList {rateLimitedLine(60, 1)};
        // A negative value is raised to zero, not treated as a missing header.
        QTest::newRow("negative Retry-After does not wait")
            << read << Faults {status(429, "-3")} << 2 << QList<double> {0} << success
            << QStringList {rateLimitedLine(0, 1)};
        // Server errors wait one second times the attempt number, half of what a 429 without a
        // header waits.
        QTest::newRow("503 every time")
            << read << Faults {status(503), status(503), status(503), status(503)} << 4
            << QList<double> {1, 2, 3} << std::optional<K>(K::ServerError)
            << QStringList {transientLine(1, 1), transientLine(2, 2), transientLine(3, 3)};
        // A token the service refused is never sent again.
        QTest::newRow("401") << read << Faults {status(401), status(401)} << 1 << QList<double> {}
                             << std::optional<K>(K::Unauthorized) << QStringList {};
        // Both kinds of failure share one attempt counter while each keeps its own step: 500 at
        // attempt 1 waits 1, 429 at attempt 2 waits 2 × 2 = 4, 503 at attempt 3 waits 3.
        QTest::newRow("mixed classes")
            << read << Faults {status(500), status(429), status(503)} << 4 << QList<double> {1, 4, 3}
            << success << QStringList {transientLine(1, 1), rateLimitedLine(4, 2), transientLine(3, 3)};
        // Whether to retry is decided afresh for each answer: the lost connection is retried, then
        // the 403 ends the call with two attempts unused.
        QTest::newRow("lost connection, then 403")
            << read << Faults {lostConnection(), status(403)} << 2 << QList<double> {1}
            << std::optional<K>(K::HttpError) << QStringList {transientLine(1, 1)};
        QTest::newRow("404") << read << Faults {status(404)} << 1 << QList<double> {}
                             << std::optional<K>(K::NotFound) << QStringList {};
        QTest::newRow("403") << read << Faults {status(403)} << 1 << QList<double> {}
                             << std::optional<K>(K::HttpError) << QStringList {};
        QTest::newRow("400") << read << Faults {status(400)} << 1 << QList<double> {}
                             << std::optional<K>(K::HttpError) << QStringList {};
        // A body that cannot be decoded is final, even for a read.
        QTest::newRow("undecodable") << read << Faults {undecodable()} << 1 << QList<double> {}
                                     << std::optional<K>(K::DecodingError) << QStringList {};

        // A request that creates something is sent again only when the service said it did not
        // process it.
        QTest::newRow("create: 429 is retried")
            << create << Faults {status(429, "1")} << 2 << QList<double> {1} << success
            << QStringList {rateLimitedLine(1, 1)};
        // The same 503 is retried for a read, but here it leaves open whether the issue was
        // created, and a second send could create a duplicate.
        QTest::newRow("create: 503 is not") << create << Faults {status(503)} << 1 << QList<double> {}
                                            << std::optional<K>(K::ServerError) << QStringList {};
        QTest::newRow("create: lost connection is not")
            << create << Faults {lostConnection()} << 1 << QList<double> {}
            << std::optional<K>(K::NetworkError) << QStringList {};
        QTest::newRow("comment: 502 is not") << comment << Faults {status(502)} << 1 << QList<double> {}
                                             << std::optional<K>(K::ServerError) << QStringList {};
        // No header, so the wait is 2 × 1 seconds, as for a read.
        QTest::newRow("comment: 429 is retried") << comment << Faults {status(429)} << 2 << QList<double> {2}
                                                 << success << QStringList {rateLimitedLine(2, 1)};
        QTest::newRow("archive: 503 is not") << archive << Faults {status(503)} << 1 << QList<double> {}
                                             << std::optional<K>(K::ServerError) << QStringList {};
        // Neither the retry nor Qt's own re-send after a dropped connection sends a write again.
        QTest::newRow("comment: dropped after acting")
            << comment << Faults {dropped(FakeJiraServer::Connection::ActThenDrop)} << 1 << QList<double> {}
            << std::optional<K>(K::NetworkError) << QStringList {};
        // The server did nothing here, but the client cannot tell that from a drop after acting,
        // so it must not resend either.
        QTest::newRow("create: dropped before acting")
            << create << Faults {dropped(FakeJiraServer::Connection::DropBeforeActing)} << 1
            << QList<double> {} << std::optional<K>(K::NetworkError) << QStringList {};
        QTest::newRow("archive: dropped after acting")
            << archive << Faults {dropped(FakeJiraServer::Connection::ActThenDrop)} << 1 << QList<double> {}
            << std::optional<K>(K::NetworkError) << QStringList {};
        // Qt files a 407 among the proxy errors, but it is the service's answer.
        QTest::newRow("407") << read << Faults {status(407)} << 1 << QList<double> {}
                             << std::optional<K>(K::HttpError) << QStringList {};
    }

    void sequences()
    {
        QFETCH(EndpointColumn, endpoint);
        QFETCH(Faults, faults);
        QFETCH(int, sends);
        QFETCH(QList<double>, waits);
        QFETCH(std::optional<APIError::Kind>, failure);
        QFETCH(QStringList, infoLines);

        // Faults are used up in order, one per request; after the last one the route from init
        // answers. Two faults followed by success therefore mean three sends.
        for (const FakeJiraServer::Fault &fault : faults)
            m_server->injectFault(endpoint.endpoint->httpMethod(), QStringLiteral(".*"), fault);
        // Only requests other than GET are built with a JSON body, which the loop at the end
        // compares on every send.
        const bool hasBody = endpoint.endpoint->httpMethod() != "GET";
        const auto request = hasBody
            ? run(m_client->buildRequest(*endpoint.endpoint,
                                         QJsonObject {{"fields", QJsonObject {{"summary", "S"}}}}))
            : run(m_client->buildRequest(*endpoint.endpoint));
        // QVERIFY returns from the test on failure, so the dereferences below are reached only
        // with a built request.
        QVERIFY(request.value);

        // Created after the request is built, so only lines logged from the retry call onwards are
        // compared.
        LogCapture capture;
        const auto outcome = run(m_client->performWithRetry<JiraUser>(*request.value));
        QCOMPARE(m_waits, waits);
        QCOMPARE(m_server->receivedRequests().size(), sends);
        if (failure) {
            QVERIFY(outcome.apiError());
            QCOMPARE(outcome.apiError()->kind(), *failure);
        } else {
            QVERIFY(outcome.value);
        }

        // Other severities are left out, so additional warnings or debug output do not break a
        // row.
        QStringList info;
        for (const LogCapture::Line &line : capture.lines) {
            if (line.type == QtInfoMsg)
                info.append(line.text);
        }
        QCOMPARE(info, infoLines);

        // Every send is the same request: same token, same body.
        for (const FakeJiraServer::Request &received : m_server->receivedRequests()) {
            QCOMPARE(received.header("authorization"), QByteArray("Bearer token-1"));
            QCOMPARE(received.body, request.value->body);
        }
    }

    // The token is fixed when the request is built. Changing the provider's token before sending
    // must not alter the retry after a 503, and the single provider call shows the retry did not
    // ask again.
    void theRetryKeepsTheTokenOfItsRequest()
    {
        auto provider = std::make_shared<FakeTokenProvider>();
        m_client->configure(QStringLiteral("cloud-1"), provider);
        const auto request = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        provider->token = QStringLiteral("token-2");
        m_server->injectFault("GET", QStringLiteral(".*"), status(503));
        QVERIFY(request.value);
        QVERIFY(run(m_client->performWithRetry<JiraUser>(*request.value)).value);
        QCOMPARE(provider->tokenCalls, 1);
        QCOMPARE(m_server->receivedRequests().last().header("authorization"), QByteArray("Bearer token-1"));
    }

    // Jira's 401 names its scheme; Qt's own authentication must not take over the header, and
    // the token renewed after the refusal goes once.
    void a401WithAChallengeKeepsTheHeader()
    {
        auto provider = std::make_shared<FakeTokenProvider>();
        m_client->configure(QStringLiteral("cloud-1"), provider);
        int calls = 0;
        // This route has to win over the catch-all from init. The first call raises the counter to
        // 1 and gets the 401, the second gets the user.
        m_server->route("GET", QStringLiteral(".*/myself"), [&calls](const FakeJiraServer::Request &) {
            if (++calls < 2)
                return FakeJiraServer::Response::jiraError(401, {"Client must be authenticated"})
                    .withHeader("WWW-Authenticate", "Bearer realm=\"api.atlassian.com\"");
            return FakeJiraServer::Response::json(
                QJsonObject {{"accountId", "u-1"}, {"displayName", "A"}, {"active", true}});
        });
        const auto request = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        // Changed after building, so the first send carries the old token and the renewal after
        // the 401 finds a different one.
        provider->token = QStringLiteral("token-2");
        QVERIFY(request.value);
        QVERIFY(run(m_client->performWithRetry<JiraUser>(*request.value)).value);
        QCOMPARE(m_server->receivedRequests().size(), 2);
        QCOMPARE(m_server->receivedRequests().at(0).header("authorization"), QByteArray("Bearer token-1"));
        QCOMPARE(m_server->receivedRequests().at(1).header("authorization"), QByteArray("Bearer token-2"));
    }

    void theFourthAttemptIsNotRetried()
    {
        m_server->injectFault("GET", QStringLiteral(".*"), status(503));
        const auto request = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        QVERIFY(request.value);
        // The second argument is the number of retries already spent. Starting at maxRetries, the
        // first 503 goes straight to the caller, with no wait recorded.
        const auto outcome =
            run(m_client->performWithRetry<JiraUser>(*request.value, JiraAPIClient::maxRetries));
        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::ServerError);
        QVERIFY(m_waits.isEmpty());
    }

    void errorsThatAreNotAPIErrorsPassAtOnce()
    {
        // The 503 leads the retry loop into the sleeper, whose exception is no APIError. It must
        // come out with its type intact and without a second send.
        m_client->setSleeper(
            [](Seconds, CancellationToken) -> QCoro::Task<> { throw std::runtime_error("clock"); });
        m_server->injectFault("GET", QStringLiteral(".*"), status(503));
        const auto request = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        QVERIFY(request.value);
        const auto outcome = run(m_client->performWithRetry<JiraUser>(*request.value));
        QVERIFY(outcome.failedWith<std::runtime_error>());
        QCOMPARE(m_server->receivedRequests().size(), 1);
    }

    // With the real clock: a cancellation wakes the wait at once, and nothing more is sent.
    void cancellingDuringAWait()
    {
        m_client->setSleeper(continuousSleep);
        m_server->injectFault("GET", QStringLiteral(".*"), status(429, "30"));
        CancellationToken cancellation;
        // Cancelling 50 ms after the request arrives leaves time for the 429 to come back, so the
        // cancellation hits the 30-second wait, not the send. The captured copies act on the same
        // cancellation as the token passed below.
        connect(m_server.get(), &FakeJiraServer::requestReceived, this,
                [cancellation] { QTimer::singleShot(50, [cancellation] { cancellation.cancel(); }); });
        const auto request = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(request.value);
        const auto outcome = run(m_client->performWithRetry<JiraUser>(*request.value, 0, cancellation));
        QVERIFY(outcome.failedWith<CancellationError>());
        // Far below the 30 seconds asked for, yet roomy enough for a slow machine.
        QVERIFY(elapsed.elapsed() < 5000);
        // The same call made again reaches the server after anything the cancelled one sent.
        QVERIFY(run(m_client->performWithRetry<JiraUser>(*request.value)).value);
        // One request from the cancelled call and one from the repeat; a stray resend would make
        // it three.
        QCOMPARE(m_server->receivedRequests().size(), 2);
    }

    void cancellingDuringASend()
    {
        // With the 500 ms limit from init, the delayed answer would count as a lost connection; a
        // longer limit leaves cancellation as the only thing that ends the send.
        m_client->setSessionTimeouts({30s, 300s});
        m_server->injectFault("GET", QStringLiteral(".*"), {.delay = 5s});
        CancellationToken cancellation;
        // Cancels as soon as the server has the request, while its answer is still held back for 5
        // seconds.
        connect(m_server.get(), &FakeJiraServer::requestReceived, this,
                [cancellation] { cancellation.cancel(); });
        const auto request = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        QVERIFY(request.value);
        const auto outcome = run(m_client->performWithRetry<JiraUser>(*request.value, 0, cancellation));
        QVERIFY(outcome.failedWith<CancellationError>());
        QCOMPARE(m_server->receivedRequests().size(), 1);
    }

    void concurrentCallsCountTheirOwnAttempts()
    {
        // The last argument repeats the fault: the first call meets two 429s, the second a single
        // 503.
        m_server->injectFault("GET", QStringLiteral(".*/myself"), status(429), 2);
        m_server->injectFault("GET", QStringLiteral(".*/priority"), status(503), 1);
        const auto first = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        const auto second = run(m_client->buildRequest(JiraEndpoint::Priorities {}));
        // Takes its arguments by value so that the coroutine keeps its own copies of the requests
        // while suspended.
        auto both = [](JiraAPIClient *client, HTTPRequest a, HTTPRequest b) -> QCoro::Task<bool> {
            // Both calls are started before either is awaited, so their retries can overlap.
            auto one = capture(client->performWithRetry<JiraUser>(a));
            auto two = capture(client->performWithRetry<JiraUser>(b));
            const auto oneOutcome = co_await std::move(one);
            const auto twoOutcome = co_await std::move(two);
            co_return oneOutcome.value &&twoOutcome.value;
        };
        QVERIFY(first.value);
        QVERIFY(second.value);
        QVERIFY(QCoro::waitFor(both(m_client.get(), *first.value, *second.value)));
        // The order in which the two calls reach the sleeper is not fixed, so only the set of
        // waits is compared.
        std::sort(m_waits.begin(), m_waits.end());
        // 2 and 4 belong to the 429s, 1 to the 503. A counter shared between the calls would give
        // larger waits.
        QCOMPARE(m_waits, (QList<double> {1, 2, 4}));
    }

    void continuousSleepWaits()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        QCoro::waitFor(continuousSleep(Seconds(0.05), CancellationToken()));
        // Slightly under the 50 ms requested, because a timer may fire a little early.
        QVERIFY(elapsed.elapsed() >= 45);
        // A negative duration must return instead of hanging; finishing is the whole check.
        QCoro::waitFor(continuousSleep(Seconds(-1), CancellationToken()));
    }

private:
    // Waits in seconds, in the order the client asked for them.
    QList<double> m_waits;
    std::unique_ptr<FakeJiraServer> m_server;
    // Declared after the server so that it is destroyed first, while the server still exists.
    std::unique_ptr<JiraAPIClient> m_client;
};

// Sockets and timers need an event loop but no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(tst_RetryWrapper)
#include "tst_RetryWrapper.moc"
