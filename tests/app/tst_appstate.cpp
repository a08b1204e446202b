/*
 * Tests what AppState does with the sign-in session at startup and afterwards, using a fixture
 * that supplies a token store, an OAuthManager, settings and a fake server. Most tests put the
 * session in a chosen condition, run performStartupChecks() to its end and then look at the auth
 * state, the startup error, the number of token requests and the client's cloud id. The remaining
 * ones watch sign-in and sign-out while AppState is alive. A session that the server or the store
 * no longer backs must end with a notice, whereas a lost network or a sign-out by the user must
 * not produce one.
 */
#include "AppStateFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmere;

class TestAppState : public QObject
{
    Q_OBJECT

private slots:
    // With no saved session the checks still finish with a true result and mark startup as
    // completed, without contacting the token endpoint.
    void withoutSignInTheClientStaysCleared()
    {
        AppStateFixture f;
        f.createState();
        QCOMPARE(f.clientCloudId(), std::nullopt);
        QVERIFY(!f.clientHasProvider());
        QVERIFY(runToEnd(f.state->performStartupChecks()).value);
        QCOMPARE(f.state->startupError(), std::nullopt);
        QVERIFY(f.state->hasCompletedStartup());
        QCOMPARE(f.tokenRequests(), 0);
    }

    void savedSignInConfiguresTheClient()
    {
        AppStateFixture f;
        f.startSignedIn(3600);
        QCOMPARE(f.kind(), AuthState::Kind::Authenticated);
        QCOMPARE(f.clientCloudId(), QString("cloud-1"));
        QVERIFY(f.clientHasProvider());
        // The message is expected even though no token is fetched: tokenRequests() stays 0 below,
        // because a session started with 3600 is not yet due for refresh. With 300,
        // tokenDueForRefresh() sees one request.
        QTest::ignoreMessage(QtInfoMsg, "Token refresh successful");
        runToEnd(f.state->performStartupChecks());
        QCOMPARE(f.tokenRequests(), 0);
        QCOMPARE(f.clientCloudId(), QString("cloud-1"));
        QCOMPARE(f.state->startupError(), std::nullopt);
    }

    // The checks must notice the missing site by themselves, sign the user out and set the notice.
    // They do so without a token request, and the text form of the error has to agree with the
    // optional one.
    void signedInWithoutSiteIsSignedOut()
    {
        AppStateFixture f;
        f.startSignedIn(100);
        // The record loses its site while the manager still says signed in.
        f.store.clearAll();
        runToEnd(f.state->performStartupChecks());
        QCOMPARE(f.kind(), AuthState::Kind::LoggedOut);
        QCOMPARE(f.state->startupError(), QString("Session expired. Please log in again."));
        QCOMPARE(f.state->startupErrorText(), QString("Session expired. Please log in again."));
        QCOMPARE(f.tokenRequests(), 0);
        QVERIFY(f.state->hasCompletedStartup());
    }

    // Separates a refusal from an unreachable server. A 403 ends the session with a notice, while
    // being offline keeps the user signed in, since nothing has said that the session is invalid.
    void tokenDueForRefresh_data()
    {
        QTest::addColumn<int>("serverAnswer"); // 0: refreshed, -1: offline, else that status
        QTest::addColumn<bool>("staysSignedIn");
        QTest::addColumn<bool>("sessionExpired");
        QTest::newRow("refreshed") << 0 << true << false;
        QTest::newRow("rejected") << 403 << false << true;
        QTest::newRow("network down") << -1 << true << false;
    }

