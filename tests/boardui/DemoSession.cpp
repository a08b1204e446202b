#include "DemoSession.h"

#include "AttachmentImageProvider.h"
#include "AuthEndpoints.h"
#include "BoardViewModel.h"
#include "JsonSettingsFormat.h"
#include "MainViewModel.h"
#include "OAuthManager.h"
#include "QmlWarnings.h"
#include "TokenStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTest>

namespace quillmere {

DemoSession::DemoSession(const QVariantMap &preferences, const QString &siteDirectory)
    : site(server, siteDirectory)
{
    // Everything the application keeps goes to the profile, never to the user's own folders.
    const QString home = m_profile.path();
    for (const char *folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(folder, QDir(home).filePath(QString::fromLatin1(folder)).toLocal8Bit());

    // An access token that is already due: the start-up refreshes it against the fake service.
    TokenStore store;
    store.saveTokens(QStringLiteral("demo-access-token"), identity.grantRefreshToken(), 0);
    store.saveSite(site.cloudId(), site.siteUrl());
    store.saveScopeHash(OAuthManager::scopeString());

    auto defaults = std::make_unique<QSettings>(QDir(home).filePath(QStringLiteral("preferences.json")),
                                                jsonSettingsFormat());
    for (auto it = preferences.begin(); it != preferences.end(); ++it)
        defaults->setValue(it.key(), it.value());
    defaults->sync();

    AuthEndpoints endpoints;
    endpoints.identityService = server.baseUrl();
    endpoints.apiGateway = server.baseUrl();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QUILLMERE_CLIENT_ID"), FakeIdentityService::kClientId);
    environment.insert(QStringLiteral("QUILLMERE_CLIENT_SECRET"), FakeIdentityService::kClientSecret);
    m_app = std::make_unique<QuillmereApp>(std::move(defaults), endpoints, environment);

    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Attachment pictures, as the application serves them.
    m_engine->addImageProvider(AttachmentImageProvider::providerId,
                               new AttachmentImageProvider(&m_app->appState()->apiClient()));
    failOnQmlWarnings(*m_engine);
    m_engine->setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(m_app.get())}});
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Quillmere/App/Main.qml")));
}

DemoSession::~DemoSession()
{
    m_engine.reset();
    m_app.reset();
}

QQuickWindow *DemoSession::window() const
{
    const QList<QObject *> roots = m_engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
}

BoardViewModel *DemoSession::board() const
{
    auto *main = qobject_cast<MainViewModel *>(m_app->appState()->mainViewModel());
    return main ? main->boardViewModel() : nullptr;
}

bool DemoSession::waitForBoard() const
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (BoardViewModel *model = board(); model && model->hasColumns() && !model->isLoading())
            return true;
        QTest::qWait(20);
    }
    return false;
}

} // namespace quillmere
