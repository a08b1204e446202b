/*
 * Sends real HTTP requests with a QNetworkAccessManager to a fake server and checks routing,
 * recorded requests, injected faults, broken connections and token checks. Before each test init()
 * puts a new server with one issue route into m_server, so routes, faults and recorded requests do
 * not carry over, while the network manager is shared by the whole run. Simple exchanges go
 * through send(), which turns a reply into a plain Answer. Tests that need the reply itself or
 * settings of their own build the request and wait for its finished signal. One test starts the
 * server as a separate program and reads its address from the output.
 */
#include "FakeJiraServer.h"
#include "FakeJiraSite.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillmere;
using namespace std::chrono_literals;

// Test data columns hold their values as QVariant, so the enum needs a metatype to be a column of
// connectionFaults.
Q_DECLARE_METATYPE(FakeJiraServer::Connection)

namespace {

// The parts of a reply that the tests compare, copied out because the QNetworkReply is released
// when send() ends. A status of 0 means that no HTTP status arrived.
struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray retryAfter;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// URL, method and body are taken by value, so the suspended coroutine owns them even when the
// caller passed temporaries. The manager is only referred to and has to outlive the task.
QCoro::Task<Answer> send(QNetworkAccessManager &nam, QByteArray method, QUrl url, QByteArray body = {})
{
    QNetworkRequest request(url);
    request.setRawHeader("X-Probe", "yes");
    // The coroutine may be resumed from the reply's own finished signal, where deleting the sender
    // at once is not allowed, so the deleter leaves that to the event loop.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        nam.sendCustomRequest(request, method, body), [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();
    // For a failed reply the missing status attribute converts to 0 and the missing header to an
    // empty array, so this line needs no check for errors.
    co_return Answer {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->rawHeader("Retry-After"), reply->error()};
}

} // namespace