    void tokenDueForRefresh()
    {
        QFETCH(int, serverAnswer);
        QFETCH(bool, staysSignedIn);
        QFETCH(bool, sessionExpired);
        AppStateFixture f;
        f.startSignedIn(300);
        // For 0 neither branch runs, so the identity service keeps its normal answer and the
        // refresh succeeds.
        if (serverAnswer == -1)
            f.takeServerOffline();
        else if (serverAnswer)
            f.identity.answerTokenRequestsWith(
                FakeJiraServer::Response::json(QJsonObject {{"error", "invalid_grant"}}, serverAnswer));
        runToEnd(f.state->performStartupChecks());
        QCOMPARE(f.kind() == AuthState::Kind::Authenticated, staysSignedIn);
        QCOMPARE(f.state->startupError().has_value(), sessionExpired);
        QVERIFY(f.state->hasCompletedStartup());
        // Checked for the successful row only: one request was enough, and the new token has
        // reached the store, not just memory.
        if (serverAnswer == 0) {
            QCOMPARE(f.tokenRequests(), 1);
            QCOMPARE(f.store.accessToken(), f.identity.lastAccessToken());
        }
        // A failed refresh leaves the client as it was; a rejected one ended the session.
        QCOMPARE(f.clientCloudId(), staysSignedIn ? std::optional<QString>("cloud-1") : std::nullopt);
    }

    // Qt calls direct connections in the order they were made, so this listener runs ahead of any
    // that AppState adds to the same signal. It must nevertheless find the client already updated:
    // cloud-1 on sign-in and nullopt on sign-out.
    void clientFollowsTheSessionBeforeAnyoneElseHears()
    {
        AppStateFixture f;
        QList<std::optional<QString>> seen;
        // Connected before the state exists, so it hears of every change first.
        QObject::connect(f.manager.get(), &OAuthManager::authStateChanged, f.manager.get(), [&] {
            const AuthState::Kind kind = f.kind();
            // Signing in may pass through other states, and recording those would add entries to
            // the two expected in the list.
            if (kind == AuthState::Kind::Authenticated || kind == AuthState::Kind::LoggedOut)
                seen.append(f.clientCloudId());
        });
        f.createState();
        f.signIn();
        QTRY_COMPARE(f.kind(), AuthState::Kind::Authenticated);
        f.manager->logout();
        QCOMPARE(seen, (QList<std::optional<QString>> {QString("cloud-1"), std::nullopt}));
    }

    // Signs out while the refresh is still unanswered. The checks then find the session gone, but
    // must not mistake that for an expired one.
    void signOutDuringTheStartupRefreshIsNoExpiry()
    {
        AppStateFixture f;
        f.startSignedIn(0);
        // Holds the answer back for 100 ms, which leaves time for the logout below to fall between
        // request and answer.
        f.server.injectFault("POST", FakeIdentityService::kTokenPath,
                             {.delay = std::chrono::milliseconds(100)});
        auto checks = capture(f.state->performStartupChecks());
        // Waits until the request has reached the server; an earlier logout would not test a
        // refresh under way.
        QTRY_COMPARE(f.tokenRequests(), 1);
        f.manager->logout();
        QVERIFY(!QCoro::waitFor(std::move(checks)).error);
        QCOMPARE(f.kind(), AuthState::Kind::LoggedOut);
        QCOMPARE(f.state->startupError(), std::nullopt);
        QVERIFY(f.state->hasCompletedStartup());
    }

    // Quitting during the startup refresh: the checks end and read nothing that has gone.
    void quittingDuringTheStartupRefreshEndsTheChecks()
    {
        AppStateFixture f;
        f.startSignedIn(0);
        f.server.injectFault("POST", FakeIdentityService::kTokenPath,
                             {.delay = std::chrono::milliseconds(300)});
        auto checks = capture(f.state->performStartupChecks());
        QTRY_COMPARE(f.tokenRequests(), 1);
        // The state goes before the manager, because AppState is built with a plain pointer to it.
        // The answer is still delayed at this point, so the coroutine resumes after both are gone.
        f.state.reset();
        f.manager.reset();
        // Five seconds is far above the 300 ms delay, so running out of time means that the checks
        // never ended.
        QTRY_VERIFY_WITH_TIMEOUT(checks.isReady(), 5000);
        QVERIFY(!QCoro::waitFor(std::move(checks)).error);
    }

