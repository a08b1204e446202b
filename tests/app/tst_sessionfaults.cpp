#include "AppStateFixture.h"
#include "CancellationToken.h"
#include "HeldAnswers.h"
#include "OAuthError.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(FakeJiraServer::Fault)

namespace {

const QString kPriorities = QStringLiteral("/ex/jira/cloud-1/rest/api/3/priority");

// A saved session whose access token the service no longer accepts although its recorded
// expiry lies an hour ahead (revoked, or a clock off by minutes), over a REST call that checks
// the bearer token as the gateway does.
struct RefusedTokenFixture : AppStateFixture
{
    RefusedTokenFixture()
    {
        server.route("GET", kPriorities, [this](const FakeJiraServer::Request &request) {
            const QByteArray authorization = request.header("Authorization");
            if (!identity.isAccessTokenValid(QString::fromUtf8(authorization.mid(7))))
                return FakeJiraServer::Response::jiraError(401, {"Unauthorized"});
            return FakeJiraServer::Response::json(QJsonArray {});
        });
        startSignedIn(3600);
    }

    QList<QByteArray> sentTokens() const
    {
        QList<QByteArray> tokens;
        for (const auto &request : server.receivedRequests("GET", kPriorities))
            tokens.append(request.header("Authorization").mid(7));
        return tokens;
    }

    QCoro::Task<Outcome<QList<JiraPriority>>> fetch()
    {
        return capture(state->projectService().fetchPriorities());
    }
};

} // namespace

class TestSessionFaults : public QObject
{
    Q_OBJECT

private slots:
    void refusedTokenIsRenewedOnceForAllItsRequests()
    {
        RefusedTokenFixture f;
        std::vector<QCoro::Task<Outcome<QList<JiraPriority>>>> requests;
        for (int i = 0; i < 4; ++i)
            requests.push_back(f.fetch());
        for (auto &request : requests)
            QVERIFY(!QCoro::waitFor(std::move(request)).error);

        QCOMPARE(f.tokenRequests(), 1);
        const QByteArray renewed = f.identity.lastAccessToken().toUtf8();
        QCOMPARE(f.sentTokens().count("old-access"), 4);
        QCOMPARE(f.sentTokens().count(renewed), 4);
        QCOMPARE(f.kind(), AuthState::Kind::Authenticated);
    }

    void refusalAfterRenewal_data()
    {
        QTest::addColumn<bool>("renewalRejected");
        QTest::newRow("renewal rejected") << true;
        QTest::newRow("renewed token refused too") << false;
    }

    void refusalAfterRenewal()
    {
        QFETCH(bool, renewalRejected);
        RefusedTokenFixture f;
        if (renewalRejected)
            f.identity.answerTokenRequestsWith(
                FakeJiraServer::Response::json(QJsonObject {{"error", "invalid_grant"}}, 403));
        else
            f.server.injectFault("GET", kPriorities, {.status = 401}, 2);

        const Outcome<QList<JiraPriority>> outcome = QCoro::waitFor(f.fetch());
        QVERIFY(outcome.error);
        QCOMPARE(f.tokenRequests(), 1);
        // The refused token is never sent again, however the renewal ends.
        QCOMPARE(f.sentTokens().count("old-access"), 1);
        if (renewalRejected) {
            QVERIFY(outcome.errorOf<OAuthError>());
            QCOMPARE(outcome.errorOf<OAuthError>()->statusCode(), 403);
            QCOMPARE(f.sentTokens().size(), 1);
            QCOMPARE(f.kind(), AuthState::Kind::LoggedOut);
            QCOMPARE(f.state->startupError(), AppState::sessionExpiredMessage);
            QCOMPARE(f.clientCloudId(), std::nullopt);
        } else {
            // Not the session: this call is not open to the user (the agile API's answer for a
            // board whose scope is withheld).
            QVERIFY(outcome.errorOf<APIError>());
            QCOMPARE(outcome.errorOf<APIError>()->kind(), APIError::Kind::Unauthorized);
            QCOMPARE(f.sentTokens().size(), 2);
            QCOMPARE(f.kind(), AuthState::Kind::Authenticated);
            QCOMPARE(f.state->startupError(), std::nullopt);
        }
    }

    void signOutStopsEveryRequestOfTheSession_data()
    {
        QTest::addColumn<FakeJiraServer::Fault>("fault");
        // When the request would be sent again, in milliseconds: at once after an answer, after
        // the wait Jira asked for after a refusal.
        QTest::addColumn<int>("sentAgainAfter");
        QTest::newRow("answer under way") << FakeJiraServer::Fault {.delay = 2000ms} << 0;
        QTest::newRow("waiting to retry") << FakeJiraServer::Fault {.status = 429, .retryAfter = "1"} << 1000;
    }

    void signOutStopsEveryRequestOfTheSession()
    {
        QFETCH(FakeJiraServer::Fault, fault);
        QFETCH(int, sentAgainAfter);
        AppStateFixture f;
        f.server.route("GET", kPriorities,
                       [](const auto &) { return FakeJiraServer::Response::json(QJsonArray {}); });
        f.startSignedIn(3600);
        f.server.injectFault("GET", kPriorities, fault);
        auto request = capture(f.state->projectService().fetchPriorities());
        QTRY_COMPARE(f.server.receivedRequests("GET", kPriorities).size(), 1);

        f.manager->logout();
        QVERIFY(QCoro::waitFor(std::move(request)).errorOf<CancellationError>());
        QVERIFY(waitForHeldAnswers(f.server, std::chrono::milliseconds(sentAgainAfter)));
        QCOMPARE(f.server.receivedRequests("GET", kPriorities).size(), 1);
    }

    // Sign-out ends the session whole: every change held and every write on its way are let go at
    // once, the holds that go later count nothing off the next session, and that session's own
    // changes are counted as before.
    void signOutLetsGoOfEveryChangeOfTheSession()
    {
        AppStateFixture f;
        f.server.route("GET", kPriorities,
                       [](const auto &) { return FakeJiraServer::Response::json(QJsonArray {}); });
        f.startSignedIn(3600);
        JiraAPIClient &client = f.state->apiClient();
        std::shared_ptr<void> unknown = client.holdChange(QStringLiteral("the comment on ORB-15"));
        client.markOutcomeUnknown(unknown);
        std::shared_ptr<void> lookup = client.holdOutcomeLookup();
        std::shared_ptr<void> shown = client.holdChange(QStringLiteral("the move of ORB-3"));
        QCOMPARE(f.state->changesInFlight(), 2);
        QVERIFY(f.state->changesMayBeMade());

        f.manager->logout();
        QCOMPARE(f.state->changesInFlight(), 0);
        QCOMPARE(f.state->changesInFlightNames(), QStringList());
        QVERIFY(!f.state->changesMayBeMade());
        unknown.reset();
        lookup.reset();
        QCOMPARE(f.state->changesInFlight(), 0);
        QVERIFY(!f.state->changesMayBeMade());

        f.signIn();
        QTRY_COMPARE(f.kind(), AuthState::Kind::Authenticated);
        const std::shared_ptr<void> next = client.holdChange(QStringLiteral("the deletion of ORB-4"));
        shown.reset();
        QCOMPARE(f.state->changesInFlight(), 1);
        QCOMPARE(f.state->changesInFlightNames(), QStringList {QStringLiteral("the deletion of ORB-4")});
    }
};

QTEST_GUILESS_MAIN(TestSessionFaults)
#include "tst_sessionfaults.moc"