class tst_FakeJiraServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A server that never answers fails the call that waits for it rather than the run.
        m_nam.setTransferTimeout(10000);
    }

    void init()
    {
        m_server = std::make_unique<FakeJiraServer>();
        // The capture takes one path segment and the handler echoes it as the key, so the answer
        // itself shows what the server made of the path.
        m_server->route("GET", QStringLiteral("/rest/api/3/issue/([^/]+)"),
                        [](const FakeJiraServer::Request &r) {
                            return FakeJiraServer::Response::json(
                                QJsonObject {{QStringLiteral("key"), r.captures.value(0)}});
                        });
    }

    void routesHandOverDecodedCapturesAndQuery()
    {
        QUrl url = m_server->baseUrl();
        // The %2F stays encoded on the wire, so the key is still one segment. The route's [^/]+
        // can only match it because matching comes before decoding; the handler then gets
        // "../project?x".
        url.setPath(QStringLiteral("/rest/api/3/issue/..%2Fproject%3Fx"), QUrl::TolerantMode);
        // In a query %2B is a plus and a bare + is a space, so a%2Bb+c has to arrive as "a+b c".
        // The repeated name has to keep both of its values, in order.
        url.setQuery(QStringLiteral("jql=a%2Bb+c&expand=names&expand=schema"), QUrl::TolerantMode);
        const Answer answer = QCoro::waitFor(send(m_nam, "GET", url));
        QCOMPARE(answer.status, 200);
        QCOMPARE(QJsonDocument::fromJson(answer.body).object().value("key").toString(),
                 QStringLiteral("../project?x"));

        const auto &requests = m_server->receivedRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].path, QStringLiteral("/rest/api/3/issue/../project?x"));
        QCOMPARE(requests[0].queryValue("jql"), QStringLiteral("a+b c"));
        QCOMPARE(requests[0].queryValues("expand"), (QStringList {"names", "schema"}));
        QCOMPARE(requests[0].header("x-PROBE"), QByteArray("yes"));
    }

    // The path matches the GET route from init(), but the method does not, so this also shows that
    // a route is bound to its method.
    void unmatchedRequestsGetJiraStyleNotFound()
    {
        const Answer answer = QCoro::waitFor(
            send(m_nam, "DELETE", m_server->baseUrl().resolved(QUrl("/rest/api/3/issue/X-1"))));
        QCOMPARE(answer.status, 404);
        const QJsonObject body = QJsonDocument::fromJson(answer.body).object();
        QVERIFY(body.value("errorMessages").isArray());
        QVERIFY(body.value("errors").isObject());
    }

    // The pattern from init() matches this path too, so the 201 can only come from the route added
    // last.
    void laterRoutesWin()
    {
        m_server->route("GET", QStringLiteral("/rest/api/3/issue/X-1"), [](const FakeJiraServer::Request &) {
            return FakeJiraServer::Response::raw("replaced", "text/plain", 201);
        });
        const Answer answer =
            QCoro::waitFor(send(m_nam, "GET", m_server->baseUrl().resolved(QUrl("/rest/api/3/issue/X-1"))));
        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.body, QByteArray("replaced"));
    }

    void faultsApplyToTheNextCallsOnly()
    {
        const QUrl url = m_server->baseUrl().resolved(QUrl("/rest/api/3/issue/X-1"));
        // Faults for the same path are used up in the order they were added: calls one and two get
        // the 429, call three the late and broken body, and call four the route's normal answer.
        // Without a count a fault takes one call.
        m_server->injectFault("GET", QStringLiteral("/rest/api/3/issue/.*"),
                              {.status = 429, .retryAfter = "7"}, 2);
        m_server->injectFault("GET", QStringLiteral("/rest/api/3/issue/.*"),
                              {.delay = 50ms, .malformedBody = true});
        QCOMPARE(QCoro::waitFor(send(m_nam, "GET", url)).retryAfter, QByteArray("7"));
        QCOMPARE(QCoro::waitFor(send(m_nam, "GET", url)).status, 429);
        const Answer spoilt = QCoro::waitFor(send(m_nam, "GET", url));
        QCOMPARE(spoilt.status, 200);
        QVERIFY(QJsonDocument::fromJson(spoilt.body).isNull());
        QCOMPARE(QCoro::waitFor(send(m_nam, "GET", url)).status, 200);
        // Calls that met a fault are recorded as well: two with 429, one spoilt and one normal
        // make 4.
        QCOMPARE(m_server->receivedRequests("GET", QStringLiteral("/rest/api/3/issue/X-1")).size(), 4);

        // Spared calls are answered as usual; the fault takes the ones after them.
        m_server->injectFault("GET", QStringLiteral("/rest/api/3/issue/.*"), {.status = 503, .spared = 1});
        QCOMPARE(QCoro::waitFor(send(m_nam, "GET", url)).status, 200);
        QCOMPARE(QCoro::waitFor(send(m_nam, "GET", url)).status, 503);
        QCOMPARE(QCoro::waitFor(send(m_nam, "GET", url)).status, 200);
    }

    // The first client is gone when its delayed answer comes due. The server has to get past that
    // moment and still answer the second client.
    void aDelayedAnswerSurvivesAClientThatLeft()
    {
        m_server->injectFault("GET", QStringLiteral(".*"), {.delay = 100ms});
        QNetworkReply *reply =
            m_nam.get(QNetworkRequest(m_server->baseUrl().resolved(QUrl("/rest/api/3/issue/X-1"))));
        QSignalSpy received(m_server.get(), &FakeJiraServer::requestReceived);
        // Aborting only after the server has the request ensures that an answer is really pending
        // when the client leaves.
        QVERIFY(received.wait());
        reply->abort();
        reply->deleteLater();
        // Held longer than the first, this one is answered after the first's time has come.
        m_server->injectFault("GET", QStringLiteral(".*"), {.delay = 200ms});
        const Answer answer =
            QCoro::waitFor(send(m_nam, "GET", m_server->baseUrl().resolved(QUrl("/rest/api/3/issue/X-2"))));
        QCOMPARE(answer.status, 200);
    }

    // A connection fault ends the exchange without an answer; the route acts only when told to.
    void connectionFaults_data()
    {
        QTest::addColumn<FakeJiraServer::Connection>("connection");
        QTest::addColumn<bool>("acts");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::newRow("act, then drop")
            << FakeJiraServer::Connection::ActThenDrop << true << QNetworkReply::RemoteHostClosedError;
        QTest::newRow("drop before acting")
            << FakeJiraServer::Connection::DropBeforeActing << false << QNetworkReply::RemoteHostClosedError;
        // Nothing ends this exchange from the server's side, so the client's transfer timeout
        // does, which Qt reports as a cancelled operation.
        QTest::newRow("hang") << FakeJiraServer::Connection::Hang << false
                              << QNetworkReply::OperationCanceledError;
    }

    void connectionFaults()
    {
        QFETCH(FakeJiraServer::Connection, connection);
        QFETCH(bool, acts);
        QFETCH(QNetworkReply::NetworkError, error);
        int handled = 0;
        m_server->route("GET", QStringLiteral("/count"), [&handled](const FakeJiraServer::Request &) {
            ++handled;
            return FakeJiraServer::Response::empty();
        });
        // Qt sends a dropped GET again by itself: every send meets the fault.
        m_server->injectFault("GET", QStringLiteral("/count"), {.connection = connection}, 10);
        QNetworkRequest request(m_server->baseUrl().resolved(QUrl("/count")));
        // Replaces the 10 seconds from initTestCase() for this request, so that the "hang" row
        // ends soon.
        request.setTransferTimeout(300);
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
            m_nam.get(request), [](QNetworkReply *r) { r->deleteLater(); });
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));

        QCOMPARE(reply->error(), error);
        // No status line came at all, so the attribute is absent rather than set to some code.
        QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        const qsizetype received = m_server->receivedRequests("GET", QStringLiteral("/count")).size();
        QVERIFY(received >= 1);
        // The number of sends is up to Qt, so the handler's count is compared with the requests
        // recorded and not with a fixed 1.
        QCOMPARE(handled, acts ? received : 0);
    }

    void theProgramsLatencyAndFaultsBothApply_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("matched by the fault") << QStringLiteral("/ex/jira/%1/rest/api/3/myself") << 503;
        QTest::newRow("not matched") << QStringLiteral("/ex/jira/%1/rest/agile/1.0/board") << 200;
    }

    // The demo's server given a latency and a fault: the call the fault matches is late and
    // spoiled, any other only late.
    void theProgramsLatencyAndFaultsBothApply()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        const auto latency = 400ms;
        QProcess program;
        // Standard error goes straight to the test's own output, while standard output stays
        // readable for the address line below.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(QUILLMERE_FAKEJIRA_PROGRAM),
                      {QStringLiteral("--latency"), QString::number(latency.count()),
                       QStringLiteral("--grant-token"), QStringLiteral("probe"), QStringLiteral("--fault"),
                       QStringLiteral("GET /ex/jira/[^/]+/rest/api/3/myself 503")});
        QUrl baseUrl;
        // Output may arrive in pieces, so only whole lines are parsed. The loop ends with the
        // address found, or when 10 seconds bring nothing or the program exits, which leaves
        // baseUrl empty.
        while (baseUrl.isEmpty() && program.waitForReadyRead(10000)) {
            while (program.canReadLine()) {
                const QByteArray line = program.readLine().trimmed();
                if (line.startsWith("QUILLMERE_API_URL="))
                    baseUrl = QUrl(QString::fromUtf8(line.mid(line.indexOf('=') + 1)));
            }
        }
        QVERIFY2(baseUrl.isValid(), "the program did not serve");

        // The program serves the sample site too.
        const FakeJiraSite sample(*m_server);
        // The sample site on the test's own server only supplies the cloud ID for %1; the request
        // goes to the program.
        QNetworkRequest request(baseUrl.resolved(QUrl(path.arg(sample.cloudId()))));
        request.setRawHeader("Authorization", "Bearer probe");
        QElapsedTimer answered;
        answered.start();
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
            m_nam.get(request), [](QNetworkReply *r) { r->deleteLater(); });
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        // Only a lower bound is checked, as a busy machine may take longer. It holds for the 503
        // row too, so a fault must not cut the latency short.
        QVERIFY2(answered.elapsed() >= latency.count(),
                 qPrintable(QStringLiteral("answered after %1 ms").arg(answered.elapsed())));
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    }

    // The gateway takes only a token the identity service issued, and only while it is valid.
    void restRoutesCheckTheBearerToken_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        QTest::newRow("granted") << QByteArray("Bearer granted") << 200;
        QTest::newRow("none") << QByteArray() << 401;
        QTest::newRow("not a bearer") << QByteArray("Basic Z3JhbnRlZA==") << 401;
        QTest::newRow("unknown") << QByteArray("Bearer forged") << 401;
        QTest::newRow("expired") << QByteArray("Bearer expired") << 401;
        QTest::newRow("revoked") << QByteArray("Bearer revoked") << 401;
    }

    void restRoutesCheckTheBearerToken()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        FakeJiraSite site(*m_server);
        m_server->grantAccessToken(QStringLiteral("granted"));
        // Granted with an end one second in the past, so it is known to the server but no longer
        // valid.
        m_server->grantAccessToken(QStringLiteral("expired"), QDateTime::currentDateTimeUtc().addSecs(-1));
        m_server->grantAccessToken(QStringLiteral("revoked"));
        m_server->revokeAccessToken(QStringLiteral("revoked"));

        for (const QString &path : {QStringLiteral("/ex/jira/%1/rest/api/3/myself"),
                                    QStringLiteral("/ex/jira/%1/rest/agile/1.0/board"),
                                    QStringLiteral("/ex/jira/%1/rest/api/3/attachment/content/10200")}) {
            QNetworkRequest request(m_server->baseUrl().resolved(QUrl(path.arg(site.cloudId()))));
            // Without this Qt would follow the attachment's redirect and the test would see the
            // status of its target instead of the 303.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::ManualRedirectPolicy);
            // The "none" row has to send no Authorization header at all, not an empty one.
            if (!authorization.isEmpty())
                request.setRawHeader("Authorization", authorization);
            std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
                m_nam.get(request), [](QNetworkReply *r) { r->deleteLater(); });
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            QVERIFY(finished.wait(10000));
            // With a valid token the attachment route answers by redirect, so 200 becomes 303
            // there. Refused tokens give 401 on all three paths.
            const int expected = status == 200 && path.contains(QLatin1String("attachment")) ? 303 : status;
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), expected);
        }
    }

private:
    QNetworkAccessManager m_nam;
    std::unique_ptr<FakeJiraServer> m_server;
};

QTEST_GUILESS_MAIN(tst_FakeJiraServer)
#include "tst_FakeJiraServer.moc"
