/*
 * Runs the analytics client against a local HTTP server that records what it receives. init gives
 * each test cleared settings and a fresh host; a test then captures events, and deliver flushes
 * them and waits for batchFinished. The assertions mostly compare the flat list of received event
 * names, so they cover what was sent, what was held back and the order.
 */
#include "AnalyticsClient.h"
#include "AppConfiguration.h"
#include "JsonSettingsFormat.h"

#include <QHttpServer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

// An ingestion host on 127.0.0.1 that records every batch it is sent.
class FakeIngestionHost
{
public:
    FakeIngestionHost()
    {
        // The body is recorded before the status is chosen, so a refused batch is listed too;
        // transientFailureKeepsTheBatch counts on that. The handler captures this, so the host has
        // to stay at its address while the server runs.
        server.route("/batch/", QHttpServerRequest::Method::Post, [this](const QHttpServerRequest &request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
            batches.append(body);
            const auto status =
                nextStatuses.isEmpty() ? QHttpServerResponder::StatusCode::Ok : nextStatuses.takeFirst();
            return QHttpServerResponse(status);
        });
        // Port 0 lets the system pick a free port, which keeps parallel runs apart. The port stays
        // 0 when listening fails, and init checks for that.
        port = server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)); }

    // Joins the batches in order of arrival; where one batch ends and the next begins is not
    // visible in the result.
    QStringList eventNames() const
    {
        QStringList names;
        for (const QJsonObject &batch : batches) {
            for (const QJsonValue &event : batch.value("batch").toArray())
                names.append(event.toObject().value("event").toString());
        }
        return names;
    }

    QHttpServer server;
    quint16 port = 0;
    QList<QJsonObject> batches;
    // Answers for the coming requests, one taken from the front for each; once empty, the host
    // answers OK.
    QList<QHttpServerResponder::StatusCode> nextStatuses;
};

class TestAnalyticsClient : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<FakeIngestionHost> m_host;

    AppConfiguration configuration(const QString &token = QStringLiteral("phc_test")) const
    {
        AppConfiguration configuration;
        configuration.analyticsProjectToken = token;
        configuration.analyticsHost = m_host->url();
        return configuration;
    }

    // Flushes and waits for the batch to reach the host (or for the client to give up on it).
    static bool deliver(AnalyticsClient &client)
    {
        // The spy has to exist before the flush, or a signal sent early would be missed. True
        // means that a batch finished within five seconds, not that the host accepted it.
        QSignalSpy finished(&client, &AnalyticsClient::batchFinished);
        client.flush();
        return finished.wait(5000);
    }

