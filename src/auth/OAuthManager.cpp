/*
 * Runs the OAuth authorization-code sign-in with PKCE and owns the resulting sign-in state.
 * startLogin() opens the browser, handleAuthCallback() takes the code from the returned URL, and
 * exchangeCode() trades it for tokens, stores them and looks up the sites; selectSite() completes
 * the sign-in. Because the later steps are asynchronous, m_generation ties them together:
 * starting, cancelling, logging out and destruction each raise it, and a resumed step that finds
 * another number than it started with stops without touching state or store.
 */
#include "OAuthManager.h"

#include "AuthHttp.h"
#include "AuthLogging.h"
#include "CloudSiteManager.h"
#include "ErrorDescription.h"
#include "OAuthError.h"
#include "TokenResponse.h"
#include "TokenStore.h"
#include "UsageEventSink.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QUrlQuery>
#include <QUuid>

namespace quillmere {

namespace {

// Marks a client id that was never configured; startLogin() refuses to run with it.
const QString kPlaceholderClientId = QStringLiteral("YOUR_CLIENT_ID");
// The user is watching the sign-in: the identity service's own pace is accepted.
constexpr std::chrono::milliseconds kExchangeTimeout {60000};

// The URL-safe alphabet without padding, as PKCE requires: 32 bytes become 43 characters.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The body of a failed token answer, when it is text at all.
std::optional<QString> utf8Text(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The explicit QString matters: the decoder returns a lazy object, and with auto hasError()
    // would be asked before anything was decoded.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

OAuthManager::Credentials OAuthManager::Credentials::fromSettings(const QSettings &settings,
                                                                  const QProcessEnvironment &environment)
{
    const auto setting = [&](const QString &variable, const QString &key) {
        const QString value = environment.value(variable);
        // The environment wins over the settings file, but a variable set to nothing does not hide
        // the setting.
        return value.isEmpty() ? settings.value(key).toString() : value;
    };
    Credentials credentials;
    credentials.clientId = setting(QStringLiteral("QUILLMERE_CLIENT_ID"), QStringLiteral("oauth.clientId"));
    credentials.clientSecret =
        setting(QStringLiteral("QUILLMERE_CLIENT_SECRET"), QStringLiteral("oauth.clientSecret"));
    // Only the id gets a placeholder; a missing secret stays empty.
    if (credentials.clientId.isEmpty())
        credentials.clientId = kPlaceholderClientId;
    return credentials;
}

OAuthManager::OAuthManager(TokenStore *tokenStore, CloudSiteManager *siteManager, Credentials credentials,
                           AuthEndpoints endpoints, QObject *parent)
    : QObject(parent)
    , m_tokenStore(tokenStore)
    , m_siteManager(siteManager)
    , m_credentials(std::move(credentials))
    , m_endpoints(std::move(endpoints))
    , m_urlOpener(WebAuthenticationSession::openInDefaultBrowser)
    , m_retryDelay([](std::chrono::milliseconds delay) { return delay; })
{
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    // Runs before the load below, so that whatever the scope check does to the store is already
    // visible there.
    m_tokenStore->validateScopes(scopeString());
    const TokenStore::AuthData stored = m_tokenStore->loadAuthData();
    // All three are needed. Tokens are stored before a site is chosen, so an app closed at the
    // site list has tokens but no cloud id and starts logged out. The state is set directly
    // because nobody can be connected to the signals yet.
    if (stored.accessToken && stored.refreshToken && stored.cloudId)
        m_authState = AuthState::authenticated();
}

OAuthManager::~OAuthManager()
{
    // Ends the requests still waiting on the identity service while all they read is alive: a
    // reply deleted with the network manager would never resume its waiter. Resumed, each
    // finds the generation moved on and stops.
    ++m_generation;
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly))
        reply->abort();
}

QString OAuthManager::scopeString()
{
    // The same string goes into the authorization URL, the saved scope hash and the check at
    // start, so reordering the entries changes it just as adding one does.
    static const QString scopes =
        QStringList {
            QStringLiteral("read:jira-work"),
            QStringLiteral("write:jira-work"),
            QStringLiteral("read:jira-user"),
            QStringLiteral("read:issue-details:jira"),
            QStringLiteral("read:project:jira"),
            QStringLiteral("read:jql:jira"),
            QStringLiteral("read:board-scope.admin:jira-software"),
            QStringLiteral("read:board-scope:jira-software"),
            QStringLiteral("read:issue:jira-software"),
            QStringLiteral("read:sprint:jira-software"),
            QStringLiteral("write:issue:jira-software"),
            QStringLiteral("offline_access"),
        }
            .join(u' ');
    return scopes;
}

QString OAuthManager::generateCodeVerifier()
{
    QByteArray bytes(32, '\0');
    // Fills the 32 bytes as eight 32-bit words from the system's secure generator. The byte count
    // must stay a multiple of four, or the last bytes would remain zero.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return base64Url(bytes);
}

QString OAuthManager::codeChallenge(const QString &verifier)
{
    // The hash covers the verifier's text, not the random bytes behind it, because the text is
    // what the token request sends for comparison.
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

// Every state change after construction goes through here, so that the signals match the stored
// state.
void OAuthManager::setAuthState(const AuthState &state)
{
    if (m_authState == state) {
        // Equal states may still differ in details such as site names, so the newer one is kept,
        // without a signal.
        m_authState = state;
        return;
    }
    // The new state is in place before either signal, so a slot that reads it back sees the new
    // value.
    const AuthState previous = std::exchange(m_authState, state);
    emit authStateTransition(previous, state);
    emit authStateChanged();
}

void OAuthManager::setRefreshing(bool refreshing)
{
    if (m_isRefreshing == refreshing)
        return;
    m_isRefreshing = refreshing;
    emit isRefreshingChanged();
}

void OAuthManager::recordUsageEvent(const QString &event)
{
    // The sink is optional; without one the event is dropped.
    if (m_usageEvents)
        m_usageEvents->capture(event);
}

QUrl OAuthManager::authorizationUrl(const QString &challenge, const QString &state) const
{
    const QList<QPair<QString, QString>> items {
        {QStringLiteral("audience"), m_endpoints.audience()},
        {QStringLiteral("client_id"), m_credentials.clientId},
        {QStringLiteral("scope"), scopeString()},
        {QStringLiteral("redirect_uri"), m_credentials.callbackURL},
        {QStringLiteral("state"), state},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("prompt"), QStringLiteral("consent")},
        {QStringLiteral("code_challenge"), challenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
    };
    // Encoded by hand: QUrlQuery would leave "+" alone, which the service reads as a space.
    QStringList encoded;
    // Names are plain literals and need no encoding. In the values, "read:jira-work
    // offline_access" becomes "read%3Ajira-work%20offline_access".
    for (const auto &[name, value] : items)
        encoded.append(name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    QUrl url = m_endpoints.authorizeUrl();
    url.setQuery(encoded.join(u'&'));
    return url;
}

// Drops the verifier and the browser session of an unfinished sign-in, and is harmless when there
// is none.
void OAuthManager::discardPendingSignIn()
{
    m_codeVerifier.reset();
    if (m_authSession) {
        // Disconnected first so that the old session cannot report into a sign-in started after
        // it. Deletion is deferred because this may run from a slot the session itself triggered.
        m_authSession->disconnect(this);
        m_authSession->deleteLater();
        m_authSession.clear();
    }
}

void OAuthManager::startLogin()
{
    if (m_credentials.clientId == kPlaceholderClientId) {
        setAuthState(AuthState::error(QStringLiteral("OAuth credentials not configured")));
        qCCritical(lcAuth, "OAuth credentials not configured");
        return;
    }
    // Makes an exchange still running for an earlier attempt stop when it resumes.
    ++m_generation;
    // Must come before the new verifier is made, because it resets m_codeVerifier.
    discardPendingSignIn();
    setAuthState(AuthState::authenticating());

    m_codeVerifier = generateCodeVerifier();
    const QUrl url =
        authorizationUrl(codeChallenge(*m_codeVerifier), QUuid::createUuid().toString(QUuid::WithoutBraces));
    qCInfo(lcAuth, "Starting OAuth flow");

    m_authSession =
        new WebAuthenticationSession(url, QUrl(m_credentials.callbackURL).scheme(), m_urlOpener, this);
    // Connected before start() so that a result reported while the browser is being opened is not
    // missed.
    connect(m_authSession, &WebAuthenticationSession::finished, this, &OAuthManager::handleAuthCallback);
    m_authSession->start();
}

// Cancelling takes one of two ways: while the browser is still awaited the session is cancelled,
// and after that the token exchange is abandoned. In any state but Authenticating it does nothing.
void OAuthManager::cancelLogin()
{
    if (m_authState.kind() != AuthState::Kind::Authenticating)
        return;
    ++m_generation;
    if (m_authSession && m_authSession->isWaiting())
        m_authSession->cancel(); // reports back through handleAuthCallback
    else
        cancelExchange();
}

void OAuthManager::cancelExchange()
{
    // The exchange may already have stored this sign-in's tokens while it looks up the sites.
    m_tokenStore->clearAll();
    userCancelled();
}

void OAuthManager::handleCallbackURL(const QUrl &url)
{
    // A stray or late callback only leaves a warning; the sign-in state stays as it is.
    if (!m_authSession || !m_authSession->complete(url))
        qCWarning(lcAuth, "Ignoring a callback that belongs to no pending sign-in");
}

// Returns to LoggedOut rather than Error, so the login screen has no message to show for a
// deliberate cancel.
void OAuthManager::userCancelled()
{
    m_codeVerifier.reset();
    setAuthState(AuthState::loggedOut());
    qCInfo(lcAuth, "User cancelled authentication");
}

void OAuthManager::handleAuthCallback(const QUrl &url, WebAuthenticationSession::Error error)
{
    switch (error) {
    case WebAuthenticationSession::Error::Cancelled:
        userCancelled();
        return;
    case WebAuthenticationSession::Error::BrowserUnavailable: {
        const QString description = WebAuthenticationSession::errorDescription(error);
        setAuthState(AuthState::error(description));
        qCCritical(lcAuth, "Auth session error: %s", qPrintable(description));
        return;
    }
    case WebAuthenticationSession::Error::None:
        break;
    }

    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    const auto code = std::find_if(items.cbegin(), items.cend(),
                                   [](const auto &item) { return item.first == QLatin1String("code"); });
    // A refusal on the consent page comes back without a code, for example with only
    // error=access_denied, and ends here.
    if (code == items.cend() || code->second.isNull()) {
        setAuthState(AuthState::error(OAuthError(OAuthError::Kind::NoAuthorizationCode).userMessage()));
        return;
    }
    // The returned task is not awaited: the coroutine starts at once and carries on alone, which
    // is why it must deal with its own exceptions.
    exchangeCode(code->second, m_codeVerifier.value_or(QString()));
}

QCoro::Task<> OAuthManager::exchangeCode(QString code, QString verifier)
{
    // Taken before the first wait. If it is 4 here and cancelLogin() raises the member to 5
    // meanwhile, the checks below see 4 != 5 and end the exchange.
    const quint64 generation = m_generation;
    // The sites lookup is not the manager's own request and may outlive it.
    const QPointer<OAuthManager> self(this);
    qCDebug(lcAuth, "Exchanging authorization code for tokens");
    const QJsonObject body {
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("client_id"), m_credentials.clientId},
        {QStringLiteral("client_secret"), m_credentials.clientSecret},
        {QStringLiteral("code"), code},
        {QStringLiteral("redirect_uri"), m_credentials.callbackURL},
        {QStringLiteral("code_verifier"), verifier},
    };

    std::exception_ptr failure;
    // Keeps a failure before the save, such as a refused code, from clearing the store.
    bool tokensStored = false;
    try {
        const TokenResponse tokens = co_await requestToken(body, kExchangeTimeout);
        // No check of self is needed here: the token request belongs to m_network, and the
        // destructor ends it while this object is still alive.
        if (generation != m_generation)
            co_return;
        m_tokenStore->saveTokens(tokens.accessToken, tokens.refreshToken, tokens.expiresIn);
        tokensStored = true;
        m_tokenStore->saveScopeHash(scopeString());
        m_codeVerifier.reset();

        const QList<CloudSite> sites = co_await m_siteManager->fetchAccessibleSites(tokens.accessToken);
        // self is tested first because m_generation may not be read once the object is gone.
        if (!self || generation != m_generation)
            co_return;
        // A single site needs no choice and is selected at once; with several, the user picks from
        // the list and selectSite() follows later.
        if (sites.size() == 1) {
            selectSite(sites.first());
        } else if (sites.isEmpty()) {
            // Tokens that reach no site are of no use: the next start begins signed out.
            m_tokenStore->clearAll();
            setAuthState(AuthState::error(OAuthError(OAuthError::Kind::NoSitesAvailable).userMessage()));
        } else {
            setAuthState(AuthState::selectingSite(sites));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // An abandoned exchange ends silently even when it failed: the abort from the destructor
    // arrives as an exception too, and a cancelled attempt must not overwrite the state of a newer
    // one.
    if (!failure || !self || generation != m_generation)
        co_return;
    // A sign-in that failed after the tokens came keeps none of them: the user is not signed in.
    if (tokensStored)
        m_tokenStore->clearAll();
    const QString description = describeError(failure);
    setAuthState(AuthState::error(description));
    qCCritical(lcAuth, "Token exchange failed: %s", qPrintable(description));
}

// Posts the body as JSON to the token endpoint. Any status but 200 throws with the answer's text
// attached, provided that text is valid UTF-8.
QCoro::Task<TokenResponse> OAuthManager::requestToken(QJsonObject body, std::chrono::milliseconds timeout)
{
    QNetworkRequest request = makeAuthRequest(m_endpoints.tokenUrl(), timeout);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const AuthHttpAnswer answer = co_await sendAuthRequest(
        m_network, request, "POST", QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (answer.statusCode != 200)
        throw OAuthError::tokenExchangeFailed(answer.statusCode, utf8Text(answer.body));
    co_return decodeJson<TokenResponse>(answer.body);
}

void OAuthManager::selectSite(const CloudSite &site)
{
    try {
        // Saved before the state changes, so Authenticated is announced only once the site is
        // stored for the next start.
        m_tokenStore->saveSite(site.id, site.url);
    } catch (...) {
        setAuthState(AuthState::error(QStringLiteral("Failed to save site: ")
                                      + describeError(std::current_exception())));
        return;
    }
    setAuthState(AuthState::authenticated());
    recordUsageEvent(QStringLiteral("signed_in"));
    qCInfo(lcAuth, "Site selected: %s", qPrintable(site.name));
}

void OAuthManager::expireSession()
{
    // Logs out first, so a listener to sessionExpired() already finds the logged-out state and the
    // cleared store.
    logout();
    emit sessionExpired();
}

void OAuthManager::logout()
{
    // Raised before the store is cleared, so an exchange in flight cannot put its tokens back
    // afterwards.
    ++m_generation;
    m_tokenStore->clearAll();
    discardPendingSignIn();
    setAuthState(AuthState::loggedOut());
    recordUsageEvent(QStringLiteral("signed_out"));
    qCInfo(lcAuth, "User logged out");
}

} // namespace quillmere
