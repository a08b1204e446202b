#pragma once

#include "AuthEndpoints.h"
#include "AuthState.h"
#include "CloudSite.h"
#include "TokenProvider.h"
#include "WebAuthenticationSession.h"

#include <QFuture>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QPromise>
#include <QSettings>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillmere {

class CloudSiteManager;
class TokenStore;
class UsageEventSink;
struct TokenResponse;

// Signs the user in (OAuth 2.0 authorization code with PKCE in the user's browser), keeps the
// access token fresh for the REST client, and signs out. Lives on the main thread; its
// progress is `authState`, which the login and site screens follow.
class OAuthManager : public QObject, public TokenProvider
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the one OAuth manager")
    Q_PROPERTY(quillmere::AuthState authState READ authState NOTIFY authStateChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)

public:
    // The app's registration at the identity service: settings, never code.
    struct Credentials
    {
        QString clientId;
        QString clientSecret;
        QString callbackURL = QStringLiteral("quillmere://callback");

        // QUILLMERE_CLIENT_ID / QUILLMERE_CLIENT_SECRET, else the settings "oauth.clientId" /
        // "oauth.clientSecret", else the placeholder "YOUR_CLIENT_ID" (sign-in then refuses).
        static Credentials fromSettings(const QSettings &settings, const QProcessEnvironment &environment);
    };

    // How long the refresh waits between attempts, given the wait it would take; tests shorten
    // it so that nothing really sleeps. The manager's end cuts any wait short.
    using RetryDelay = std::function<std::chrono::milliseconds(std::chrono::milliseconds)>;

    OAuthManager(TokenStore *tokenStore, CloudSiteManager *siteManager, Credentials credentials,
                 AuthEndpoints endpoints, QObject *parent = nullptr);
    ~OAuthManager() override;

    void setUsageEventSink(UsageEventSink *sink) { m_usageEvents = sink; }
    void setUrlOpener(WebAuthenticationSession::UrlOpener opener) { m_urlOpener = std::move(opener); }
    void setRetryDelay(RetryDelay delay) { m_retryDelay = std::move(delay); }
    // The longest silence of one refresh attempt: well under a minute, so that three attempts
    // of a stalled token endpoint still end soon.
    static constexpr std::chrono::milliseconds defaultRefreshTimeout {10000};
    void setRefreshTimeout(std::chrono::milliseconds timeout) { m_refreshTimeout = timeout; }

    AuthState authState() const { return m_authState; }
    bool isRefreshing() const { return m_isRefreshing; }
    TokenStore *tokenStore() const { return m_tokenStore; }

    // The twelve requested scopes, joined by single spaces.
    static QString scopeString();
    // PKCE (RFC 7636, S256): 32 random bytes and the SHA-256 of the verifier, base64url.
    static QString generateCodeVerifier();
    static QString codeChallenge(const QString &verifier);

    // Opens the authorization page in the browser and waits for the callback.
    Q_INVOKABLE void startLogin();
    // The user's Cancel while a sign-in is under way.
    Q_INVOKABLE void cancelLogin();
    // Where the desktop's "quillmere://callback?…" URL arrives. A callback that belongs to no
    // pending sign-in (no session, another state) is ignored.
    Q_INVOKABLE void handleCallbackURL(const QUrl &url);
    Q_INVOKABLE void selectSite(const quillmere::CloudSite &site);
    Q_INVOKABLE void logout();

    QCoro::Task<> refreshTokenIfNeeded() override;
    QCoro::Task<QString> currentAccessToken() override;
    // Refreshes once for any number of requests the service refused with the same token.
    QCoro::Task<QString> renewRejectedToken(QString rejectedToken) override;

signals:
    // Sent before authStateChanged, so whoever keeps the REST client in step with the session
    // has done so before any view sees the new state.
    void authStateTransition(const quillmere::AuthState &from, const quillmere::AuthState &to);
    void authStateChanged();
    void isRefreshingChanged();
    // The identity service refused to renew the session, which has therefore ended.
    void sessionExpired();

private:
    void setAuthState(const AuthState &state);
    void setRefreshing(bool refreshing);
    void recordUsageEvent(const QString &event);
    QUrl authorizationUrl(const QString &challenge, const QString &state) const;
    void discardPendingSignIn();
    // Signs out because the service refused the session, and says so.
    void expireSession();

    void handleAuthCallback(const QUrl &url, WebAuthenticationSession::Error error);
    void userCancelled();
    void cancelExchange();
    QCoro::Task<> exchangeCode(QString code, QString verifier);
    QCoro::Task<TokenResponse> requestToken(QJsonObject body, std::chrono::milliseconds timeout);

    // Joins the refresh under way, or starts one.
    QCoro::Task<> sharedRefresh();
    QCoro::Task<> driveRefresh(std::shared_ptr<QPromise<void>> promise);
    QCoro::Task<> refreshAccessToken();

    AuthState m_authState;
    TokenStore *m_tokenStore;
    CloudSiteManager *m_siteManager;
    Credentials m_credentials;
    AuthEndpoints m_endpoints;
    QNetworkAccessManager m_network;
    std::optional<QString> m_codeVerifier;
    QPointer<WebAuthenticationSession> m_authSession;
    bool m_isRefreshing = false;
    std::optional<QFuture<void>> m_refreshTask;

    // Bumped by every sign-in start, cancel and sign-out, and by the manager's end: work begun
    // under an older value finishes without writing anything.
    quint64 m_generation = 0;

    UsageEventSink *m_usageEvents = nullptr;
    WebAuthenticationSession::UrlOpener m_urlOpener;
    RetryDelay m_retryDelay;
    std::chrono::milliseconds m_refreshTimeout = defaultRefreshTimeout;
};

} // namespace quillmere
