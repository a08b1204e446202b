/*
 * Wires a detail view model to a real client and services that talk to the fake site, and gives
 * tests the means to steer and observe it. The constructor grants a fixed token, gives the client
 * the same one and routes the model's callbacks into lists. Tests then inject delays or failures,
 * load an issue, and read what the server received or what the lists hold.
 */
#include "DetailTestSupport.h"

#include "TestBounds.h"

#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

namespace quillmere::testing {

namespace {

// Hands out one token that never needs a refresh. It must equal the token the fixture grants to
// the server.
class StaticTokenProvider : public TokenProvider
{
public:
    QCoro::Task<> refreshTokenIfNeeded() override { co_return; }
    QCoro::Task<QString> currentAccessToken() override { co_return QStringLiteral("detail-test-token"); }
};

} // namespace

QStringList RecordingSink::names() const
{
    QStringList names;
    for (const auto &event : events)
        names.append(event.first);
    return names;
}

DetailFixture::DetailFixture()
    : site(server)
    , client(server.baseUrl())
    , model({issueService, commentService, userService, attachmentService, projectService, unsettledChanges})
{
    server.grantAccessToken(QStringLiteral("detail-test-token"));
    client.configure(site.cloudId(), std::make_shared<StaticTokenProvider>());
    // Waits the client makes through its sleeper end at once, so they cost a test no time.
    client.setSleeper([](Seconds, CancellationToken) -> QCoro::Task<> { co_return; });
    model.setUsageEventSink(&usage);
    // These callbacks hold the fixture's address, so it must stay where it was built while the
    // model can call them.
    model.onIssueUpdated = [this](const JiraIssue &issue) { updatedIssues.append(issue); };
    model.onIssueRemoved = [this](const QString &key) { removedKeys.append(key); };
    model.onIssueGone = [this](const QString &key) { goneKeys.append(key); };
}

QList<QJsonObject> DetailFixture::sentFieldUpdates(const QString &issueKey) const
{
    QList<QJsonObject> updates;
    // A PUT without fields adds an empty object, so the list has one entry per request, in the
    // server's order.
    for (const FakeJiraServer::Request &request :
         server.receivedRequests("PUT", platform("issue/" + issueKey)))
        updates.append(request.json().toObject().value(QLatin1String("fields")).toObject());
    return updates;
}

qsizetype DetailFixture::requestCount(const QByteArray &method, const QString &pathPattern) const
{
    return server.receivedRequests(method, pathPattern).size();
}

// Sets only the delay, so the answer itself stays as usual, for the given number of calls.
void DetailFixture::delay(const QByteArray &method, const QString &pathPattern, std::chrono::milliseconds by,
                          int calls)
{
    FakeJiraServer::Fault fault;
    fault.delay = by;
    server.injectFault(method, pathPattern, fault, calls);
}

void DetailFixture::fail(const QByteArray &method, const QString &pathPattern, int status, int calls)
{
    FakeJiraServer::Fault fault;
    fault.status = status;
    server.injectFault(method, pathPattern, fault, calls);
}

void DetailFixture::show(const QString &issueKey)
{
    test::run(model.load(issueKey));
}

std::unique_ptr<QObject> makeLightboxOpener(QQmlEngine &engine)
{
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Quillmere.IssueDetail\nQtObject {\n"
        "    function open(attachment, client) { AttachmentLightboxes.open(attachment, client) }\n"
        "    function current() { return AttachmentLightboxes.videoLightbox }\n}",
        QUrl());
    std::unique_ptr<QObject> opener(component.create());
    // Errors in the QML are logged and the caller gets null, so it must check the result.
    if (!opener)
        qWarning() << component.errorString();
    return opener;
}

bool waitUntil(const std::function<bool()> &done)
{
    // Events are processed while waiting, so replies can arrive; false means that time ran out.
    return QTest::qWaitFor(done, testBound(30000));
}

} // namespace quillmere::testing
