#include "FakeJiraServer.h"
#include "JiraAPIClient.h"
#include "NetworkTestSupport.h"
#include "SlowLink.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>

using namespace quillmere;
using namespace quillmere::test;
using namespace std::chrono_literals;

namespace {

// Long enough that a loaded machine's pause is not taken for a silent link.
constexpr auto silenceLimit = 2s;
constexpr qint64 megabyte = 1024 * 1024;
constexpr qint64 bytesPerSecond = megabyte / 2;

// A description of some megabytes. Its last megabytes wait in the kernel's send buffer once the
// client has written them: at the link's pace they take seconds to leave, with no word from Qt.
QJsonObject description(qint64 bytes)
{
    return {{"fields", QJsonObject {{"description", QString(bytes, u'x')}}}};
}

// A client that reaches the server through the link, naming the server's host as `host`.
std::unique_ptr<JiraAPIClient> clientThrough(const SlowLink &link,
                                             const QString &host = QStringLiteral("127.0.0.1"))
{
    QUrl gateway = link.url();
    gateway.setHost(host);
    auto client = std::make_unique<JiraAPIClient>(gateway);
    client->configure(QStringLiteral("cloud-1"), std::make_shared<FakeTokenProvider>());
    client->setSessionTimeouts({silenceLimit, 300s});
    return client;
}

// A request's outcome, noting in `finished` when it came.
QCoro::Task<Outcome<EmptyResponse>> noted(QCoro::Task<EmptyResponse> request, QStringList &finished,
                                          QString name)
{
    Outcome<EmptyResponse> outcome = co_await capture(std::move(request));
    finished.append(name);
    co_return outcome;
}

const JiraEndpoint save = JiraEndpoint::EditIssue {QStringLiteral("X-1")};

} // namespace

// The silence limit on a link whose uplink is slow: bytes of the body still leaving are activity,
// a link that moves nothing either way ends the request.
class tst_SlowUplink : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_server = std::make_unique<FakeJiraServer>();
        m_server->route("PUT", QStringLiteral(".*"),
                        [](const FakeJiraServer::Request &) { return FakeJiraServer::Response::empty(204); });
    }

    void aSlowBodyIsNotSilence_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<std::optional<qint64>>("silentAfter");
        QTest::addColumn<bool>("arrives");
        const QString address = QStringLiteral("127.0.0.1");
        // By name, as Jira Cloud is reached: the server's addresses are looked up.
        const QString name = QStringLiteral("localhost");
        QTest::newRow("bytes keep leaving") << address << std::optional<qint64>() << true;
        QTest::newRow("bytes keep leaving for a server by name") << name << std::optional<qint64>() << true;
        QTest::newRow("the link falls silent") << address << std::optional<qint64>(megabyte) << false;
    }

    void aSlowBodyIsNotSilence()
    {
        QFETCH(QString, host);
        QFETCH(std::optional<qint64>, silentAfter);
        QFETCH(bool, arrives);
        SlowLink link(m_server->baseUrl(), bytesPerSecond, silentAfter);
        const std::unique_ptr<JiraAPIClient> client = clientThrough(link, host);
        const auto request = run(client->buildRequest(save, description(3 * megabyte)));
        QVERIFY(request.value);

        QElapsedTimer sending;
        sending.start();
        const auto outcome = run(client->performRequest<EmptyResponse>(*request.value));

        if (arrives) {
            QVERIFY2(outcome.value,
                     qPrintable(QStringLiteral("%1 (after %2 of %3 bytes had passed)")
                                    .arg(APIError::describe(outcome.error))
                                    .arg(link.bytesPassedUp())
                                    .arg(request.value->body.size())));
            // Otherwise the link was not slow enough to show anything.
            QVERIFY(sending.elapsed() > 2 * silenceLimit.count());
            QCOMPARE(m_server->receivedRequests().size(), 1);
            QCOMPARE(m_server->receivedRequests().first().body, request.value->body);
        } else {
            const std::optional<APIError> error = outcome.apiError();
            QVERIFY(error);
            QCOMPARE(error->kind(), APIError::Kind::NetworkError);
            QVERIFY(error->userMessage().contains(QStringLiteral("The request timed out.")));
            QVERIFY(error->isOutcomeUnknown());
            QCOMPARE(link.bytesPassedUp(), *silentAfter);
            QVERIFY(m_server->receivedRequests().isEmpty());
        }
    }

    // Bytes still leaving for another server say nothing of this request's link: a dead link
    // ends its request while another link carries a body.
    void anotherLinksTrafficIsNotThisRequests()
    {
        SlowLink dead(m_server->baseUrl(), bytesPerSecond, megabyte / 4);
        SlowLink busy(m_server->baseUrl(), bytesPerSecond);
        const std::unique_ptr<JiraAPIClient> deadClient = clientThrough(dead);
        const std::unique_ptr<JiraAPIClient> busyClient = clientThrough(busy);
        const auto deadRequest = run(deadClient->buildRequest(save, description(3 * megabyte)));
        const auto busyRequest = run(busyClient->buildRequest(save, description(3 * megabyte)));
        QVERIFY(deadRequest.value);
        QVERIFY(busyRequest.value);

        QStringList finished;
        auto deadSave = noted(deadClient->performRequest<EmptyResponse>(*deadRequest.value), finished,
                              QStringLiteral("dead"));
        auto busySave = noted(busyClient->performRequest<EmptyResponse>(*busyRequest.value), finished,
                              QStringLiteral("busy"));
        const Outcome<EmptyResponse> deadOutcome = QCoro::waitFor(std::move(deadSave));
        const Outcome<EmptyResponse> busyOutcome = QCoro::waitFor(std::move(busySave));

        const std::optional<APIError> error = deadOutcome.apiError();
        QVERIFY(error);
        QVERIFY(error->userMessage().contains(QStringLiteral("The request timed out.")));
        QVERIFY2(busyOutcome.value, qPrintable(APIError::describe(busyOutcome.error)));
        QCOMPARE(finished, (QStringList {QStringLiteral("dead"), QStringLiteral("busy")}));
        QCOMPARE(m_server->receivedRequests().size(), 1);
        QCOMPARE(m_server->receivedRequests().first().body, busyRequest.value->body);
    }

private:
    std::unique_ptr<FakeJiraServer> m_server;
};

QTEST_GUILESS_MAIN(tst_SlowUplink)
#include "tst_SlowUplink.moc"