    // A refused refresh sets the notice and the next sign-in removes it. The later, deliberate
    // logout must not bring it back.
    void sessionNoticeLastsUntilTheNextSession()
    {
        AppStateFixture f;
        f.startSignedIn(0);
        f.identity.answerTokenRequestsWith(
            FakeJiraServer::Response::json(QJsonObject {{"error", "invalid_grant"}}, 403));
        runToEnd(f.state->performStartupChecks());
        QCOMPARE(f.state->startupError(), AppState::sessionExpiredMessage);

        f.signIn();
        QTRY_COMPARE(f.kind(), AuthState::Kind::Authenticated);
        QCOMPARE(f.state->startupError(), std::nullopt);
        f.manager->logout();
        QCOMPARE(f.state->startupError(), std::nullopt);
    }

    // A board makes sense only together with a project. An empty project key still counts as
    // present, in line with how AppSettings reads it, so the board is kept in that row.
    void orphanedBoardIsCleared_data()
    {
        QTest::addColumn<QByteArray>("preferences");
        QTest::addColumn<bool>("boardKept");
        QTest::newRow("board without project") << QByteArray(R"({"selectedBoardId": 3})") << false;
        QTest::newRow("board with project")
            << QByteArray(R"({"selectedBoardId": 3, "selectedProjectKey": "NOVA"})") << true;
        QTest::newRow("board with empty project key")
            << QByteArray(R"({"selectedBoardId": 3, "selectedProjectKey": ""})") << true;
    }

    void orphanedBoardIsCleared()
    {
        QFETCH(QByteArray, preferences);
        QFETCH(bool, boardKept);
        AppStateFixture f;
        const QString path = f.directory.filePath("orphan.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(preferences);
        // Closing flushes the JSON to disk before QSettings reads the same path.
        file.close();
        QSettings stored(path, jsonSettingsFormat());
        AppSettings settings(&stored);
        // Built by hand instead of with createState(), so that it works on the settings read from
        // orphan.json.
        AppState state(f.manager.get(), &settings, f.endpoints.apiGateway);
        runToEnd(state.performStartupChecks());
        QCOMPARE(settings.selectedBoardId().has_value(), boardKept);
        // The key must be gone from the store as well, not merely hidden by the getter.
        QCOMPARE(stored.contains("selectedBoardId"), boardKept);
    }

    // The first run signs the user out and leaves a notice. The second finds an ordinary
    // signed-out state and must drop it. Two signals are expected because the completed flag,
    // already true, falls when the run starts and rises when it ends.
    void checksStartOverEachRun()
    {
        AppStateFixture f;
        f.startSignedIn(100);
        f.store.clearAll();
        runToEnd(f.state->performStartupChecks());
        QVERIFY(f.state->startupError());
        QSignalSpy completed(f.state.get(), &AppState::hasCompletedStartupChanged);
        runToEnd(f.state->performStartupChecks());
        QCOMPARE(f.state->startupError(), std::nullopt);
        QCOMPARE(completed.count(), 2);
    }

    // Sign-out takes the cloud id and token provider from the client but leaves the chosen
    // project, the board and the main view model, so the next sign-in can return to the same
    // board.
    void signOutClearsOnlyTheClient()
    {
        AppStateFixture f;
        f.settings->setSelectedProjectKey(QString("NOVA"));
        f.settings->setSelectedBoardId(2);
        f.startSignedIn(3600);
        // A bare QObject is enough, since only the pointer is compared.
        QObject model;
        f.state->setMainViewModel(&model);
        f.manager->logout();
        f.state->handleLogout();
        QCOMPARE(f.clientCloudId(), std::nullopt);
        QVERIFY(!f.clientHasProvider());
        QCOMPARE(f.settings->selectedProjectKey(), QString("NOVA"));
        QCOMPARE(f.settings->selectedBoardId(), 2);
        QCOMPARE(f.state->mainViewModel(), &model);
    }
};

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
