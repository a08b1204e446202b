#pragma once

#include "CloudSiteManager.h"
#include "FakeIdentityService.h"
#include "FakeJiraServer.h"
#include "OAuthManager.h"
#include "TokenStore.h"
#include "UsageEventSink.h"

// By path: the board and application tests include this header without the support target.
#include "../support/TaskOutcome.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

namespace quillmere {

using test::capture;
using test::Outcome;

// The board and application tests that borrow these fixtures wait under this name too.
template<typename T>
Outcome<T> runToEnd(QCoro::Task<T> task)
{
    return test::run(std::move(task));
}

struct RecordingSink : UsageEventSink
{
    QStringList events;
    void capture(const QString &event, const QVariantMap &) override { events.append(event); }
};

// The whole sign-in against the fake identity service: a fresh token directory, a browser
// that only remembers what it was asked to open, and refresh waits that are recorded, not slept.
struct AuthFixture
{
    FakeJiraServer server;
    FakeIdentityService identity {server};
    QTemporaryDir directory;
    double now = 1800000000.0;
    TokenStore store {directory.path(), [this] { return now; }};
    AuthEndpoints endpoints {server.baseUrl(), server.baseUrl()};
    CloudSiteManager sites {endpoints.accessibleResourcesUrl()};
    std::unique_ptr<OAuthManager> manager;
    RecordingSink usage;
    QList<QUrl> openedUrls;
    QList<std::chrono::milliseconds> waits;
    QNetworkAccessManager browser;

    explicit AuthFixture(OAuthManager::Credentials credentials = {FakeIdentityService::kClientId,
                                                                  FakeIdentityService::kClientSecret})
    {
        // One site unless a test lists others, so that a sign-in ends signed in.
        identity.setSites({QJsonObject {{"id", "cloud-1"},
                                        {"url", "https://site-1.example.test"},
                                        {"name", "site-1"},
                                        {"scopes", QJsonArray {"read:jira-work"}}}});
        createManager(std::move(credentials));
    }

    void createManager(OAuthManager::Credentials credentials = {FakeIdentityService::kClientId,
                                                                FakeIdentityService::kClientSecret})
    {
        manager = std::make_unique<OAuthManager>(&store, &sites, std::move(credentials), endpoints);
        manager->setUsageEventSink(&usage);
        manager->setUrlOpener([this](const QUrl &url) {
            openedUrls.append(url);
            return true;
        });
        manager->setRetryDelay([this](std::chrono::milliseconds delay) {
            waits.append(delay);
            return std::chrono::milliseconds::zero();
        });
    }

    AuthState::Kind kind() const { return manager->authState().kind(); }

    // Plays the browser: loads the authorization page and returns where it redirects to.
    QUrl consent(const QUrl &authorizationUrl)
    {
        QNetworkRequest request(authorizationUrl);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(browser.get(request));
        QCoro::waitFor(qCoro(reply.get()).waitForFinished());
        return QUrl::fromEncoded(reply->rawHeader("Location"));
    }

    // Starts a sign-in and hands the identity service's redirect to the manager.
    void signIn()
    {
        manager->startLogin();
        manager->handleCallbackURL(consent(openedUrls.last()));
    }

    // Stored tokens the fake identity service will refresh, as after an earlier sign-in.
    void storeRefreshableTokens(qint64 expiresIn)
    {
        store.saveTokens(QStringLiteral("old-access"), identity.grantRefreshToken(), expiresIn);
        store.saveScopeHash(OAuthManager::scopeString());
        store.saveSite(QStringLiteral("cloud-1"), QStringLiteral("https://a.example.test"));
    }

    int tokenRequests() const
    {
        return server.receivedRequests("POST", FakeIdentityService::kTokenPath).size();
    }
};

} // namespace quillmere
