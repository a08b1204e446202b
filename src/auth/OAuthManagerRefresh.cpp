// The OAuth manager as the REST client's token provider: the single-flight refresh.
#include "AuthConfigurationError.h"
#include "AuthLogging.h"
#include "ErrorDescription.h"
#include "OAuthError.h"
#include "OAuthManager.h"
#include "SleepWhileAlive.h"
#include "TokenResponse.h"
#include "TokenStore.h"
#include "TokenStoreError.h"
#include "TransportError.h"

#include <QCoroFuture>
#include <QPromise>

namespace quillmere {

namespace {

using namespace std::chrono_literals;

constexpr double kExpiryMargin = 300;
constexpr int kRefreshAttempts = 3;
// The wait after each failed attempt but the last.
constexpr std::chrono::milliseconds kRefreshWaits[kRefreshAttempts - 1] = {1s, 2s};

// The token endpoint's status for a failed attempt, or 0 when it gave none.
qint64 refusalStatus(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const OAuthError &error) {
        return error.kind() == OAuthError::Kind::TokenExchangeFailed ? error.statusCode() : 0;
    } catch (...) {
        return 0;
    }
}

// Only a definite "no" to the refresh token ends the session; an outage, a 5xx or a lost
// answer does not. The identity service answers a spent or revoked refresh token with 403
// invalid_grant (400 from some deployments). A 401 is about the app's client credentials, not
// the user's grant.
bool isDefiniteRejection(const std::exception_ptr &failure)
{
    const qint64 status = refusalStatus(failure);
    return status == 400 || status == 403;
}

bool isTransportFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &) {
        return true;
    } catch (...) {
        return false;
    }
}

// What waiting callers get when a sign-out or the manager's end overtook the refresh.
OAuthError signedOutMeanwhile()
{
    qCInfo(lcAuth, "Dropping a token refresh that a sign-out or closing overtook");
    return OAuthError(OAuthError::Kind::MissingCredentials);
}

} // namespace

QCoro::Task<QString> OAuthManager::currentAccessToken()
{
    const std::optional<QString> token = m_tokenStore->accessToken();
    if (!token)
        throw OAuthError(OAuthError::Kind::MissingCredentials);
    co_return *token;
}

QCoro::Task<> OAuthManager::refreshTokenIfNeeded()
{
    if (!m_tokenStore->isTokenExpired(kExpiryMargin))
        co_return;
    co_await sharedRefresh();
}

QCoro::Task<QString> OAuthManager::renewRejectedToken(QString rejectedToken)
{
    // Another request refused with the same token may have renewed it already.
    if (m_tokenStore->accessToken() == rejectedToken) {
        qCInfo(lcAuth, "Access token refused before its expiry; refreshing");
        co_await sharedRefresh();
    }
    co_return co_await currentAccessToken();
}

QCoro::Task<> OAuthManager::sharedRefresh()
{
    // Every caller that finds a refresh under way waits for that one refresh.
    QFuture<void> task;
    if (m_refreshTask) {
        task = *m_refreshTask;
    } else {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        task = promise->future();
        m_refreshTask = task;
        setRefreshing(true);
        driveRefresh(promise);
    }
    co_await task;
}

QCoro::Task<> OAuthManager::driveRefresh(std::shared_ptr<QPromise<void>> promise)
{
    // The manager's end cuts a wait between attempts short; the refresh then ends without it.
    const QPointer<OAuthManager> self(this);
    std::exception_ptr failure;
    try {
        co_await refreshAccessToken();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        setRefreshing(false);
        m_refreshTask.reset();
    }
    if (failure)
        promise->setException(failure);
    promise->finish();
}

QCoro::Task<> OAuthManager::refreshAccessToken()
{
    const std::optional<QString> refreshToken = m_tokenStore->refreshToken();
    if (!refreshToken)
        throw OAuthError(OAuthError::Kind::MissingCredentials);
    const quint64 generation = m_generation;
    const QPointer<OAuthManager> self(this);
    qCDebug(lcAuth, "Refreshing access token");
    const QJsonObject body {
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
        {QStringLiteral("client_id"), m_credentials.clientId},
        {QStringLiteral("client_secret"), m_credentials.clientSecret},
        {QStringLiteral("refresh_token"), *refreshToken},
    };

    std::exception_ptr lastFailure;
    for (int attempt = 1; attempt <= kRefreshAttempts; ++attempt) {
        std::optional<TokenResponse> tokens;
        try {
            tokens = co_await requestToken(body, m_refreshTimeout);
        } catch (...) {
            lastFailure = std::current_exception();
        }
        if (generation != m_generation)
            throw signedOutMeanwhile();

        if (tokens) {
            try {
                m_tokenStore->saveTokens(tokens->accessToken, tokens->refreshToken, tokens->expiresIn);
            } catch (const TokenStoreError &error) {
                // Not retried: the service has already rotated the refresh token we would send
                // again. The new tokens stay in memory for this run.
                qCCritical(lcAuth, "Token refresh error (attempt %ld): %s", long(attempt),
                           qPrintable(error.userMessage()));
                throw;
            }
            qCInfo(lcAuth, "Access token refreshed successfully (attempt %ld)", long(attempt));
            co_return;
        }

        const QString description = describeError(lastFailure);
        if (refusalStatus(lastFailure) == 401) {
            // Retrying or signing out would not help: the app's registration needs mending.
            qCCritical(lcAuth, "Token refresh refused the client credentials: %s", qPrintable(description));
            throw AuthConfigurationError::clientRejected();
        }
        if (isDefiniteRejection(lastFailure)) {
            qCCritical(lcAuth, "Token refresh rejected by server: %s", qPrintable(description));
            expireSession();
            std::rethrow_exception(lastFailure);
        }
        if (isTransportFailure(lastFailure))
            qCCritical(lcAuth, "Token refresh network error (attempt %ld): %s", long(attempt),
                       qPrintable(description));
        else
            qCCritical(lcAuth, "Token refresh error (attempt %ld): %s", long(attempt),
                       qPrintable(description));

        if (attempt < kRefreshAttempts) {
            co_await sleepWhileAlive(this, m_retryDelay(kRefreshWaits[attempt - 1]));
            if (!self || generation != m_generation)
                throw signedOutMeanwhile();
        }
    }
    qCCritical(lcAuth, "Token refresh failed after %ld attempts (network unavailable?)",
               long(kRefreshAttempts));
    std::rethrow_exception(lastFailure);
}

} // namespace quillmere