private slots:
    void init()
    {
        // Each test function has its own file, but the data rows of one function share it, so it
        // is cleared before every row.
        m_settings = std::make_unique<QSettings>(
            m_dir.filePath(QTest::currentTestFunction() + QString(".json")), jsonSettingsFormat());
        m_settings->clear();
        m_host = std::make_unique<FakeIngestionHost>();
        QVERIFY(m_host->port);
    }

    void sharingPreference_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("enabled");
        // An invalid QVariant stands for a missing key; the test then writes nothing.
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        // Only a stored boolean false turns sharing off, not the text "false".
        QTest::newRow("a string counts as on") << QVariant("false") << true;
    }

    void sharingPreference()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, enabled);
        if (stored.isValid())
            m_settings->setValue("analytics.enabled", stored);
        QCOMPARE(AnalyticsClient::analyticsEnabled(*m_settings), enabled);
    }

    void optedInSendsEventNamesAndLifecycle()
    {
        AnalyticsClient client(m_settings.get());
        configureAnalytics(client, *m_settings, configuration());
        QVERIFY(client.isSetUp());
        client.capture("status_changed", {{"from", "To Do"}});
        client.capture("issue_opened");
        QVERIFY(deliver(client));
        QCOMPARE(
            m_host->eventNames(),
            QStringList({"Application Installed", "Application Opened", "status_changed", "issue_opened"}));
        const QJsonObject batch = m_host->batches.first();
        QCOMPARE(batch.value("api_key").toString(), QString("phc_test"));
        // The two lifecycle events come first, so index 2 is "status_changed".
        const QJsonObject event = batch.value("batch").toArray().at(2).toObject();
        QCOMPARE(event.value("properties").toObject().value("from").toString(), QString("To Do"));
        QVERIFY(!event.value("properties").toObject().value("distinct_id").toString().isEmpty());
    }

    void optedOutAtLaunchSendsNothingUntilOptIn()
    {
        // Stored before the client is configured, so that it starts opted out. Being set up and
        // being opted out are separate: both hold here.
        m_settings->setValue("analytics.enabled", false);
        AnalyticsClient client(m_settings.get());
        configureAnalytics(client, *m_settings, configuration());
        QVERIFY(client.isSetUp());
        QVERIFY(client.isOptedOut());
        client.capture("status_changed");
        client.flush();
        client.optIn();
        client.capture("card_reordered");
        QVERIFY(deliver(client));
        // Neither the lifecycle events nor the event captured while opted out were kept.
        QCOMPARE(m_host->eventNames(), QStringList({"card_reordered"}));
    }

    void optingOutDropsWhatIsQueued()
    {
        AnalyticsClient client(m_settings.get());
        configureAnalytics(client, *m_settings, configuration());
        // Of the three events, this one is queued when sharing goes off and the second is captured
        // while it is off. Only the third, captured after sharing is on again, may arrive.
        client.capture("issue_created");
        client.setSharingEnabled(false);
        QCOMPARE(m_settings->value("analytics.enabled"), QVariant(false));
        client.capture("issue_deleted");
        client.setSharingEnabled(true);
        client.capture("signed_out");
        QVERIFY(deliver(client));
        QCOMPARE(m_host->eventNames(), QStringList({"signed_out"}));
    }

    void emptyTokenSetsNothingUp()
    {
        AnalyticsClient client(m_settings.get());
        configureAnalytics(client, *m_settings, configuration(QString()));
        QVERIFY(!client.isSetUp());
        client.capture("signed_in");
        client.flush();
        // Without a token not even an install id may be left in the settings.
        QVERIFY(!m_settings->contains("analytics.installId"));

        // Set up later, it sends only what comes after: its first batch is the first the host
        // gets.
        client.setup({"phc_test", m_host->url(), false, false, false});
        client.capture("signed_out");
        QVERIFY(deliver(client));
        QCOMPARE(m_host->eventNames(), QStringList({"signed_out"}));
    }

    void transientFailureKeepsTheBatch()
    {
        AnalyticsClient client(m_settings.get());
        client.setup({"phc_test", m_host->url(), false, false, false});
        // Only the first request is refused; the list is empty after that and the host answers OK.
        m_host->nextStatuses = {QHttpServerResponder::StatusCode::ServiceUnavailable};
        client.capture("comment_added");
        QVERIFY(deliver(client));
        client.capture("field_edited");
        QVERIFY(deliver(client));
        // The first name comes from the refused request. The other two show that the kept event is
        // sent again, ahead of the newer one.
        QCOMPARE(m_host->eventNames(), QStringList({"comment_added", "comment_added", "field_edited"}));
    }

    void fullBatchIsSentWithoutWaiting()
    {
        AnalyticsClient client(m_settings.get());
        client.setup({"phc_test", m_host->url(), false, false, false});
        // With an hour between flushes and no call to flush, only the full batch can explain a
        // delivery within five seconds.
        client.setFlushInterval(std::chrono::hours(1));
        QSignalSpy finished(&client, &AnalyticsClient::batchFinished);
        for (int i = 0; i < AnalyticsClient::batchSize; ++i)
            client.capture("issue_archived");
        QVERIFY(finished.wait(5000));
        QCOMPARE(m_host->eventNames().size(), AnalyticsClient::batchSize);
    }
};

// The client needs an event loop for its network traffic but no windows, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestAnalyticsClient)
#include "tst_analyticsclient.moc"
