/*
 * Drives the token refresh of the sign-in manager against a local fake identity service and checks
 * which failures are retried, which end the session and which leave it alone. A typical test
 * stores tokens that are due, creates the manager, starts one or more refreshes and then compares
 * the requests received, the waits taken, the stored tokens and the resulting state. Tokens have
 * to be stored before the manager is created, because it takes its state from the store at that
 * point. Faults likewise have to be in place before the refresh starts.
 */
#include "AuthConfigurationError.h"
#include "AuthTestSupport.h"
#include "HeldAnswers.h"
#include "OAuthError.h"
#include "TokenStoreError.h"
#include "TransportError.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>

using namespace quillmere;
using namespace std::chrono_literals;

// Lets a Fault travel through QVariant, which addColumn() and QFETCH use for the rows of
// lostAnswer(). The macro has to stand at global scope, so it precedes the anonymous namespace.
Q_DECLARE_METATYPE(FakeJiraServer::Fault)

namespace {

// A signed-in session whose access token is due for a refresh.
struct RefreshFixture : AuthFixture
{
    // With the default of 0 seconds left the token is due at once; refreshesOnlyWhenDue() passes
    // other values to probe the limit.
    RefreshFixture(qint64 expiresIn = 0)
    {
        storeRefreshableTokens(expiresIn);
        createManager();
    }

    QString storedRefreshToken() const { return store.refreshToken().value_or(QString()); }
};

QUrl closedPortUrl()
{
    // Port 0 makes the system pick a free port. The number is read before close(), since
    // serverPort() returns 0 once the server no longer listens, and connecting to it afterwards is
    // refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

} // namespace

class TestRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refreshesOnlyWhenDue_data()
    {
        QTest::addColumn<qint64>("expiresIn");
        QTest::addColumn<int>("requests");
        // The two rows sit on either side of the limit: at 300 seconds left the token is renewed,
        // at 301 it is still used as it is.
        QTest::newRow("301 seconds left") << qint64(301) << 0;
        QTest::newRow("300 seconds left") << qint64(300) << 1;
    }

