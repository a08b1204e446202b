/*
 * Opens the program's real main window against a fake Jira and identity server and checks what a
 * user can reach from it: commands, shortcuts, the saved window frame and the question asked
 * before quitting. Window builds one complete program: it writes the saved session and preferences
 * first, then constructs the app, then loads the QML that is handed that app. The tests drive the
 * window with synthetic keys, clicks and close requests, and read the result from signal spies,
 * action states and the app's own state. The XDG_DATA_HOME variable is shared by the whole
 * process, so it points into the profile of the Window built last.
 */
#include "FakeIdentityService.h"
#include "FakeJiraServer.h"
#include "JsonSettingsFormat.h"
#include "OAuthManager.h"
#include "QmlWarnings.h"
#include "QuillmereApp.h"
#include "TaskOutcome.h"
#include "TokenStore.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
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
        // Members are destroyed in reverse order, so the order here matters: the engine goes
        // before the app its root object holds, and the profile directory outlives everything that
        // may still write to it. The identity service is built from the server, which therefore
        // has to come first.
        QTemporaryDir profile;
        FakeJiraServer server;
        FakeIdentityService identity {server};
        std::unique_ptr<QuillmereApp> app;
        QQmlApplicationEngine engine;
        // Owned by the engine as its root object. Stays null when loading fails or the root is not
        // a window.
        QQuickWindow *window = nullptr;

        // `signedIn`: a session saved by an earlier run; `preferences`: what the earlier run left.
        explicit Window(bool signedIn, const QVariantMap &preferences = {},
                        const QProcessEnvironment &extraEnvironment = {})
        {
            // Set before defaultDirectory() is asked for below and before the app is built, so
            // that both find this profile's data.
            qputenv("XDG_DATA_HOME", QFile::encodeName(profile.filePath("data")));
            if (signedIn) {
                TokenStore store(TokenStore::defaultDirectory());
                // The refresh token is granted by the fake identity service itself, so it is one
                // that service has issued.
                store.saveTokens("access", identity.grantRefreshToken(), 3600);
                store.saveSite("cloud-1", "https://site.example.test");
                store.saveScopeHash(OAuthManager::scopeString());
            }
            // The preferences are written before the app exists, so it starts with them as if they
            // came from an earlier run. The app then takes ownership of the settings.
            auto settings =
                std::make_unique<QSettings>(profile.filePath("preferences.json"), jsonSettingsFormat());
            for (auto it = preferences.begin(); it != preferences.end(); ++it)
                settings->setValue(it.key(), it.value());
            QProcessEnvironment environment = extraEnvironment;
            // Inserted after the copy, so these values win over the same keys in
            // `extraEnvironment`.
            environment.insert("QUILLMERE_CLIENT_ID", FakeIdentityService::kClientId);
            environment.insert("QUILLMERE_CLIENT_SECRET", FakeIdentityService::kClientSecret);
            app = std::make_unique<QuillmereApp>(
                std::move(settings), AuthEndpoints {server.baseUrl(), server.baseUrl()}, environment);
            engine.addImportPath("qrc:/qt/qml");
            // Placed before load(), so that warnings raised while the window is being built are
            // covered too.
            failOnQmlWarnings(engine);
            // Initial properties reach the root object only if they are set before load().
            engine.setInitialProperties({{"app", QVariant::fromValue(app.get())}});
            engine.load(QUrl("qrc:/qt/qml/Quillmere/App/Main.qml"));
            window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        }

        // Needs a non-null `window`. An action that is not found counts as disabled.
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
        // A project is chosen beforehand because New Issue, and with it Ctrl+N, is disabled
        // without one.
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
        // Still the one refresh from Ctrl+R above.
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
        // The two windows differ only in the feed variable, so it alone decides whether the action
        // is enabled.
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
        // The saved x was 40, so 60 can only come from the move. The check is retried because the
        // save need not happen at once.
        QTRY_COMPARE(w.app->defaults()->value("windowFrame").toMap().value("x").toDouble(), 60.0);
    }

    // Quitting while a change is on its way to Jira asks first, from the menu, with Ctrl+Q or by
    // closing the window: wait for it and quit, quit now and lose it, or stay. The change is an
    // edit refused with 429 and a day's Retry-After (waited out for 60 s), or one slow to answer.
    void quittingWithAWriteOnItsWayAsksFirst_data()
    {
        QTest::addColumn<QString>("how"); // "menu", "shortcut" or "close"
        QTest::addColumn<QString>("write"); // "429", "slow", or "" for none
        QTest::addColumn<QString>("button"); // pressed in the question
        QTest::addColumn<bool>("quits");
        QTest::newRow("nothing on its way") << "shortcut"
                                            << ""
                                            << "" << true;
        QTest::newRow("menu, quit now") << "menu"
                                        << "429"
                                        << "quitNowButton" << true;
        QTest::newRow("shortcut, quit now") << "shortcut"
                                            << "429"
                                            << "quitNowButton" << true;
        QTest::newRow("closing, stay") << "close"
                                       << "429"
                                       << "keepOpenButton" << false;
        QTest::newRow("closing, wait and quit") << "close"
                                                << "slow"
                                                << "waitThenQuitButton" << true;
    }

    void quittingWithAWriteOnItsWayAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(QString, write);
        QFETCH(QString, button);
        QFETCH(bool, quits);
        Window w(true);
        QVERIFY(w.window);
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        AppState *state = w.app->appState();
        const QString edit = QStringLiteral("/ex/jira/cloud-1/rest/api/3/issue/ORB-1");
        w.server.route("PUT", edit,
                       [](const FakeJiraServer::Request &) { return FakeJiraServer::Response::empty(); });
        if (write == "429")
            w.server.injectFault("PUT", edit, {.status = 429, .retryAfter = "86400"});
        // 1.5 s leaves time to show the question and click while the change is still pending, and
        // ends well within the 10 s allowed below.
        if (write == "slow")
            w.server.injectFault("PUT", edit, {.delay = std::chrono::milliseconds(1500)});
        // Lives until the end of the test so that its completion can be checked there. It stays
        // empty in the row without a write.
        std::optional<QCoro::Task<test::Outcome<void>>> editing;
        if (!write.isEmpty()) {
            editing = test::capture(state->issueService().updateIssue("ORB-1", {}));
            // Quitting starts once the server has received the edit, so the change is certainly
            // under way. A refused edit still counts as in flight while its retry is waited out.
            QTRY_COMPARE(w.server.receivedRequests("PUT", edit).size(), 1);
            QCOMPARE(state->changesInFlight(), 1);
        }
        QSignalSpy quit(&w.engine, &QQmlEngine::quit);

        if (how == "menu") {
            QObject *action = w.window->findChild<QObject *>("quitAction");
            QVERIFY(action);
            QVERIFY(QMetaObject::invokeMethod(action, "trigger"));
        } else if (how == "shortcut") {
            QTest::keyClick(w.window, Qt::Key_Q, Qt::ControlModifier);
        } else {
            // close() returns false when the window refuses to close, which is expected whenever a
            // write is pending: "429" gives false, "" would give true.
            QCOMPARE(w.window->close(), write.isEmpty());
        }
        if (write.isEmpty()) {
            QTRY_COMPARE(quit.count(), 1);
            return;
        }
        // A window of its own, so that a sheet blocking the main window does not block it.
        auto *question = w.window->findChild<QQuickWindow *>("quitConfirmation");
        QVERIFY(question);
        QTRY_VERIFY(question->isVisible());
        QCOMPARE(quit.count(), 0);
        QVERIFY(w.window->isVisible());
        QQuickItem *pressed = findItem(question->contentItem(), button);
        QVERIFY(pressed);
        // The click takes window coordinates, so the button's centre is mapped to the scene: an 80
        // × 30 button at (200, 100) is clicked at (240, 115).
        QTest::mouseClick(
            question, Qt::LeftButton, {},
            pressed->mapToScene(QPointF(pressed->width() / 2, pressed->height() / 2)).toPoint());

        if (button == "waitThenQuitButton") {
            // Right after the click the slow answer is still outstanding, so quitting now would
            // mean the wait was skipped.
            QCOMPARE(quit.count(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(quit.count(), 1, 10000);
            QCOMPARE(state->changesInFlight(), 0);
            QVERIFY(editing && editing->isReady());
        } else if (quits) {
            QTRY_COMPARE(quit.count(), 1);
        } else {
            QTRY_VERIFY(!question->isVisible());
            QCOMPARE(quit.count(), 0);
            QVERIFY(w.window->isVisible());
            // Staying must leave the pending change alone, neither dropped nor finished.
            QCOMPARE(state->changesInFlight(), 1);
        }
    }

private:
    // Delegates and popup contents are not QObject children: walk the item tree.
    static QQuickItem *findItem(QQuickItem *root, const QString &name)
    {
        // Depth first, starting with the root itself, so the first match wins if a name occurs
        // twice. A null root gives null, which the caller checks.
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
};

int main(int argc, char *argv[])
{
    // Ctrl+N opens the create sheet, whose description editor is a web view: its engine starts
    // before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestMainWindow test;
    // The exit code is 0 when no test failed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"
