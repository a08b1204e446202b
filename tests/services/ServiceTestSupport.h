#pragma once

#include "FakeJiraServer.h"
#include "FakeJiraSite.h"
#include "JiraAPIClient.h"
#include "JiraIssue.h"
#include "TaskOutcome.h"
#include "TokenProvider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillmere::test {

class StaticTokenProvider : public TokenProvider
{
public:
    static inline const QString token = QStringLiteral("service-test-token");

    QCoro::Task<> refreshTokenIfNeeded() override { co_return; }
    QCoro::Task<QString> currentAccessToken() override { co_return QString(token); }
};

// The sample site behind the fake Jira Cloud, and a client signed in to it whose retry waits
// are recorded instead of slept.
struct SiteFixture
{
    FakeJiraServer server;
    FakeJiraSite site;
    JiraAPIClient client;
    QList<double> retryWaits;

    explicit SiteFixture(const QString &siteDirectory = QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR));

    QList<FakeJiraServer::Request> platformRequests(const QByteArray &method,
                                                    const QString &pathPattern) const
    {
        return server.receivedRequests(method, site.platformPattern(pathPattern));
    }
    QList<FakeJiraServer::Request> agileRequests(const QByteArray &method, const QString &pathPattern) const
    {
        return server.receivedRequests(method, site.agilePattern(pathPattern));
    }
    // Answers a platform or agile route with `response` from now on.
    void answerPlatform(const QByteArray &method, const QString &pathPattern, FakeJiraServer::Handler handler)
    {
        server.route(method, site.platformPattern(pathPattern), std::move(handler));
    }
    void answerAgile(const QByteArray &method, const QString &pathPattern, FakeJiraServer::Handler handler)
    {
        server.route(method, site.agilePattern(pathPattern), std::move(handler));
    }
    void failPlatform(const QByteArray &method, const QString &pathPattern, int status, int calls = 1)
    {
        server.injectFault(method, site.platformPattern(pathPattern), {.status = status}, calls);
    }
    void failAgile(const QByteArray &method, const QString &pathPattern, int status, int calls = 1)
    {
        server.injectFault(method, site.agilePattern(pathPattern), {.status = status}, calls);
    }
};

// Collects the lines written to the categories whose names start with `prefix`, debug lines too.
class LogCapture
{
public:
    explicit LogCapture(const QString &prefix);
    ~LogCapture();

    const QString &prefix() const { return m_prefix; }

    // "info: Fetched 0 projects", "critical: …", one entry per line.
    QStringList lines;

private:
    QString m_prefix;
};

// A minimal issue as Jira sends it: key "T-<number>", id "<number>", and a status when given.
QJsonObject issueJson(int number, const std::optional<QString> &statusId = QStringLiteral("10000"));
JiraIssue makeIssue(int number, const std::optional<QString> &statusId = QStringLiteral("10000"));

// One answer of a scripted offset-paged route: `count` items numbered from the offset asked for
// (from 0 for a server that ignores the offset), and the total it claims, if any.
struct PageScript
{
    int count;
    std::optional<int> total;
    bool ignoresOffset = false;
    int shift = 0; // the items start this many before the offset, as after a deletion meanwhile
};

// Answers the n-th request with the n-th page of the script (an empty one past its end), the
// items made by `item` from their numbers and listed under `itemsKey`.
FakeJiraServer::Handler scriptedPages(const QList<PageScript> &pages, const QString &itemsKey,
                                      const std::function<QJsonObject(int number)> &item);

// The value of one query item in each request ("-" where it is missing).
QStringList queryValues(const QList<FakeJiraServer::Request> &requests, const QString &name);

// The keys of the issues, in order.
template<typename Issues>
QStringList keysOf(const Issues &issues)
{
    QStringList keys;
    for (const auto &issue : issues)
        keys.append(issue.key);
    return keys;
}

} // namespace quillmere::test
