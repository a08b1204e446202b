/*
 * Runs the application inside the test process with its files kept in a temporary profile. The
 * constructor redirects the folders, start() builds the application and then the QML engine that
 * shows it, and waitForBoard() spins the event loop until the board is drawn. start() has to come
 * before app(), window(), board() and waitForBoard(), which use the objects it creates without
 * checking for them.
 */
#include "DemoApplication.h"

#include "AttachmentImageProvider.h"
#include "BoardViewModel.h"
#include "JsonSettingsFormat.h"
#include "MainViewModel.h"
#include "QmlWarnings.h"
#include "QuickItemSearch.h"
#include "TokenStore.h"

#include <QDir>
#include <QSettings>
#include <QTest>

namespace quillmere {

DemoApplication::DemoApplication()
{
    // Everything the application keeps goes to the profile, never to the user's own folders.
    const QString home = m_profile.path();
    // Each folder is named after its variable, so XDG_DATA_HOME points at "XDG_DATA_HOME" inside
    // the profile.
    for (const char *folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(folder, QDir(home).filePath(QString::fromLatin1(folder)).toLocal8Bit());
}

DemoApplication::~DemoApplication()
{
    // The engine goes first: its root object holds the application pointer and its image provider
    // the application's API client.
    m_engine.reset();
    m_app.reset();
}

QString DemoApplication::tokenDirectory()
{
    return TokenStore::defaultDirectory();
}

void DemoApplication::start(const QVariantMap &preferences, const AuthEndpoints &endpoints,
                            const QProcessEnvironment &environment)
{
    auto defaults = std::make_unique<QSettings>(
        QDir(m_profile.path()).filePath(QStringLiteral("preferences.json")), jsonSettingsFormat());
    for (auto it = preferences.begin(); it != preferences.end(); ++it)
        defaults->setValue(it.key(), it.value());
    // Written to the file before the application takes the settings object over.
    defaults->sync();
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

QQuickWindow *DemoApplication::window() const
{
    // The list is empty when Main.qml could not be loaded.
    const QList<QObject *> roots = m_engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
}

BoardViewModel *DemoApplication::board() const
{
    auto *main = qobject_cast<MainViewModel *>(m_app->appState()->mainViewModel());
    return main ? main->boardViewModel() : nullptr;
}

// Bounded widely: under the sanitizers a whole run's launches take many seconds each.
bool DemoApplication::waitForBoard() const
{
    return QTest::qWaitFor(
        [this] {
            // Asked afresh on each try, since the view model and the window's items may not exist
            // yet.
            BoardViewModel *model = board();
            return model && model->hasColumns() && !model->isLoading() && window()
                && boardColumnsBuilt(window()->contentItem());
        },
        60000);
}

} // namespace quillmere
