/*
 * Wires the program's long-lived objects together around one QSettings. Construction loads the
 * configuration, sets up analytics and installs a key filter, while the sign-in chain and the
 * updater wait for their first read. A URL from a later launch comes in through acceptLaunches, is
 * filtered by handleOpenURL and ends at the OAuth manager, which builds the chain if nothing has
 * yet.
 */
#include "QuillmereApp.h"

#include "CallbackUrlRoute.h"

#include <QCoreApplication>

namespace quillmere {

// Members initialise in the order the header declares them, so m_defaults is filled before the
// members that read it. They must use m_defaults, because the `defaults` parameter is null once
// moved from.
QuillmereApp::QuillmereApp(std::unique_ptr<QSettings> defaults, AuthEndpoints endpoints,
                           const QProcessEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_endpoints(std::move(endpoints))
    , m_environment(environment)
    , m_configuration(AppConfiguration::load(*m_defaults, environment))
    , m_analytics(m_defaults.get())
    , m_windowStateManager(m_defaults.get())
{
    configureAnalytics(m_analytics, *m_defaults, m_configuration);
    // instance() is null until an application object exists, so one must be created before this
    // constructor runs.
    QCoreApplication::instance()->installEventFilter(&m_readOnlyTextShortcuts);
}

// Members are destroyed in reverse order of declaration: AppState goes before the managers and
// settings it holds as raw pointers, and m_defaults goes last.
QuillmereApp::~QuillmereApp() = default;

AppState *QuillmereApp::appState()
{
    if (!m_appState) {
        m_tokenStore = std::make_unique<TokenStore>();
        m_siteManager = std::make_unique<CloudSiteManager>(m_endpoints.accessibleResourcesUrl());
        m_authManager = std::make_unique<OAuthManager>(
            m_tokenStore.get(), m_siteManager.get(),
            OAuthManager::Credentials::fromSettings(*m_defaults, m_environment), m_endpoints);
        m_authManager->setUsageEventSink(&m_analytics);
        // An opener set before the chain existed was only stored; setUrlOpener itself covers the
        // opposite order.
        m_authManager->setUrlOpener(m_urlOpener);
        m_settings = std::make_unique<AppSettings>(m_defaults.get());
        m_appState =
            std::make_unique<AppState>(m_authManager.get(), m_settings.get(), m_endpoints.apiGateway);
        m_appState->setUsageEventSink(&m_analytics);
    }
    return m_appState.get();
}

SoftwareUpdater *QuillmereApp::updater()
{
    if (!m_updater) {
        m_updater = std::make_unique<SoftwareUpdater>(
            m_configuration.updateFeedURL,
            QVersionNumber::fromString(QCoreApplication::applicationVersion()));
    }
    return m_updater.get();
}

void QuillmereApp::setUrlOpener(WebAuthenticationSession::UrlOpener opener)
{
    m_urlOpener = std::move(opener);
    if (m_authManager)
        m_authManager->setUrlOpener(m_urlOpener);
}

void QuillmereApp::acceptLaunches(SingleInstance &instance)
{
    connect(&instance, &SingleInstance::urlReceived, this, &QuillmereApp::handleOpenURL);
    connect(&instance, &SingleInstance::activationRequested, this, &QuillmereApp::activationRequested);
}

void QuillmereApp::handleOpenURL(const QString &url)
{
    if (!isCallbackURL(url))
        return;
    appState()->authManager()->handleCallbackURL(QUrl(url));
}

void QuillmereApp::restoreWindowFrame(QWindow *mainWindow)
{
    // The main window is named by its caller rather than found by its title: the board shows
    // the project and board there.
    if (!mainWindow)
        return;
    // Applied before observe() connects, so changes signalled during the restore are not saved
    // again.
    if (const auto frame = m_windowStateManager.savedFrame())
        WindowStateManager::applyFrame(mainWindow, *frame, WindowStateManager::platformCanPlaceWindows());
    m_windowStateManager.observe(mainWindow);
}

} // namespace quillmere
