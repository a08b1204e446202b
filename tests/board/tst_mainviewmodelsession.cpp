/*
 * Runs a MainViewModel on an AppState whose sign-in and server come from AuthFixture, and checks
 * two ways its work ends: a logout, and the destruction of the state beneath it. Both tests store
 * tokens, then build the manager, settings, state and model in that order, since each is handed
 * what was built before it.
 */
#include "AppSettings.h"
#include "AppState.h"
#include "AuthTestSupport.h"
#include "JsonSettingsFormat.h"
#include "MainViewModel.h"

#include <QTest>

#include <memory>

using namespace quillmere;

// The main view model on the application state: signing out ends its session.
class MainViewModelSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void signingOutStopsTimersAndLoads()
    {
        AuthFixture auth;
        auth.storeRefreshableTokens(3600);
        auth.createManager();
        // Sign-in must hold at the start, or the checks for idleness below would prove nothing.
        QCOMPARE(auth.kind(), AuthState::Kind::Authenticated);
        QSettings preferences(auth.directory.filePath(QStringLiteral("preferences.json")),
                              jsonSettingsFormat());
        AppSettings settings(&preferences);
        settings.setSelectedBoardId(1);
        AppState state(auth.manager.get(), &settings, auth.endpoints.apiGateway);
        MainViewModel model(state);
        model.setupAutoRefresh();
        QVERIFY(model.autoRefreshTimer().isActive());

        auth.manager->logout();
        QVERIFY(!model.autoRefreshTimer().isActive());
        // Counted after the logout, so a request already received by then is left out; the two
        // loads that follow must add none.
        const qsizetype requestsBefore = auth.server.receivedRequests().size();
        runToEnd(model.loadInitialData());
        runToEnd(model.boardViewModel()->refresh());
        QCOMPARE(auth.server.receivedRequests().size(), requestsBefore);
        QVERIFY(!model.isLoadingProjects() && !model.boardViewModel()->isLoading());
    }

    // The application state goes (the app quits) with loads in flight: the model stops before
    // the ended requests could resume its loads on services that are gone.
    void endingTheAppStateStopsTheModel()
    {
        AuthFixture auth;
        auth.storeRefreshableTokens(3600);
        auth.createManager();
        QSettings preferences(auth.directory.filePath(QStringLiteral("preferences.json")),
                              jsonSettingsFormat());
        AppSettings settings(&preferences);
        settings.setSelectedProjectKey(QStringLiteral("ORB"));
        settings.setSelectedBoardId(1);
        auto state = std::make_unique<AppState>(auth.manager.get(), &settings, auth.endpoints.apiGateway);
        MainViewModel model(*state);
        model.setupAutoRefresh();
        // Started but not awaited, so the load is still in flight when the state is destroyed.
        model.startLoadInitialData();
        QVERIFY(model.isLoadingProjects());

        // The model outlives the state it was given by reference, so it must already be idle when
        // reset returns.
        state.reset();
        QVERIFY(!model.autoRefreshTimer().isActive());
        QVERIFY(!model.isLoadingProjects() && !model.boardViewModel()->isLoading());
    }
};

QTEST_GUILESS_MAIN(MainViewModelSessionTest)
#include "tst_mainviewmodelsession.moc"
