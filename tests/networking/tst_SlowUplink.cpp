#include "FakeJiraServer.h"
#include "JiraAPIClient.h"
#include "NetworkTestSupport.h"
#include "SlowLink.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>

#include <optional>

using namespace quillmere;
using namespace quillmere::test;
using namespace std::chrono_literals;

namespace {

constexpr auto silenceLimit = 1s;
constexpr qint64 megabyte = 1024 * 1024;
constexpr qint64 bytesPerSecond = megabyte / 2;

// A description of 4 megabytes. Its last megabytes wait in the kernel's send buffer once the
// client has written them: at the link's pace they take seconds to leave, with no word from Qt.
QJsonObject longDescription()
{
    return {{"fields", QJsonObject {{"description", QString(4 * megabyte, u'x')}}}};
}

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
        QTest::addColumn<std::optional<qint64>>("silentAfter");
        QTest::addColumn<bool>("arrives");
        QTest::newRow("bytes keep leaving") << std::optional<qint64>() << true;
        QTest::newRow("the link falls silent") << std::optional<qint64>(2 * megabyte) << false;
    }

    void aSlowBodyIsNotSilence()
    {
        QFETCH(std::optional<qint64>, silentAfter);
        QFETCH(bool, arrives);
        SlowLink link(m_server->baseUrl(), bytesPerSecond, silentAfter);
        JiraAPIClient client(link.url());
        client.configure(QStringLiteral("cloud-1"), std::make_shared<FakeTokenProvider>());
        client.setSessionTimeouts({silenceLimit, 300s});
        const JiraEndpoint save = JiraEndpoint::EditIssue {QStringLiteral("X-1")};
        const auto request = run(client.buildRequest(save, longDescription()));
        QVERIFY(request.value);

        QElapsedTimer sending;
        sending.start();
        const auto outcome = run(client.performRequest<EmptyResponse>(*request.value));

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

private:
    std::unique_ptr<FakeJiraServer> m_server;
};

QTEST_GUILESS_MAIN(tst_SlowUplink)
#include "tst_SlowUplink.moc"