    void refreshesOnlyWhenDue()
    {
        QFETCH(qint64, expiresIn);
        QFETCH(int, requests);
        RefreshFixture fixture(expiresIn);
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticated);
        QVERIFY(!runToEnd(fixture.manager->refreshTokenIfNeeded()).error);
        QCOMPARE(fixture.tokenRequests(), requests);
    }

    void concurrentCallersShareOneRefresh()
    {
        RefreshFixture fixture;
        const QString oldRefreshToken = fixture.storedRefreshToken();
        QSignalSpy refreshing(fixture.manager.get(), &OAuthManager::isRefreshingChanged);

        std::vector<QCoro::Task<Outcome<void>>> callers;
        // A QCoro task starts running when it is called, not when it is awaited, so the first call
        // has a refresh under way before the others join it and before the event loop runs.
        for (int i = 0; i < 10; ++i)
            callers.push_back(capture(fixture.manager->refreshTokenIfNeeded()));
        QVERIFY(fixture.manager->isRefreshing());
        for (auto &caller : callers) {
            const Outcome<void> outcome = QCoro::waitFor(std::move(caller));
            QVERIFY(!outcome.error);
        }

        QCOMPARE(fixture.tokenRequests(), 1);
        // One change when the refresh begins and one when it ends, with ten callers waiting.
        QCOMPARE(refreshing.size(), 2);
        QVERIFY(!fixture.manager->isRefreshing());
        QCOMPARE(runToEnd(fixture.manager->currentAccessToken()).value, fixture.identity.lastAccessToken());
        // The rotated refresh token replaced the spent one.
        QVERIFY(!fixture.identity.isRefreshTokenValid(oldRefreshToken));
        QVERIFY(fixture.identity.isRefreshTokenValid(fixture.storedRefreshToken()));

        // The next due token starts a new refresh.
        fixture.now += 3600;
        QVERIFY(!runToEnd(fixture.manager->refreshTokenIfNeeded()).error);
        QCOMPARE(fixture.tokenRequests(), 2);
    }

    void rejectedRefreshSignsOut_data()
    {
        QTest::addColumn<std::optional<FakeJiraServer::Response>>("answer");
        QTest::addColumn<int>("status");
        QTest::newRow("400") << std::optional(
            FakeJiraServer::Response::raw("invalid_grant", "text/plain", 400))
                             << 400;
        // The identity service's own answer to a refresh token it no longer knows.
        QTest::newRow("403 for a spent refresh token") << std::optional<FakeJiraServer::Response>() << 403;
    }

    void rejectedRefreshSignsOut()
    {
        QFETCH(std::optional<FakeJiraServer::Response>, answer);
        QFETCH(int, status);
        RefreshFixture fixture;
        // With a canned answer the stored refresh token does not matter. Without one the store
        // gets a token the service does not know, saved after the manager was created, so the 403
        // also shows that the refresh reads the store when it is called.
        if (answer)
            fixture.identity.answerTokenRequestsWith(*answer);
        else
            fixture.store.saveTokens(QStringLiteral("old-access"), QStringLiteral("refresh-spent"), 0);
        QSignalSpy expired(fixture.manager.get(), &OAuthManager::sessionExpired);

        std::vector<QCoro::Task<Outcome<void>>> callers;
        for (int i = 0; i < 3; ++i)
            callers.push_back(capture(fixture.manager->refreshTokenIfNeeded()));
        // The callers share one attempt, so the single rejection has to reach the three of them as
        // the same error rather than start further requests.
        for (auto &caller : callers) {
            const auto error = QCoro::waitFor(std::move(caller)).errorOf<OAuthError>();
            QVERIFY(error);
            QCOMPARE(error->kind(), OAuthError::Kind::TokenExchangeFailed);
            QCOMPARE(error->statusCode(), status);
        }
        QCOMPARE(fixture.tokenRequests(), 1);
        QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);
        QVERIFY(!QFile::exists(fixture.store.storagePath()));
        QCOMPARE(fixture.usage.events, QStringList {"signed_out"});
        QVERIFY(fixture.waits.isEmpty());
        // The signal belongs to the session, not to the callers: three failed calls still announce
        // the end once.
        QCOMPARE(expired.size(), 1);
    }

    // A wrong client secret says nothing about the user's session, so unlike a rejected refresh
    // token it keeps the state, the stored tokens and the file. It is not retried either, as the
    // same secret would be refused again.
    void refusedClientIsAConfigurationError()
    {
        RefreshFixture fixture;
        // What the identity service answers a wrong client secret.
        fixture.createManager({FakeIdentityService::kClientId, QStringLiteral("wrong-secret")});
        const QString refreshToken = fixture.storedRefreshToken();

        const auto error =
            runToEnd(fixture.manager->refreshTokenIfNeeded()).errorOf<AuthConfigurationError>();
        QVERIFY(error);
        QCOMPARE(error->kind(), AuthConfigurationError::Kind::ClientRejected);
        QVERIFY(error->userMessage().contains("client ID and secret"));
        QCOMPARE(fixture.tokenRequests(), 1);
        QVERIFY(fixture.waits.isEmpty());
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticated);
        QCOMPARE(fixture.storedRefreshToken(), refreshToken);
        QVERIFY(QFile::exists(fixture.store.storagePath()));
    }

    // The service rotates refresh tokens: an answer lost after it acted leaves the stored one
    // spent. The session stays until the service says so, and then ends with a reason.
    void lostAnswer_data()
    {
        QTest::addColumn<FakeJiraServer::Fault>("fault");
        QTest::addColumn<bool>("serviceActed");
        // The answer takes 2000 ms against a refresh timeout of 200 ms, so the client gives up
        // although the service has already replaced the refresh token.
        QTest::newRow("timed out after the service rotated")
            << FakeJiraServer::Fault {.delay = 2000ms} << true;
        QTest::newRow("malformed 200 after the service rotated")
            << FakeJiraServer::Fault {.malformedBody = true} << true;
        // A given status makes the fake server answer in place of the identity service, so the
        // refresh token is not spent; the row above leaves it out and the service acts first.
        QTest::newRow("malformed 200 before the service acted")
            << FakeJiraServer::Fault {.status = 200, .malformedBody = true} << false;
        QTest::newRow("connection dropped after the service rotated")
            << FakeJiraServer::Fault {.connection = FakeJiraServer::Connection::ActThenDrop} << true;
        QTest::newRow("connection dropped before the service acted")
            << FakeJiraServer::Fault {.connection = FakeJiraServer::Connection::DropBeforeActing} << false;
    }

    void lostAnswer()
    {
        QFETCH(FakeJiraServer::Fault, fault);
        QFETCH(bool, serviceActed);
        RefreshFixture fixture;
        fixture.manager->setRefreshTimeout(200ms);
        // Without a count the fault hits one request, so the second attempt reaches the service
        // undisturbed.
        fixture.server.injectFault("POST", FakeIdentityService::kTokenPath, fault);
        QSignalSpy expired(fixture.manager.get(), &OAuthManager::sessionExpired);

        const auto outcome = runToEnd(fixture.manager->refreshTokenIfNeeded());
        // One more attempt tells whether the stored refresh token still works.
        QCOMPARE(fixture.tokenRequests(), 2);
        // If the service acted, the second attempt presents a spent token and gets 403, which ends
        // the session. If it did not, the same token is still good and the second attempt succeeds
        // without the caller noticing the first.
        if (serviceActed) {
            QVERIFY(outcome.errorOf<OAuthError>());
            QCOMPARE(outcome.errorOf<OAuthError>()->statusCode(), 403);
            QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);
            QCOMPARE(expired.size(), 1);
        } else {
            QVERIFY(!outcome.error);
            QCOMPARE(fixture.kind(), AuthState::Kind::Authenticated);
            QCOMPARE(fixture.store.accessToken(), fixture.identity.lastAccessToken());
            QCOMPARE(expired.size(), 0);
        }
    }

    void stalledTokenEndpointEndsEachAttempt()
    {
        RefreshFixture fixture;
        fixture.manager->setRefreshTimeout(100ms);
        // The count of 3 covers the full number of attempts. The 503 would arrive after 2000 ms,
        // long past the 100 ms limit, so what the caller sees is the timeout and not an HTTP
        // status.
        fixture.server.injectFault("POST", FakeIdentityService::kTokenPath, {.status = 503, .delay = 2000ms},
                                   3);
        const auto error = runToEnd(fixture.manager->refreshTokenIfNeeded()).errorOf<TransportError>();
        QVERIFY(error);
        QCOMPARE(error->kind(), QNetworkReply::TimeoutError);
        QCOMPARE(fixture.tokenRequests(), 3);
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticated);
        QCOMPARE(fixture.store.accessToken(), QStringLiteral("old-access"));
    }

    // Out of the box a token endpoint that takes the request and never answers holds a refresh
    // up for seconds, not for a minute: the attempt ends and the next one renews the token.
    void silentTokenEndpointEndsTheAttemptWithinSeconds()
    {
        RefreshFixture fixture;
        // The answer is held for 45 s, longer than the 20 s allowed below, so the test passes only
        // if the manager's default timeout ends the attempt. Naming a status keeps the service
        // from spending the refresh token, which the second attempt still needs.
        fixture.server.injectFault("POST", FakeIdentityService::kTokenPath, {.status = 503, .delay = 45s});
        QCoro::Task<Outcome<void>> refresh = capture(fixture.manager->refreshTokenIfNeeded());
        // Polling isReady() before calling waitFor() turns a refresh that hangs into a failed test
        // instead of a blocked one.
        QTRY_VERIFY_WITH_TIMEOUT(refresh.isReady(), 20000);
        QVERIFY(!QCoro::waitFor(std::move(refresh)).error);
        QCOMPARE(fixture.tokenRequests(), 2);
        QCOMPARE(fixture.store.accessToken(), fixture.identity.lastAccessToken());
    }

    void transientFailuresKeepTheSession_data()
    {
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<int>("status");
        QTest::newRow("identity service unreachable") << true << 0;
        QTest::newRow("503") << false << 503;
        QTest::newRow("500") << false << 500;
    }

    void transientFailuresKeepTheSession()
    {
        QFETCH(bool, unreachable);
        QFETCH(int, status);
        RefreshFixture fixture;
        if (unreachable) {
            fixture.endpoints.identityService = closedPortUrl();
            fixture.createManager();
        } else {
            fixture.server.injectFault("POST", FakeIdentityService::kTokenPath, {.status = status}, 3);
        }
        const QString refreshToken = fixture.storedRefreshToken();

        const auto outcome = runToEnd(fixture.manager->refreshTokenIfNeeded());
        if (unreachable) {
            QVERIFY(outcome.errorOf<TransportError>());
        } else {
            QVERIFY(outcome.errorOf<OAuthError>());
            QCOMPARE(outcome.errorOf<OAuthError>()->statusCode(), status);
            QCOMPARE(fixture.tokenRequests(), 3);
        }
        // Three attempts leave two gaps, of 1 s and then 2 s. For the unreachable service this is
        // also what shows that it was tried three times.
        QCOMPARE(fixture.waits, (QList<std::chrono::milliseconds> {1s, 2s}));
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticated);
        QCOMPARE(fixture.store.accessToken(), QStringLiteral("old-access"));
        QCOMPARE(fixture.storedRefreshToken(), refreshToken);
        QVERIFY(fixture.usage.events.isEmpty());
    }

    void secondAttemptSucceeds()
    {
        RefreshFixture fixture;
        fixture.server.injectFault("POST", FakeIdentityService::kTokenPath, {.status = 502});
        QVERIFY(!runToEnd(fixture.manager->refreshTokenIfNeeded()).error);
        QCOMPARE(fixture.tokenRequests(), 2);
        QCOMPARE(fixture.waits, QList<std::chrono::milliseconds> {1s});
        QCOMPARE(fixture.store.accessToken(), fixture.identity.lastAccessToken());
    }

    void undecodableAnswerIsRetriedThenReported()
    {
        RefreshFixture fixture;
        // The answer has an access token but no refresh_token. It has to be refused as a whole:
        // afterwards the store must still hold the old access token, not "new".
        const auto withoutRefreshToken = FakeJiraServer::Response::json(QJsonObject {
            {"access_token", "new"}, {"expires_in", 3600}, {"token_type", "Bearer"}, {"scope", "x"}});
        fixture.identity.answerTokenRequestsWith(withoutRefreshToken, 3);
        const auto outcome = runToEnd(fixture.manager->refreshTokenIfNeeded());
        QVERIFY(outcome.errorOf<DecodingError>());
        QCOMPARE(fixture.tokenRequests(), 3);
        QCOMPARE(fixture.store.accessToken(), QStringLiteral("old-access"));
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticated);
    }

    void unwritableTokenFileIsNotRetried()
    {
        RefreshFixture fixture;
        // A directory in place of the file makes the write fail.
        QVERIFY(QFile::remove(fixture.store.storagePath()));
        // mkdir() fails while a file of that name exists, hence the removal first.
        QVERIFY(QDir().mkdir(fixture.store.storagePath()));
        const auto outcome = runToEnd(fixture.manager->refreshTokenIfNeeded());
        QVERIFY(outcome.errorOf<TokenStoreError>());
        // Sending the spent refresh token again would only get the session rejected.
        QCOMPARE(fixture.tokenRequests(), 1);
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticated);
        // The store hands out the new access token although the file could not be written, so the
        // running session goes on with it.
        QCOMPARE(fixture.store.accessToken(), fixture.identity.lastAccessToken());
    }

    void signOutDuringRefreshWritesNothingBack()
    {
        RefreshFixture fixture;
        // No status is given, so the service does its work and the answer with new tokens is held
        // back for 50 ms, which leaves room for the sign-out.
        fixture.server.injectFault("POST", FakeIdentityService::kTokenPath, {.delay = 50ms});
        auto caller = capture(fixture.manager->refreshTokenIfNeeded());
        QTRY_COMPARE(fixture.tokenRequests(), 1);
        fixture.manager->logout();

        const auto error = QCoro::waitFor(std::move(caller)).errorOf<OAuthError>();
        QVERIFY(error);
        // The late answer must not count as success for the caller, which ends as if there were no
        // tokens.
        QCOMPARE(error->kind(), OAuthError::Kind::MissingCredentials);
        QVERIFY(!fixture.store.hasTokens());
        QVERIFY(!QFile::exists(fixture.store.storagePath()));
        QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);
        QVERIFY(!fixture.manager->isRefreshing());
    }

    void closingDuringARefreshEndsItsCallers_data()
    {
        QTest::addColumn<bool>("betweenAttempts");
        QTest::newRow("awaiting the token endpoint") << false;
        QTest::newRow("waiting to try again") << true;
    }

    // Quitting in the middle of a refresh: whoever waits for it ends with an error at once, even
    // during a wait between attempts that would outlast the test, and nothing reads the manager
    // once it is gone, not even the late answer. A wait left suspended is a leak at exit.
    void closingDuringARefreshEndsItsCallers()
    {
        QFETCH(bool, betweenAttempts);
        RefreshFixture fixture;
        bool waiting = false;
        // An hour between attempts means that the wait cannot end by itself here; the flag tells
        // the test when it has begun.
        fixture.manager->setRetryDelay([&waiting](std::chrono::milliseconds) {
            waiting = true;
            return std::chrono::milliseconds(1h);
        });
        // An immediate 503 sends the refresh into its wait, while the delay keeps the first
        // request open.
        if (betweenAttempts)
            fixture.server.injectFault("POST", FakeIdentityService::kTokenPath, {.status = 503});
        else
            fixture.server.injectFault("POST", FakeIdentityService::kTokenPath, {.delay = 300ms});
        const QString refreshToken = fixture.storedRefreshToken();

        QCoro::Task<Outcome<void>> caller = capture(fixture.manager->refreshTokenIfNeeded());
        QTRY_VERIFY(betweenAttempts ? waiting : fixture.tokenRequests() == 1);
        fixture.manager.reset();

        QTRY_VERIFY_WITH_TIMEOUT(caller.isReady(), 5000);
        const auto error = QCoro::waitFor(std::move(caller)).errorOf<OAuthError>();
        QVERIFY(error);
        QCOMPARE(error->kind(), OAuthError::Kind::MissingCredentials);
        // Gives the held answer time to come in; if anything still reacted to it, the checks below
        // would show a second request or a changed refresh token.
        QVERIFY(waitForHeldAnswers(fixture.server, 300ms));
        QCOMPARE(fixture.tokenRequests(), 1);
        QCOMPARE(fixture.storedRefreshToken(), refreshToken);
    }

    void missingTokensFailWithoutARequest()
    {
        AuthFixture fixture;
        const auto refresh = runToEnd(fixture.manager->refreshTokenIfNeeded());
        QVERIFY(refresh.errorOf<OAuthError>());
        QCOMPARE(refresh.errorOf<OAuthError>()->kind(), OAuthError::Kind::MissingCredentials);
        const auto token = runToEnd(fixture.manager->currentAccessToken());
        QVERIFY(token.errorOf<OAuthError>());
        QCOMPARE(token.errorOf<OAuthError>()->userMessage(),
                 QStringLiteral("OAuth credentials not configured."));
        QCOMPARE(fixture.tokenRequests(), 0);
    }

    void logoutWhileSignedOut()
    {
        AuthFixture fixture;
        QSignalSpy changes(fixture.manager.get(), &OAuthManager::authStateChanged);
        fixture.manager->logout();
        // The state was LoggedOut already, so nothing is announced, yet the usage event is
        // recorded for the call itself.
        QCOMPARE(changes.size(), 0);
        QCOMPARE(fixture.usage.events, QStringList {"signed_out"});
    }
};

QTEST_GUILESS_MAIN(TestRefresh)
#include "tst_refresh.moc"
