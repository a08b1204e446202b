/*
 * Builds the application's root QML view over a fixture's state and checks which screen it shows
 * as the session changes. Each test drives the session through the fixture, its manager or a
 * button in the view, then reads the current screen's object name. Several also compare the API
 * client's settings and the lines logged by the application state, which reveal whether the view
 * configured or cleared the client. Log capture covers only what happens after the log object is
 * built, so where a test creates it decides which steps are counted.
 */
#include "AppCommands.h"
#include "AppStateFixture.h"
#include "ApplicationQml.h"
#include "QmlWarnings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

using namespace quillmere;

// Records what the application state logs, to see which of its calls the view made.
class AppStateLog
{
public:
    // The handler must be a plain function pointer, so the lambda cannot capture and the lines
    // live in static members. They outlast the object, hence the clearing before each new capture.
    AppStateLog()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                // Wrapping the category in a QByteArray compares the text; comparing two char
                // pointers would compare addresses.
                if (QByteArray(context.category) == "com.quillmere.app-state")
                    s_lines.append(text);
                // Passing each message on keeps normal test output and any check made by the
                // earlier handler working.
                s_previous(type, context, text);
            });
    }
    // Only one log may exist at a time: a second would store this lambda as its own predecessor,
    // and the next message would recurse without end.
    ~AppStateLog() { qInstallMessageHandler(s_previous); }

    int count(const QString &line) const { return s_lines.count(line); }

private:
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// Counts match whole lines, so both texts must equal the logged ones exactly. The tests expecting
// a count of 1 guard the others, where a changed text would pass unnoticed as 0.
constexpr auto authenticatedLine = "Authentication complete, API client configured";
constexpr auto logoutLine = "User logged out, state cleared";

class TestRootView : public QObject
{
    Q_OBJECT

    // The root view of one window, loaded offscreen.
    struct View
    {
        // Members are destroyed in reverse order, so the root item goes before the commands it
        // points to and the engine it runs in.
        QQmlEngine engine;
        AppCommands commands;
        std::unique_ptr<QQuickItem> root;

        explicit View(AppState *state)
        {
            failOnQmlWarnings(engine);
            loadQmlAsTheApplication(engine);
            QQmlComponent component(&engine, QUrl("qrc:/qt/qml/Quillmere/App/RootView.qml"));
            // Initial properties are set before creation completes, so bindings never run without
            // a state. The caller owns the created object, which is why it goes into the
            // unique_ptr.
            root.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
                {{"appState", QVariant::fromValue(state)}, {"commands", QVariant::fromValue(&commands)}})));
            if (!root)
                qWarning() << component.errors();
            root->setSize(QSizeF(1200, 800));
        }

        QString screen() const
        {
            const auto *item = root->property("screen").value<QQuickItem *>();
            return item ? item->objectName() : QString();
        }
    };

