#include "AppState.h"

#include "ErrorDescription.h"
#include "Loggers.h"
#include "ShownName.h"
#include "TokenStore.h"

namespace quillmere {

AppState::AppState(OAuthManager *authManager, AppSettings *settings, const QUrl &apiGateway, QObject *parent)
    : QObject(parent)
    , m_authManager(authManager)
    , m_settings(settings)
    , m_apiClient(apiGateway)
    , m_projectService(m_apiClient)
    , m_boardService(m_apiClient)
    , m_issueService(m_apiClient)
    , m_commentService(m_apiClient)
    , m_fieldService(m_apiClient)
    , m_attachmentService(m_apiClient)
    , m_userService(m_apiClient)
{
    // The site is saved just before the state turns to authenticated, and cleared with it.
    connect(m_authManager, &OAuthManager::authStateChanged, this, &AppState::siteUrlChanged);
    connect(&m_apiClient, &JiraAPIClient::changesInFlightChanged, this, &AppState::changesInFlightChanged);
    connect(&m_apiClient, &JiraAPIClient::changeNotMade, this, &AppState::changeNotMade);
    connect(m_authManager, &OAuthManager::authStateTransition, this, &AppState::followAuthState);
    connect(m_authManager, &OAuthManager::sessionExpired, this,
            [this] { setStartupError(sessionExpiredMessage); });
    configureAPIClient();
}

AppState::~AppState()
{
    emit servicesEnding();
    // The requests still on their way end now, while the services they resume in are whole.
    m_apiClient.clearConfiguration();
}

void AppState::followAuthState(const AuthState &from, const AuthState &to)
{
    using Kind = AuthState::Kind;
    if (to.kind() == Kind::Authenticated
        && (from.kind() == Kind::Authenticating || from.kind() == Kind::SelectingSite))
        handleAuthenticated();
    else if (from.kind() == Kind::Authenticated && to.kind() == Kind::LoggedOut)
        handleLogout();
}

void AppState::setMainViewModel(QObject *model)
{
    m_mainViewModel = model;
    emit mainViewModelChanged();
}

void AppState::setWaitingToQuit(bool waiting)
{
    if (waiting == m_waitingToQuit)
        return;
    m_waitingToQuit = waiting;
    emit waitingToQuitChanged();
}

QString AppState::siteUrl() const
{
    return m_authManager->tokenStore()->siteUrl().value_or(QString());
}

bool AppState::isAuthenticated() const
{
    return m_authManager->authState().kind() == AuthState::Kind::Authenticated;
}

void AppState::configureAPIClient()
{
    const std::optional<QString> cloudId = m_authManager->tokenStore()->cloudId();
    if (isAuthenticated() && cloudId) {
        qCDebug(lcAppState, "Configuring API client with cloud ID: %s", qPrintable(*cloudId));
        // The manager lives as long as the state; the client must not own it.
        m_apiClient.configure(*cloudId,
                              std::shared_ptr<TokenProvider>(std::shared_ptr<void>(), m_authManager));
    } else {
        m_apiClient.clearConfiguration();
    }
}

void AppState::handleAuthenticated()
{
    configureAPIClient();
    setStartupError(std::nullopt);
    qCInfo(lcAppState, "Authentication complete, API client configured");
}

void AppState::requestSignOut()
{
    if (changesInFlight() > 0)
        emit signOutAsked();
    else
        signOut();
}

void AppState::signOut()
{
    m_authManager->logout();
}

void AppState::handleLogout()
{
    emit sessionEnding();
    m_apiClient.clearConfiguration();
    // What the services learnt of this site must not show for the next sign-in, which may be
    // to another site.
    m_boardService.reset();
    m_fieldService.reset();
    m_unsettledChanges.clear();
    m_writeNotices.clear();
    qCInfo(lcAppState, "User logged out, state cleared");
}

QCoro::Task<> AppState::performStartupChecks()
{
    setHasCompletedStartup(false);
    setStartupError(std::nullopt);
    qCInfo(lcAppState, "Performing startup checks...");

    if (isAuthenticated() && !m_authManager->tokenStore()->cloudId()) {
        qCCritical(lcAppState, "Authenticated but missing cloud ID - logging out");
        m_authManager->logout();
        setStartupError(sessionExpiredMessage);
    }

    if (isAuthenticated()) {
        // Quitting during the refresh ends it, after this state may have gone.
        const QPointer<AppState> self(this);
        std::exception_ptr failure;
        try {
            co_await m_authManager->refreshTokenIfNeeded();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (!failure) {
            configureAPIClient();
            qCInfo(lcAppState, "Token refresh successful");
        } else {
            qCCritical(lcAppState, "Token refresh failed during startup: %s",
                       qPrintable(describeError(failure)));
            // A refresh the server rejected has ended the session and said so (sessionExpired);
            // a network failure has not, and a sign-out meanwhile was the user's own.
        }
    }

    if (m_settings->selectedBoardId() && !m_settings->selectedProjectKey()) {
        m_settings->setSelectedBoardId(std::nullopt);
        qCDebug(lcAppState, "Cleared orphaned board selection");
    }

    setHasCompletedStartup(true);
    qCInfo(lcAppState, "Startup checks completed");
}

void AppState::startStartupChecks()
{
    performStartupChecks();
}

void AppState::setHasCompletedStartup(bool completed)
{
    if (m_hasCompletedStartup == completed)
        return;
    m_hasCompletedStartup = completed;
    emit hasCompletedStartupChanged();
}

void AppState::setStartupError(const std::optional<QString> &message)
{
    const std::optional<QString> error = shownMessage(message);
    if (m_startupError == error)
        return;
    m_startupError = error;
    emit startupErrorChanged();
}

} // namespace quillmere
