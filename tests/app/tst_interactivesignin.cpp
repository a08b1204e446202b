/*
 * Drives the whole application through a browser sign-in, twice, with a sign-out in between.
 * Session builds a private profile, the fake server and the running app, and finds QML items by
 * object name to click them and read their state. A click on connect calls openInBrowser(), which
 * takes the callback URL from the redirect and starts a second Quillmere process with it. That
 * process passes the URL to the instance listening here, after which the site list and the saved
 * board should appear. The environment has to be redirected before the app is created, and the QML
 * engine must go before the app.
 */
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "FakeIdentityService.h"
#include "FakeJiraServer.h"
#include "FakeJiraSite.h"
#include "JsonSettingsFormat.h"
#include "MainViewModel.h"
#include "QuillmereApp.h"
#include "SingleInstance.h"
#include "TokenStore.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

// A new user's sign-in through the browser route, with the whole application against the fake
// Jira Cloud: the login screen's button opens the authorization page in a stand-in for the
// desktop's browser, which follows the identity service's redirect and hands the callback to
// the running instance the way the desktop does, by launching Quillmere with the URL.
class TestInteractiveSignIn : public QObject
{
    Q_OBJECT

    struct Session
    {
        // Members are destroyed in reverse order, so the profile directory outlives the rest and
        // the server outlives the identity service and site built on it. The instance likewise
        // stays until after the app that was given a reference to it.
        QTemporaryDir profile;
        FakeJiraServer server;
        FakeIdentityService identity {server};
        FakeJiraSite site {server};
        QNetworkAccessManager browser;
        std::vector<std::unique_ptr<QProcess>> launches;
        std::unique_ptr<SingleInstance> instance;
        bool listening = false;
        std::unique_ptr<QuillmereApp> app;
        std::unique_ptr<QQmlApplicationEngine> engine;

        Session()
        {
            // Set for this process before anything looks up a path. The launched processes inherit
            // the same values, which is how they arrive at the same single-instance socket.
            for (const char *folder :
                 {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
                qputenv(folder, QFile::encodeName(profile.filePath(QString::fromLatin1(folder))));
            const QString runtime = profile.filePath("XDG_RUNTIME_DIR");
            QDir().mkpath(runtime);
            // The XDG rules demand that the runtime directory be open to its owner alone, and Qt
            // checks its permissions.
            QFile::setPermissions(runtime,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

            // The board the user had chosen in an earlier run on this machine.
            auto preferences =
                std::make_unique<QSettings>(profile.filePath("preferences.json"), jsonSettingsFormat());
            // No test step picks a project or board, so the ORB-8 card can appear later only if
            // these saved values are used.
            preferences->setValue("selectedProjectKey", "ORB");
            preferences->setValue("selectedBoardId", 1);

            instance = std::make_unique<SingleInstance>(SingleInstance::defaultServerName());
            // The result is kept for the test body, because a failed check inside a constructor
            // would not stop the test that creates the session.
            listening = instance->listen();
            // Starts empty instead of copying the system environment, so the app sees just these
            // two variables, whatever the machine has set.
            QProcessEnvironment environment;
            environment.insert("QUILLMERE_CLIENT_ID", FakeIdentityService::kClientId);
            environment.insert("QUILLMERE_CLIENT_SECRET", FakeIdentityService::kClientSecret);
            app = std::make_unique<QuillmereApp>(
                std::move(preferences), AuthEndpoints {server.baseUrl(), server.baseUrl()}, environment);
            app->setUrlOpener([this](const QUrl &url) { return openInBrowser(url); });
            app->acceptLaunches(*instance);

            engine = std::make_unique<QQmlApplicationEngine>();
            engine->addImportPath("qrc:/qt/qml");
            // Has to happen before load(), since the root object receives its initial properties
            // while it is being created.
            engine->setInitialProperties({{"app", QVariant::fromValue(app.get())}});
            engine->load(QUrl("qrc:/qt/qml/Quillmere/App/Main.qml"));
        }

        ~Session()
        {
            // The QML objects hold a pointer to the app, so they must be gone before it is
            // deleted; otherwise bindings could reach a dead object.
            engine.reset();
            app.reset();
            // A launch that found no running instance would stay.
            for (const auto &launch : launches) {
                // Gives a launch ten seconds to end by itself, then kills it and waits again so
                // that no process is still running when its QProcess is destroyed.
                if (launch->state() != QProcess::NotRunning && !launch->waitForFinished(10000)) {
                    launch->kill();
                    launch->waitForFinished();
                }
            }
        }

        // The browser consents at once; the desktop starts Quillmere with the callback URL, and
        // that launch hands it over through the single-instance socket.
        bool openInBrowser(const QUrl &url)
        {
            QNetworkRequest request(url);
            // Qt 6 follows redirects by default, but this one leads to a quillmere: URL that the
            // network manager cannot fetch. With the manual policy the reply ends at the redirect
            // and its Location header can be read.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::ManualRedirectPolicy);
            QNetworkReply *reply = browser.get(request);
            QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
                reply->deleteLater();
                const QString callback = QString::fromUtf8(reply->rawHeader("Location"));
                auto launch = std::make_unique<QProcess>();
                launch->start(QStringLiteral(QUILLMERE_EXECUTABLE), {callback});
                // Stored in the session because destroying a running QProcess kills it. The list
                // also lets the test count the launches and check how they ended.
                launches.push_back(std::move(launch));
            });
            // Returns before the reply has arrived; the launch follows later from the event loop.
            return true;
        }

        // Null when Main.qml did not load or its root is not a window, which the test checks
        // before going on.
        QQuickItem *root() const
        {
            auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().value(0));
            return window ? window->contentItem() : nullptr;
        }