private slots:
    void firstScreenFollowsTheSavedSignIn_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("screen");
        QTest::newRow("tokens and site") << true << "mainView";
        QTest::newRow("nothing stored") << false << "loginView";
    }

    void firstScreenFollowsTheSavedSignIn()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, screen);
        AppStateFixture f;
        if (signedIn)
            f.startSignedIn(3600);
        else
            f.createState();
        // Created after the state but before the view, so it counts only what building the view
        // triggers.
        AppStateLog log;
        View view(f.state.get());
        QCOMPARE(view.screen(), screen);
        // The first screen is the only one made: no other screen shows first.
        const auto items = view.root->findChildren<QQuickItem *>();
        const QStringList screens {"loginView", "siteSelectionView", "mainView"};
        QCOMPARE(std::count_if(items.begin(), items.end(),
                               [&](const QQuickItem *item) { return screens.contains(item->objectName()); }),
                 1);
        QCOMPARE(view.root->property("showsMainView").toBool(), signedIn);
        // Counts cannot be negative, so a sum of 0 proves that neither line was logged.
        QCOMPARE(log.count(authenticatedLine) + log.count(logoutLine), 0);
    }

    void signInWithOneSiteConfiguresTheClient()
    {
        AppStateFixture f;
        f.createState();
        View view(f.state.get());
        AppStateLog log;
        f.manager->startLogin();
        QCOMPARE(view.screen(), QString("loginView"));
        f.manager->handleCallbackURL(f.consent(f.openedUrls.last()));
        // The sign-in finishes through the event loop, so the screen is polled here, while the
        // checks before the callback are immediate.
        QTRY_COMPARE(view.screen(), QString("mainView"));
        QCOMPARE(log.count(authenticatedLine), 1);
        QCOMPARE(f.clientCloudId(), QString("cloud-1"));
        QVERIFY(f.clientHasProvider());
    }

    void signInWithSeveralSitesGoesThroughTheList()
    {
        AppStateFixture f;
        f.identity.setSites({QJsonObject {{"id", "cloud-1"},
                                          {"url", "https://one.example.test"},
                                          {"name", "one"},
                                          {"scopes", QJsonArray {}}},
                             QJsonObject {{"id", "cloud-2"},
                                          {"url", "https://two.example.test"},
                                          {"name", "two"},
                                          {"scopes", QJsonArray {}}}});
        f.createState();
        View view(f.state.get());
        AppStateLog log;
        f.signIn();
        QTRY_COMPARE(view.screen(), QString("siteSelectionView"));
        QCOMPARE(log.count(authenticatedLine), 0);
        QCOMPARE(f.clientCloudId(), std::nullopt);
        // Index 1 is cloud-2, so a client that simply took the first site would fail the last
        // check.
        f.manager->selectSite(f.manager->authState().sites().at(1));
        QTRY_COMPARE(view.screen(), QString("mainView"));
        QCOMPARE(f.clientCloudId(), QString("cloud-2"));
    }

    void cancellingTheSiteListCallsNothing()
    {
        AppStateFixture f;
        f.identity.setSites(
            {QJsonObject {
                 {"id", "a"}, {"url", "https://a.example.test"}, {"name", "a"}, {"scopes", QJsonArray {}}},
             QJsonObject {
                 {"id", "b"}, {"url", "https://b.example.test"}, {"name", "b"}, {"scopes", QJsonArray {}}}});
        f.createState();
        View view(f.state.get());
        f.signIn();
        QTRY_COMPARE(view.screen(), QString("siteSelectionView"));
        // Starts once the list is showing, so only the cancellation is measured. No client was
        // configured yet, and leaving the list must log neither a sign-in nor a sign-out.
        AppStateLog log;
        f.manager->logout();
        QCOMPARE(view.screen(), QString("loginView"));
        QCOMPARE(log.count(authenticatedLine) + log.count(logoutLine), 0);
    }

    void signOutFromTheMainViewClearsTheClient()
    {
        AppStateFixture f;
        f.startSignedIn(3600);
        View view(f.state.get());
        AppStateLog log;
        auto *signOut = view.root->findChild<QQuickItem *>("signOutButton");
        QVERIFY(signOut);
        // Emits the button's signal directly, which needs no window or mouse event. The handlers
        // have run by the time the call returns, so the following checks need no waiting.
        QMetaObject::invokeMethod(signOut, "clicked");
        QCOMPARE(view.screen(), QString("loginView"));
        QCOMPARE(log.count(logoutLine), 1);
        QCOMPARE(f.clientCloudId(), std::nullopt);
        QVERIFY(!f.store.hasTokens());
    }

    void failedSignInShowsTheLoginScreen()
    {
        AppStateFixture f;
        f.createState();
        View view(f.state.get());
        AppStateLog log;
        f.identity.answerTokenRequestsWith(FakeJiraServer::Response::json(QJsonObject {}, 400));
        f.signIn();
        // The login screen shows both before and after the failure. Waiting for the error state
        // first keeps the screen check from passing before the refusal has arrived.
        QTRY_COMPARE(f.kind(), AuthState::Kind::Error);
        QCOMPARE(view.screen(), QString("loginView"));
        QCOMPARE(log.count(authenticatedLine) + log.count(logoutLine), 0);
    }

    void startupNoticeReachesTheLoginScreen()
    {
        AppStateFixture f;
        f.startSignedIn(100);
        // The tokens are removed after the state was set up with them, and the view exists before
        // the checks run, so the notice has to reach a view that is already built.
        f.store.clearAll();
        View view(f.state.get());
        runToEnd(f.state->performStartupChecks());
        QCOMPARE(view.screen(), QString("loginView"));
        const auto *screen = view.root->property("screen").value<QQuickItem *>();
        QCOMPARE(screen->property("startupError").toString(),
                 QString("Session expired. Please log in again."));
    }
};

QTEST_MAIN(TestRootView)
#include "tst_rootview.moc"
