#pragma once

#include "AnalyticsClient.h"
#include "AppCommands.h"
#include "AppConfiguration.h"
#include "AppSettings.h"
#include "AppState.h"
#include "AuthEndpoints.h"
#include "CloudSiteManager.h"
#include "OAuthManager.h"
#include "ReadOnlyTextShortcuts.h"
#include "SingleInstance.h"
#include "SoftwareUpdater.h"
#include "TokenStore.h"
#include "WindowStateManager.h"

#include <QObject>
#include <QSettings>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quillmere {

// The program itself: what outlives every window (the application state, the update checker,
// the menu commands), the analytics set-up, the route of URLs opened with the application and
// the main window's saved frame.
class QuillmereApp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("main() creates the application")
    // Both are built the first time they are read.
    Q_PROPERTY(quillmere::AppState *appState READ appState CONSTANT)
    Q_PROPERTY(quillmere::SoftwareUpdater *updater READ updater CONSTANT)
    Q_PROPERTY(quillmere::AppCommands *commands READ commands CONSTANT)
    Q_PROPERTY(quillmere::AnalyticsClient *analytics READ analytics CONSTANT)

public:
    // `defaults` are the user's preferences; `endpoints` where sign-in and the REST calls go.
    QuillmereApp(std::unique_ptr<QSettings> defaults, AuthEndpoints endpoints,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                 QObject *parent = nullptr);
    ~QuillmereApp() override;

    AppState *appState();
    SoftwareUpdater *updater();
    AppCommands *commands() { return &m_commands; }
    AnalyticsClient *analytics() { return &m_analytics; }
    QSettings *defaults() const { return m_defaults.get(); }

    // How sign-in opens the authorization page: the desktop's browser unless a test stands in.
    void setUrlOpener(WebAuthenticationSession::UrlOpener opener);
    // Later launches hand their URLs (the OAuth callback among them) to this instance.
    void acceptLaunches(SingleInstance &instance);

    // A URL opened with the application: only the OAuth callback is acted on.
    Q_INVOKABLE void handleOpenURL(const QString &url);
    // Gives the main window its saved frame and from then on saves every move and resize.
    Q_INVOKABLE void restoreWindowFrame(QWindow *mainWindow);

signals:
    // Another launch of Quillmere asked for the window.
    void activationRequested();

private:
    std::unique_ptr<QSettings> m_defaults;
    AuthEndpoints m_endpoints;
    QProcessEnvironment m_environment;
    AppConfiguration m_configuration;
    AnalyticsClient m_analytics;
    AppCommands m_commands;
    WindowStateManager m_windowStateManager;
    ReadOnlyTextShortcuts m_readOnlyTextShortcuts;
    WebAuthenticationSession::UrlOpener m_urlOpener = WebAuthenticationSession::openInDefaultBrowser;

    std::unique_ptr<TokenStore> m_tokenStore;
    std::unique_ptr<CloudSiteManager> m_siteManager;
    std::unique_ptr<OAuthManager> m_authManager;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<AppState> m_appState;
    std::unique_ptr<SoftwareUpdater> m_updater;
};

} // namespace quillmere