        QQuickItem *item(const QString &name) const { return findItemByName(root(), name); }

        // Gives the first of the three views that exists in the item tree, or an empty string
        // while none does, so it can be polled during a change of screens.
        QString screen() const
        {
            for (const char *name : {"loginView", "siteSelectionView", "mainView"}) {
                if (item(QString::fromLatin1(name)))
                    return QString::fromLatin1(name);
            }
            return {};
        }

        // Emits the button's clicked signal directly, with no mouse event, so position and focus
        // play no part. A failed check returns from this function alone and the caller carries on,
        // which is why the test asks currentTestFailed() later.
        static void click(QQuickItem *button)
        {
            QVERIFY(button);
            QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        }

        QStringList siteNames() const
        {
            QStringList names;
            // Walks the tree depth first, parents before children, so the names come in the order
            // of the child items. A std::function is used because the lambda calls itself.
            std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("siteRow"))
                    names.append(item->property("site").value<CloudSite>().name);
                for (QQuickItem *child : item->childItems())
                    collect(child);
            };
            collect(root());
            return names;
        }

        QQuickItem *siteRow(const QString &name) const
        {
            return findItem(root(), [&](QQuickItem *item) {
                return item->objectName() == QLatin1String("siteRow")
                    && item->property("site").value<CloudSite>().name == name;
            });
        }

        // Returns an empty list while there is no main view model, so it can be polled right after
        // the site is chosen, before the projects have loaded.
        QStringList projectKeys() const
        {
            auto *model = qobject_cast<MainViewModel *>(app->appState()->mainViewModel());
            QStringList keys;
            if (model) {
                for (const QVariant &project : model->property("projects").toList())
                    keys.append(project.toMap().value("key").toString());
            }
            return keys;
        }

        bool showsCard(const QString &key) const { return item(QStringLiteral("card:") + key) != nullptr; }
    };

    // From the login screen to the saved board: the browser, the site list, the projects, the cards.
    static void signInThroughTheBrowser(Session &session)
    {
        QTRY_COMPARE(session.screen(), QString("loginView"));
        Session::click(session.item("connectButton"));
        // Allows 20 seconds because this step includes starting a second Quillmere process and its
        // handover.
        QTRY_COMPARE_WITH_TIMEOUT(session.screen(), QString("siteSelectionView"), 20000);
        // The order matters here as well as the names.
        QCOMPARE(session.siteNames(), (QStringList {"acme-demo", "nimbus-lab"}));
        Session::click(session.siteRow("acme-demo"));

        QTRY_COMPARE(session.screen(), QString("mainView"));
        QTRY_VERIFY_WITH_TIMEOUT(session.projectKeys().contains("ORB"), 10000);
        QVERIFY(propertyOf(session.item("projectPicker"), "visible").toBool());
        QCOMPARE(propertyOf(session.item("noProjects"), "visible"), QVariant(false));
        // No project was clicked, so this card proves that the saved selection was restored and
        // its board loaded.
        QTRY_VERIFY_WITH_TIMEOUT(session.showsCard("ORB-8"), 10000);
    }

private slots:
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, hence
    // before the first Session.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void newUserReachesTheBoardAndSignsInAgain()
    {
        Session session;
        QVERIFY(session.listening);
        QVERIFY(session.root());

        signInThroughTheBrowser(session);
        // Checks inside the helper leave only the helper when they fail. This line stops the test
        // there instead of letting it go on from the wrong screen.
        QVERIFY(!QTest::currentTestFailed());
        // Created after Session has redirected the XDG folders. Its cloud id must match the site
        // clicked in the list, which shows that the sign-in was saved.
        TokenStore stored;
        QCOMPARE(stored.cloudId(), session.site.cloudId());

        Session::click(session.item("signOutButton"));
        QTRY_COMPARE(session.screen(), QString("loginView"));
        // Signing out has to delete the token file, not just empty it, and as a deliberate act it
        // must leave no notice on the login screen.
        QVERIFY(!QFile::exists(stored.storagePath()));
        QCOMPARE(propertyOf(session.item("startupNotice"), "visible"), QVariant(false));

        // Runs the same steps again in the same process. Reaching ORB-8 a second time shows that
        // the saved board survived the sign-out, and there must now be two launches, one for each
        // sign-in.
        signInThroughTheBrowser(session);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(session.launches.size(), size_t(2));
        // Each launch handed its URL over and ended.
        for (const auto &launch : session.launches) {
            // Polling keeps the event loop running while the process ends. The exit is checked
            // here because the Session destructor would quietly kill a launch that hangs.
            QTRY_COMPARE_WITH_TIMEOUT(launch->state(), QProcess::NotRunning, 10000);
            QCOMPARE(launch->exitStatus(), QProcess::NormalExit);
            QCOMPARE(launch->exitCode(), 0);
        }
    }
};

// Creates a GUI application, which the Qt Quick window needs, unlike a guiless main.
QTEST_MAIN(TestInteractiveSignIn)
#include "tst_interactivesignin.moc"
