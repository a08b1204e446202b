#include "FakeIdentityService.h"
#include "FakeJiraServer.h"
#include "JsonSettingsFormat.h"
#include "OAuthManager.h"
#include "QmlWarnings.h"
#include "QuillmereApp.h"
#include "TokenStore.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

// The whole main window as the program opens it, offscreen, in a profile of its own.
class TestMainWindow : public QObject
{
    Q_OBJECT

    struct Window
    {
        QTemporaryDir profile;
        FakeJiraServer server;
        FakeIdentityService identity {server};
        std::unique_ptr<QuillmereApp> app;
        QQmlApplicationEngine engine;
        QQuickWindow *window = nullptr;

        // `signedIn`: a session saved by an earlier run; `preferences`: what the earlier run left.
        explicit Window(bool signedIn, const QVariantMap &preferences = {},
                        const QProcessEnvironment &extraEnvironment = {})
        {
            qputenv("XDG_DATA_HOME", QFile::encodeName(profile.filePath("data")));
            if (signedIn) {
                TokenStore store(TokenStore::defaultDirectory());
                store.saveTokens("access", identity.grantRefreshToken(), 3600);
                store.saveSite("cloud-1", "https://site.example.test");
                store.saveScopeHash(OAuthManager::scopeString());
            }
            auto settings =
                std::make_unique<QSettings>(profile.filePath("preferences.json"), jsonSettingsFormat());
            for (auto it = preferences.begin(); it != preferences.end(); ++it)
                settings->setValue(it.key(), it.value());
            QProcessEnvironment environment = extraEnvironment;
            environment.insert("QUILLMERE_CLIENT_ID", FakeIdentityService::kClientId);
            environment.insert("QUILLMERE_CLIENT_SECRET", FakeIdentityService::kClientSecret);
            app = std::make_unique<QuillmereApp>(
                std::move(settings), AuthEndpoints {server.baseUrl(), server.baseUrl()}, environment);
            engine.addImportPath("qrc:/qt/qml");
            failOnQmlWarnings(engine);
            engine.setInitialProperties({{"app", QVariant::fromValue(app.get())}});
            engine.load(QUrl("qrc:/qt/qml/Quillmere/App/Main.qml"));
            window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        }

        bool enabled(const char *action) const
        {
            const QObject *object = window->findChild<QObject *>(action);
            return object && object->property("enabled").toBool();
        }
    };

private slots:
    void commandsFollowTheSignIn()
    {
        Window signedOut(false);
        QVERIFY(signedOut.window);
        QCOMPARE(signedOut.window->title(), QString("Quillmere"));
        QVERIFY(!signedOut.enabled("newIssueAction"));
        QVERIFY(!signedOut.enabled("refreshBoardAction"));
        QVERIFY(!signedOut.enabled("focusSearchAction"));
        QCOMPARE(signedOut.window->minimumWidth(), 0);

        Window signedIn(true);
        QVERIFY(signedIn.enabled("refreshBoardAction"));
        QVERIFY(signedIn.enabled("focusSearchAction"));
        // New Issue needs a chosen project, even one with an empty key.
        QVERIFY(!signedIn.enabled("newIssueAction"));
        signedIn.app->appState()->settings()->setSelectedProjectKey(QString());
        QVERIFY(signedIn.enabled("newIssueAction"));
        // The board keeps at least 900 × 600 of content.
        QCOMPARE(signedIn.window->minimumWidth(), 900);
        QVERIFY(signedIn.window->minimumHeight() >= 600);
    }

    void shortcutsReachTheCommands()
    {
        Window w(true, {{"selectedProjectKey", "NOVA"}});
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        AppCommands *commands = w.app->commands();
        QSignalSpy refresh(commands, &AppCommands::refreshBoard);
        QSignalSpy focus(commands, &AppCommands::focusSearch);
        QTest::keyClick(w.window, Qt::Key_R, Qt::ControlModifier);
        QTest::keyClick(w.window, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(w.window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(focus.count(), 1);
        QVERIFY(commands->showCreateIssueSheet());
        // F5 is the desktop's refresh key, not this menu's.
        QTest::keyClick(w.window, Qt::Key_F5);
        QCOMPARE(refresh.count(), 1);
    }

    void shortcutsDoNothingWhenSignedOut()
    {
        Window w(false);
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        QSignalSpy refresh(w.app->commands(), &AppCommands::refreshBoard);
        QTest::keyClick(w.window, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(refresh.count(), 0);
    }

    void updateCheckNeedsAFeed()
    {
        Window withoutFeed(false);
        QVERIFY(!withoutFeed.enabled("checkForUpdatesAction"));
        QProcessEnvironment environment;
        environment.insert("QUILLMERE_UPDATE_FEED_URL", "https://updates.example.test/feed.json");
        Window withFeed(false, {}, environment);
        QVERIFY(withFeed.enabled("checkForUpdatesAction"));
    }

    void savedFrameIsRestoredAndKeptUpToDate()
    {
        Window w(false,
                 {{"windowFrame", QVariantMap {{"x", 40}, {"y", 30}, {"width", 700}, {"height", 500}}}});
        QTRY_COMPARE(w.window->frameGeometry(), QRect(40, 30, 700, 500));
        w.window->setFramePosition(QPoint(60, 50));
        QTRY_COMPARE(w.app->defaults()->value("windowFrame").toMap().value("x").toDouble(), 60.0);
    }
};

int main(int argc, char *argv[])
{
    // Ctrl+N opens the create sheet, whose description editor is a web view: its engine starts
    // before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"
