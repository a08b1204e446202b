#include "FakeJiraServer.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillmere;
using namespace std::chrono_literals;

namespace {

struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray retryAfter;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

QCoro::Task<Answer> send(QNetworkAccessManager &nam, QByteArray method, QUrl url, QByteArray body = {})
{
    QNetworkRequest request(url);
    request.setRawHeader("X-Probe", "yes");
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        nam.sendCustomRequest(request, method, body), [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();
    co_return Answer {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->rawHeader("Retry-After"), reply->error()};
}

} // namespace

class tst_FakeJiraServer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_server = std::make_unique<FakeJiraServer>();
        m_server->route("GET", QStringLiteral("/rest/api/3/issue/([^/]+)"),
                        [](const FakeJiraServer::Request &r) {
                            return FakeJiraServer::Response::json(
                                QJsonObject {{QStringLiteral("key"), r.captures.value(0)}});
                        });
    }

    void routesHandOverDecodedCapturesAndQuery()
    {
        QUrl url = m_server->baseUrl();
        url.setPath(QStringLiteral("/rest/api/3/issue/..%2Fproject%3Fx"), QUrl::TolerantMode);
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

    void unmatchedRequestsGetJiraStyleNotFound()
    {
        const Answer answer = QCoro::waitFor(
            send(m_nam, "DELETE", m_server->baseUrl().resolved(QUrl("/rest/api/3/issue/X-1"))));
        QCOMPARE(answer.status, 404);
        const QJsonObject body = QJsonDocument::fromJson(answer.body).object();
        QVERIFY(body.value("errorMessages").isArray());
        QVERIFY(body.value("errors").isObject());
    }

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
        QCOMPARE(m_server->receivedRequests("GET", QStringLiteral("/rest/api/3/issue/X-1")).size(), 4);
    }

    void aDelayedAnswerSurvivesAClientThatLeft()
    {
        m_server->injectFault("GET", QStringLiteral(".*"), {.delay = 100ms});
        QNetworkReply *reply =
            m_nam.get(QNetworkRequest(m_server->baseUrl().resolved(QUrl("/rest/api/3/issue/X-1"))));
        QSignalSpy received(m_server.get(), &FakeJiraServer::requestReceived);
        QVERIFY(received.wait());
        reply->abort();
        reply->deleteLater();
        QTest::qWait(150);
        const Answer answer =
            QCoro::waitFor(send(m_nam, "GET", m_server->baseUrl().resolved(QUrl("/rest/api/3/issue/X-2"))));
        QCOMPARE(answer.status, 200);
    }

private:
    QNetworkAccessManager m_nam;
    std::unique_ptr<FakeJiraServer> m_server;
};

QTEST_GUILESS_MAIN(tst_FakeJiraServer)
#include "tst_FakeJiraServer.moc"
