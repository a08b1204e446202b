/*
 * Drives the main view model, with its board and issue panel view models, against a fake Jira
 * server and checks both the state they show and the requests they send. A test stores settings or
 * sets routes, delays and faults on the fixture first, then builds the model, since start-up
 * choices and answers depend on them. Calls that return a task are run to their end, or held
 * unfinished while something else happens, to see that late answers change nothing. Work started
 * without a task is awaited through signals or polling. Counting recorded requests then shows what
 * was loaded, loaded again or left alone.
 */
#include "BoardFixtures.h"
#include "BoardTestSupport.h"
#include "HeldAnswers.h"
#include "MainViewModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;
using namespace std::chrono_literals;

namespace {

QStringList projectNames(const QList<JiraProject> &projects)
{
    QStringList names;
    for (const JiraProject &project : projects)
        names.append(project.name);
    return names;
}

// Keeps the order of the list, so comparisons with {3, 2} check the order of the boards as well as
// which ones arrived.
QList<qint64> boardIds(const QList<JiraAgileBoard> &boards)
{
    QList<qint64> ids;
    for (const JiraAgileBoard &board : boards)
        ids.append(board.id);
    return ids;
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so no
// settings, faults or recorded requests carry over from one row to the next.
class MainViewModelTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<JiraFixture> m_jira;
    // Built from the services of m_jira and therefore has to be destroyed before it. Being
    // declared second gives that order on destruction too.
    std::unique_ptr<MainViewModel> m_model;

    // Call this after the settings a test wants the model to start from are stored. The reference
    // is valid until cleanup() or another call, which replaces the model.
    MainViewModel &makeModel()
    {
        m_model = std::make_unique<MainViewModel>(m_jira->mainServices());
        // Attached before anything is loaded, so the testers are in place for the column model's
        // first change.
        attachModelTesters(m_model->boardViewModel()->columnModel());
        return *m_model;
    }

    // Counts the GET requests recorded so far, or since clearReceivedRequests(). The pattern is a
    // regular expression, so a caller that also means the paths below an issue ends it in ".*".
    qsizetype requests(const QString &pattern) const
    {
        return m_jira->server.receivedRequests("GET", pattern).size();
    }
    // The transition of `issueKey` that leads to `statusId`, as the card menu lists it.
    static JiraTransition transitionTo(BoardViewModel &board, const QString &issueKey,
                                       const QString &statusId)
    {
        // Blocks until the transitions have been loaded through the board. If none leads to the
        // status, the result is a default-constructed transition, so the status id passed in has
        // to be one the issue can reach.
        for (const JiraTransition &transition : QCoro::waitFor(board.loadTransitions(issueKey)))
            if (transition.to.id == statusId)
                return transition;
        return {};
    }

    qsizetype boardListRequests() const { return requests(m_jira->agile("board")); }
    // Matches the configuration of any board number. One such request stands for one board load in
    // the tests that count them.
    qsizetype configurationRequests() const { return requests(m_jira->agile("board/[0-9]+/configuration")); }

private slots:
    void init() { m_jira = std::make_unique<JiraFixture>(); }

    void cleanup()
    {
        // The model goes first because it still uses the fixture's services while it exists.
        m_model.reset();
        m_jira.reset();
    }

    void startupWithoutAChoiceLoadsProjectsAndFieldsOnly()
    {
        MainViewModel &model = makeModel();
        run(model.loadInitialData());
        QCOMPARE(projectNames(model.projects()), QStringList({"Nova Sync Service", "Orbelle App"}));
        QVERIFY(model.fieldDefinitions().contains("customfield_10016"));
        QVERIFY(!model.isLoadingProjects() && !model.isLoadingFields());
        // With no stored project there is nothing to list boards for, so start-up must not ask.
        QCOMPARE(boardListRequests(), 0);
        QCOMPARE(model.windowTitle(), QStringLiteral("Quillmere"));
    }

    void startupRestoresTheChoice_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<qint64>("board"); // 0: none stored
        QTest::addColumn<qint64>("chosenBoard");
        // How many times the board's configuration is requested during start-up, which shows how
        // often the board was loaded.
        QTest::addColumn<int>("configurationLoads");

        QTest::newRow("project and board") << "ORB" << qint64(1) << qint64(1) << 1;
        // The only board is chosen (and loaded), then loaded again by the last start-up step.
        QTest::newRow("project with one board") << "ORB" << qint64(0) << qint64(1) << 2;
        // With two boards there is no obvious one to choose, so none is chosen and no
        // configuration is requested.
        QTest::newRow("project with two boards") << "NOVA" << qint64(0) << qint64(0) << 0;
    }

    void startupRestoresTheChoice()
    {
        QFETCH(QString, project);
        QFETCH(qint64, board);
        QFETCH(qint64, chosenBoard);
        QFETCH(int, configurationLoads);
        m_jira->settings->setSelectedProjectKey(project);
        // A 0 in the row means the key is left out of the settings altogether, rather than stored
        // as 0.
        if (board)
            m_jira->settings->setSelectedBoardId(board);

        MainViewModel &model = makeModel();
        run(model.loadInitialData());
        QCOMPARE(m_jira->boardService.currentProjectKey(), project);
        // No selection becomes 0 here, matching the 0 that the rows use for "no board chosen".
        QCOMPARE(model.selectedBoardId().value_or(0), chosenBoard);
        QCOMPARE(configurationRequests(), configurationLoads);
        QCOMPARE(model.boardViewModel()->hasColumns(), chosenBoard != 0);
    }

    void choosingAProjectWithOneBoardChoosesIt()
    {
        MainViewModel &model = makeModel();
        // The project names are needed for the window title checked at the end, which is made of
        // the project's name and the board's name.
        run(model.loadProjects());
        // Set again whenever the loading flag drops, so it holds what was shown at the last of
        // those moments. It proves that the automatic choice of the only board is part of loading
        // the list: the board has its columns before the list is reported as done.
        bool boardShownWhenListDone = false;
        connect(&model, &MainViewModel::isLoadingBoardsChanged, this, [&] {
            if (!model.isLoadingBoards())
                boardShownWhenListDone = model.boardViewModel()->hasColumns();
        });

        run(model.selectProject("ORB"));
        QVERIFY(boardShownWhenListDone);
        QCOMPARE(boardIds(model.boards()), QList<qint64> {1});
        QCOMPARE(model.selectedBoardId(), 1);
        QCOMPARE(m_jira->storedPreference("selectedProjectKey").toString(), QStringLiteral("ORB"));
        QCOMPARE(m_jira->storedPreference("selectedBoardId").toLongLong(), 1);
        QCOMPARE(model.windowTitle(), QStringLiteral("Orbelle App - ORB board"));
    }

    void choosingAnotherProjectClearsTheOldBoardAtOnce()
    {
        MainViewModel &model = makeModel();
        run(model.selectProject("ORB"));
        BoardViewModel &board = *model.boardViewModel();
        // A selected issue and a search text are set so that the switch has something to clear
        // besides the columns.
        board.setSelectedIssueKey(QStringLiteral("ORB-4"));
        board.setSearchText("pantry");

        // A QCoro task starts running when it is called and goes on to its first suspension. The
        // checks before run() therefore see what the switch does at once, before the event loop
        // has delivered any answer.
        QCoro::Task<> choosing = model.selectProject("NOVA");
        QVERIFY(model.boards().isEmpty());
        QVERIFY(!board.hasColumns() && !board.boardConfiguration());
        QCOMPARE(board.columnModel()->rowCount(), 0);
        QVERIFY(!model.selectedBoardId() && !board.selectedIssueKey() && board.searchText().isEmpty());
        // The stored board id goes as well, otherwise the next start would pair the new project
        // with a board of the old one.
        QVERIFY(!m_jira->storedPreference("selectedBoardId").isValid());

        // Finishing the task delivers the new list. It has two boards, so the board stays unchosen
        // and cleared.
        run(std::move(choosing));
        QCOMPARE(boardIds(model.boards()), QList<qint64>({3, 2}));
        QVERIFY(!model.selectedBoardId());
        QVERIFY(!board.hasColumns());
        QCOMPARE(model.windowTitle(), QStringLiteral("Quillmere")); // projects never loaded here
    }

    void aBoardLoadOfTheOldProjectNeverLands()
    {
        MainViewModel &model = makeModel();
        // The delay keeps the configuration of board 1 on its way while the project changes.
        m_jira->delay("GET", m_jira->agile("board/1/configuration"), 300);
        QCoro::Task<> oldBoard = model.selectBoard(1);
        run(model.selectProject("NOVA"));
        // The outdated load is run to its end, so its answer has had its chance to land before the
        // checks. It must neither fill the columns nor leave the loading flag set.
        run(std::move(oldBoard));
        QVERIFY(!model.boardViewModel()->hasColumns());
        QVERIFY(!model.boardViewModel()->isLoading());
    }

    void onlyTheNewestBoardListLands()
    {
        MainViewModel &model = makeModel();
        m_jira->delay("GET", m_jira->agile("board"), 300);
        // Both choices are started without waiting, so the second overtakes the first while the
        // first one's list is still outstanding.
        QCoro::Task<> orb = model.selectProject("ORB");
        QCoro::Task<> nova = model.selectProject("NOVA");
        run(std::move(nova));
        QCOMPARE(boardIds(model.boards()), QList<qint64>({3, 2}));
        // The flag belongs to the newest load: it drops when that one ends, even though the older
        // task has not been awaited yet.
        QVERIFY(!model.isLoadingBoards());

        // Now the older load ends too, and its list must be dropped.
        run(std::move(orb));
        QCOMPARE(boardIds(model.boards()), QList<qint64>({3, 2}));
        QVERIFY(!model.selectedBoardId()); // ORB's only board was not chosen behind the user's back
        QVERIFY(!model.isLoadingBoards());
        // ORB has a single board, which would be chosen and loaded if its list were accepted. No
        // configuration request shows that this did not happen.
        QCOMPARE(configurationRequests(), 0);
    }

    void projectWithoutBoardsLeavesNothingChosen()
    {
        MainViewModel &model = makeModel();
        // ORB is chosen first so that a list, a chosen board and its columns exist and can be seen
        // to go away.
        run(model.selectProject("ORB"));
        run(model.selectProject("ZZZ"));
        QVERIFY(model.boards().isEmpty());
        QVERIFY(!model.isLoadingBoards());
        QVERIFY(!model.selectedBoardId());
        QVERIFY(!model.boardViewModel()->hasColumns());
    }

    void everyChoiceIsPersistedAndReloaded()
    {
        MainViewModel &model = makeModel();
        run(model.selectBoard(1));
        model.boardViewModel()->setSelectedIssueKey(QStringLiteral("ORB-4"));
        // Choosing the board that is already chosen is a full reload: a second configuration
        // request is made and the issue selection is dropped.
        run(model.selectBoard(1));
        QCOMPARE(configurationRequests(), 2);
        QVERIFY(!model.boardViewModel()->selectedIssueKey());

        // A write of the unchanged key is stored again.
        m_jira->preferences->remove("selectedBoardId");
        QSignalSpy changed(&model, &MainViewModel::selectedBoardIdChanged);
        model.setSelectedBoardIdValue(QVariant(1));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_jira->storedPreference("selectedBoardId").toLongLong(), 1);
        // An invalid QVariant stands for no project and removes the stored key instead of storing
        // an empty value.
        model.setSelectedProjectKeyValue(QVariant());
        QVERIFY(!m_jira->storedPreference("selectedProjectKey").isValid());
    }

    void fieldDefinitionsKeepTheFirstOfAnId()
    {
        // Three entries with two distinct ids: two definitions must remain, and customfield_1
        // keeps the name "First".
        const QJsonArray fields {
            QJsonObject {{"id", "summary"}, {"name", "Summary"}, {"custom", false}},
            QJsonObject {{"id", "customfield_1"}, {"name", "First"}, {"custom", true}},
            QJsonObject {{"id", "customfield_1"}, {"name", "Second"}, {"custom", true}},
        };
        // The list is captured by value because the route lives in the server, which outlasts this
        // function's locals.
        m_jira->server.route("GET", m_jira->platform("field"), [fields](const FakeJiraServer::Request &) {
            return FakeJiraServer::Response::json(fields);
        });
        MainViewModel &model = makeModel();
        run(model.loadFieldDefinitions());
        QCOMPARE(model.fieldDefinitions().size(), 2);
        QCOMPARE(model.fieldDefinitions().value("customfield_1").name, QStringLiteral("First"));
        // The map form nests one map per field under the field's id, so the name is read in two
        // steps.
        QCOMPARE(model.fieldDefinitionMap().value("summary").toMap().value("name").toString(),
                 QStringLiteral("Summary"));
    }

    void boardRefreshRetriesMissingFieldDefinitions()
    {
        m_jira->settings->setSelectedBoardId(1);
        // The fault covers four requests, and the load that follows must still end without any
        // definitions.
        m_jira->server.injectFault("GET", m_jira->platform("field"), {.status = 500}, 4);
        MainViewModel &model = makeModel();
        QSignalSpy refreshed(&model, &MainViewModel::boardRefreshed);
        run(model.loadFieldDefinitions());
        QVERIFY(model.fieldDefinitions().isEmpty());

        run(model.boardViewModel()->refresh());
        QCOMPARE(refreshed.count(), 1);
        // The board refresh only sets off the new field load and does not wait for it, so its task
        // may end first. The definitions are therefore polled for.
        QVERIFY(waitUntil([&] { return !model.fieldDefinitions().isEmpty(); }));
        const qsizetype fieldLoads = requests(m_jira->platform("field"));

        // The definitions are present now, so another refresh must not ask for them. Waiting on
        // the server before counting gives a stray request time to show up.
        run(model.boardViewModel()->refresh());
        QVERIFY(waitForHeldAnswers(m_jira->server, 0ms));
        QCOMPARE(requests(m_jira->platform("field")), fieldLoads);
    }

    // A list that failed says so until a load of it succeeds; the user's refresh loads it again.
    void failedListsSayWhyAndRefreshRetriesThem_data()
    {
        QTest::addColumn<QString>("path");
        // Property names, read through QObject::property(), so that one test body serves all three
        // lists.
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("projects") << "project" << QByteArray("projects") << QByteArray("projectsError");
        QTest::newRow("users") << "user/assignable/search" << QByteArray("assignableUsers")
                               << QByteArray("usersError");
        QTest::newRow("fields") << "field" << QByteArray("fieldDefinitions") << QByteArray("fieldsError");
    }

    void failedListsSayWhyAndRefreshRetriesThem()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, error);
        m_jira->settings->setSelectedProjectKey(QStringLiteral("NOVA"));
        m_jira->server.injectFault("GET", m_jira->platform(path), {.status = 403});
        MainViewModel &model = makeModel();
        // The property can be a map or a list. QVariant::toList() gives an empty list for a
        // QVariantMap, so without the type check a loaded map would be counted as 0.
        const auto size = [&] {
            const QVariant value = model.property(list.constData());
            return value.metaType() == QMetaType::fromType<QVariantMap>() ? value.toMap().size()
                                                                          : value.toList().size();
        };
        run(model.loadInitialData());
        // Called explicitly so that the users row has made its failing request before the errors
        // are compared.
        run(model.loadAssignableUsersIfNeeded());
        QCOMPARE(size(), 0);
        QCOMPARE(model.property(error.constData()).toString(), QStringLiteral("HTTP 403: Injected failure"));
        // A failure is reported only under its own list. The other error properties have to stay
        // empty, including the one for boards, which has no row here.
        for (const char *other : {"projectsError", "boardsError", "usersError", "fieldsError"}) {
            if (error != other)
                QVERIFY2(model.property(other).toString().isEmpty(), other);
        }

        // Taken before the refresh, so a larger number afterwards proves a new request. The exact
        // increase is left open, since a list may take more than one page.
        const qsizetype attempts = requests(m_jira->platform(path));
        run(model.refresh());
        QVERIFY(waitUntil([&] { return size() > 0; }));
        QVERIFY(model.property(error.constData()).toString().isEmpty());
        QVERIFY(requests(m_jira->platform(path)) > attempts);

        // Lists that loaded are not asked for again.
        const qsizetype loaded = requests(m_jira->platform(path));
        run(model.refresh());
        QVERIFY(waitForHeldAnswers(m_jira->server, 0ms));
        QCOMPARE(requests(m_jira->platform(path)), loaded);
    }

    void removedIssueClearsOnlyItsSelection()
    {
        MainViewModel &model = makeModel();
        run(model.selectBoard(1));
        BoardViewModel &board = *model.boardViewModel();
        board.setSelectedIssueKey(QStringLiteral("ORB-4"));
        // Another issue than the selected one: the selection has to survive this call and go with
        // the next.
        model.issueRemoved("ORB-8");
        QCOMPARE(board.selectedIssueKey(), QStringLiteral("ORB-4"));
        model.issueRemoved("ORB-4");
        QVERIFY(!board.selectedIssueKey());
        // Polled, because the count need not have settled when issueRemoved() returns.
        QTRY_COMPARE_WITH_TIMEOUT(board.filteredIssueCount(), 38, 5000);
    }

    // The panel was closed on an issue that someone else then deleted: the refreshes that find
    // it gone from the board read nothing of it.
    void anIssueWhosePanelWasClosedIsNotReadWhenItLeavesTheBoard()
    {
        MainViewModel &model = makeModel();
        run(model.selectBoard(1));
        BoardViewModel &board = *model.boardViewModel();
        IssueDetailViewModel &detail = *model.issueDetailViewModel();
        const QString key = QStringLiteral("ORB-8");
        board.setSelectedIssueKey(key);
        run(detail.load(key));
        QVERIFY(detail.issue());
        // Closed as the panel's close button does.
        detail.leaveIssue();
        // The panel and the selection are separate state, so closing takes both steps:
        // leaveIssue() empties the panel and this clears the board's selection.
        board.setSelectedIssueKey(std::nullopt);
        // Deleted through the service rather than the panel, so the view models are not told and
        // can find out only by refreshing.
        run(m_jira->issueService.deleteIssue(key));
        QVERIFY(m_jira->site.issue(key).isEmpty());

        // Forgets the reads made while the panel was open. The count at the end then covers the
        // two refreshes alone.
        m_jira->server.clearReceivedRequests();
        for (int refresh = 0; refresh < 2; ++refresh) {
            // startRefresh() returns no task to wait on, so the end is seen by its signal. The spy
            // is created first so that the signal cannot be missed, and anew in each round so that
            // an earlier signal is not taken for this one.
            QSignalSpy refreshed(&board, &BoardViewModel::didRefresh);
            board.startRefresh();
            QVERIFY(refreshed.wait(int(testBound(10000))));
        }
        QVERIFY(!board.issueData(key).isValid());
        QVERIFY(waitForHeldAnswers(m_jira->server, 0ms));
        // The trailing ".*" also covers anything below the issue, such as its transitions.
        QCOMPARE(requests(m_jira->platform("issue/ORB-8.*")), 0);
    }

    // The card menu's status change is under way when the issue is deleted from its panel; the
    // change's answer comes after the delete's and reads nothing of the removed issue.
    void aBoardChangeAnsweredAfterTheDeleteReadsNothingOfTheIssue()
    {
        MainViewModel &model = makeModel();
        run(model.selectBoard(1));
        BoardViewModel &board = *model.boardViewModel();
        IssueDetailViewModel &detail = *model.issueDetailViewModel();
        const QString key = QStringLiteral("ORB-8");
        board.setSelectedIssueKey(key);
        run(detail.load(key));
        // Loaded before the route below is set and before the issue is deleted, as the transition
        // has to come from an issue that still exists.
        const JiraTransition toDone = transitionTo(board, key, "10004");
        // Jira made the change; the end of its answer is held until the test sends it.
        const auto answer = std::make_shared<FakeJiraServer::PacedBody>(QByteArray("{}"), 1);
        // The test and the route share the body, so the test can see that part of it has gone out
        // and later release the rest.
        m_jira->server.route("POST", m_jira->platform("issue/ORB-8/transitions"), [answer](const auto &) {
            return FakeJiraServer::Response::paced(answer, "application/json");
        });
        QSignalSpy changed(&board, &BoardViewModel::issueChangedByBoard);
        board.changeStatus(key, toDone);
        // Once a byte has been sent, the server has received the change and begun to answer. The
        // delete below therefore certainly overlaps with it.
        QVERIFY(waitUntil([&] { return answer->sentBytes() > 0; }));

        QVERIFY(QCoro::waitFor(detail.deleteIssue()));
        QVERIFY(!board.selectedIssueKey());
        // Cleared only after the delete has finished, so reads that belong to the delete are not
        // counted. What is left is what the late answer sets off.
        m_jira->server.clearReceivedRequests();
        answer->sendNext();
        QVERIFY(changed.wait(int(testBound(10000))));
        QVERIFY(waitForHeldAnswers(m_jira->server, 0ms));
        QCOMPARE(requests(m_jira->platform("issue/ORB-8.*")), 0);
        QVERIFY(!detail.issue());
    }

    // A status change made on the board, from the card menu or by a drag, shows in the open
    // panel; the board's changes to other issues leave it alone.
    void theOpenPanelFollowsTheBoardsStatusChanges_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("card menu") << true;
        QTest::newRow("drag") << false;
    }

    void theOpenPanelFollowsTheBoardsStatusChanges()
    {
        QFETCH(bool, fromMenu);
        MainViewModel &model = makeModel();
        run(model.selectBoard(1));
        BoardViewModel &board = *model.boardViewModel();
        IssueDetailViewModel &detail = *model.issueDetailViewModel();
        board.setSelectedIssueKey(QStringLiteral("ORB-8"));
        run(detail.load(QStringLiteral("ORB-8")));
        // Reads the panel anew at each call, so it can be polled. It needs a loaded issue, as the
        // optionals are dereferenced without a check.
        const auto shownStatus = [&] { return detail.issue()->fields->status->id; };
        QCOMPARE(shownStatus(), QStringLiteral("10006"));
        const auto siteStatus = [&](const char *key) {
            return m_jira->site.issue(key)["fields"].toObject()["status"].toObject()["id"].toString();
        };
        const auto issueLoads = [&] { return requests(m_jira->platform("issue/ORB-8")); };
        // Taken after the panel's first load, so the later comparison with loadsBefore + 1 means
        // exactly one reload.
        const qsizetype loadsBefore = issueLoads();
        const JiraTransition toDone = transitionTo(board, "ORB-8", "10004");

        // The menu sends a transition that is already known. The drag names only the column and
        // status it comes from and the target column, which leaves the transition for the board to
        // find.
        if (fromMenu)
            board.changeStatus(QStringLiteral("ORB-8"), toDone);
        else
            board.moveIssue(IssueTransferItem {"ORB-8", detail.issue()->id, "In Progress", "10006"}, "Done");

        QVERIFY(waitUntil([&] { return shownStatus() == QStringLiteral("10004"); }));
        QCOMPARE(siteStatus("ORB-8"), QStringLiteral("10004"));
        QCOMPARE(issueLoads(), loadsBefore + 1);

        // The same kind of change on an issue that the panel does not show. The site is polled
        // until it has the change, and only then is it checked that ORB-8 was not read again.
        board.changeStatus(QStringLiteral("ORB-4"), transitionTo(board, "ORB-4", "10004"));
        QVERIFY(waitUntil([&] { return siteStatus("ORB-4") == QStringLiteral("10004"); }));
        QVERIFY(waitForHeldAnswers(m_jira->server, 0ms));
        QCOMPARE(issueLoads(), loadsBefore + 1);
    }

    // Jira makes the change and the gateway answers 504, or the gateway answers 502 without
    // passing the change on, and every read of the site then fails, as in an outage: the user is
    // told the change may have been made, in the words of that first answer, never that it
    // failed. Once Jira answers again the board's next refresh shows the issue where Jira has it,
    // on the board and in the open panel: a deleted or archived issue closes the panel, and a
    // change the panel sent that Jira does not hold is said not made, its editor still open.
    void aChangeWhoseOutcomeIsNotKnownEndsWhereJiraHasIt_data()
    {
        // "drag", "card menu", "panel status", "panel summary", "rank", "panel delete", "panel archive"
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("acted"); // Jira made the change: 504; the gateway did not pass it on: 502
        QTest::newRow("drag to another column") << "drag" << true;
        QTest::newRow("status from the card menu") << "card menu" << true;
        QTest::newRow("status in the panel") << "panel status" << true;
        QTest::newRow("summary in the panel") << "panel summary" << true;
        QTest::newRow("drag within the column") << "rank" << true;
        QTest::newRow("delete in the panel") << "panel delete" << true;
        QTest::newRow("archive in the panel") << "panel archive" << true;
        // The rows that are not passed on cover the panel's changes only, because the checks for
        // them read the panel's saveError().
        QTest::newRow("status in the panel, not passed on") << "panel status" << false;
        QTest::newRow("summary in the panel, not passed on") << "panel summary" << false;
        QTest::newRow("delete in the panel, not passed on") << "panel delete" << false;
        QTest::newRow("archive in the panel, not passed on") << "panel archive" << false;
    }

    void aChangeWhoseOutcomeIsNotKnownEndsWhereJiraHasIt()
    {
        QFETCH(QString, change);
        QFETCH(bool, acted);
        MainViewModel &model = makeModel();
        run(model.selectBoard(1));
        BoardViewModel &board = *model.boardViewModel();
        IssueDetailViewModel &detail = *model.issueDetailViewModel();
        const QString key = QStringLiteral("ORB-8");
        board.setSelectedIssueKey(key);
        run(detail.load(key));
        const JiraTransition toDone = transitionTo(board, key, "10004");
        const QString oldSummary = detail.issue()->fields->summary;
        const QString newSummary = QStringLiteral("Made while the gateway timed out");
        // Returns a copy of the column, so startColumn keeps the cards and their order as they
        // were before the change. An issue that is on no column gives a default column with an
        // empty id.
        const auto columnOf = [&](const QString &issueKey) {
            for (const BoardColumn &column : board.columns())
                for (const JiraIssue &issue : column.issues)
                    if (issue.key == issueKey)
                        return column;
            return BoardColumn {};
        };
        const BoardColumn startColumn = columnOf(key);
        // Moving within a column needs a second card to move past.
        QVERIFY(startColumn.issues.size() > 1);
        // The first card, unless that is the issue itself; then the second one.
        const QString neighbour = startColumn.issues.first().key == key ? startColumn.issues.at(1).key
                                                                        : startColumn.issues.first().key;

        const bool rank = change == QLatin1String("rank");
        const bool summary = change == QLatin1String("panel summary");
        const bool deletion = change == QLatin1String("panel delete");
        const bool archive = change == QLatin1String("panel archive");
        // Saving the summary and deleting the issue use the same path and differ only in the
        // method, so the fault needs both to hit the right request.
        const QByteArray method = deletion ? "DELETE" : rank || summary || archive ? "PUT" : "POST";
        const QString write = rank ? m_jira->agile("issue/rank")
            : summary || deletion  ? m_jira->platform("issue/ORB-8")
            : archive              ? m_jira->platform("issue/archive")
                                   : m_jira->platform("issue/ORB-8/transitions");
        const int status = acted ? 504 : 502;
        m_jira->server.injectFault(method, write, {.status = status, .actFirst = acted});
        // A second failure waits in case these writes are sent again. The message must still quote
        // the first answer, 504 or 502, and not this 503.
        if (rank || summary)
            m_jira->server.injectFault(method, write, {.status = 503});
        // Once the write is in, nothing more is read.
        bool sent = false;
        // Reads are broken only when the write arrives, because a change may need to read
        // something before it is sent. std::exchange lets this happen once, and the large count
        // keeps every read failing until clearFaults().
        connect(&m_jira->server, &FakeJiraServer::requestReceived, this, [&](const QByteArray &received) {
            if (received == method && !std::exchange(sent, true))
                m_jira->server.injectFault("GET", QStringLiteral(".*"), {.status = 503}, 1000);
        });

        // The board's calls return nothing to wait on and report later through the board's error
        // message. The panel's calls are run to their end, and its delete and archive must answer
        // false, as success is not known.
        if (change == QLatin1String("drag"))
            board.moveIssue(IssueTransferItem {key, detail.issue()->id, startColumn.id, "10006"}, "Done");
        else if (change == QLatin1String("card menu"))
            board.changeStatus(key, toDone);
        else if (change == QLatin1String("panel status"))
            run(detail.changeStatus(toDone));
        else if (summary) {
            detail.startEditing(IssueDetailViewModel::Summary);
            detail.setDraftSummary(newSummary);
            run(detail.saveSummary());
        } else if (deletion)
            QVERIFY(!QCoro::waitFor(detail.deleteIssue()));
        else if (archive)
            QVERIFY(!QCoro::waitFor(detail.archiveIssue()));
        else
            board.reorderIssue(IssueTransferItem {key, detail.issue()->id, startColumn.id, "10006"},
                               neighbour, startColumn.issues.first().key == neighbour);

        // Board changes report in moveErrorMessage() and panel changes in saveError(), so the
        // row's name decides where the message is looked for.
        const bool onBoard = !change.startsWith(QLatin1String("panel"));
        const auto told = [&] {
            return onBoard ? board.moveErrorMessage() : detail.saveError().value_or(QString());
        };
        QVERIFY(waitUntil([&] { return !told().isEmpty(); }));
        QVERIFY2(told().contains(QStringLiteral("whether the change was made is not known")),
                 qPrintable(told()));
        QVERIFY2(told().contains(QStringLiteral("(%1)").arg(status)), qPrintable(told()));
        // "Failed" would claim that nothing was changed, which is not known at this point.
        QVERIFY2(!told().contains(QStringLiteral("Failed")), qPrintable(told()));
        QCOMPARE(board.moveOutcomeUnknown(), onBoard);
        // The issue stays selected even after a delete or an archive, until a refresh has shown
        // that it is gone.
        QCOMPARE(board.selectedIssueKey(), std::optional(key));
        // Read straight from the fake site, which has already carried out the move in the rank
        // row. This is the order the board has to end up with.
        const QStringList siteOrder = m_jira->site.boardIssueKeys(1);

        // The faults have to go before the refresh, which would otherwise get 503 for its reads as
        // well.
        m_jira->server.clearFaults();
        board.clearMoveError();
        run(model.refresh());

        const BoardColumn endColumn = columnOf(key);
        if ((deletion || archive) && acted) {
            // Polled, because the panel settles what became of its own change separately from the
            // refresh that was awaited above.
            QTRY_VERIFY_WITH_TIMEOUT(!board.selectedIssueKey(), 5000);
            QVERIFY(endColumn.id.isEmpty());
            // The user removed the issue from this very panel, so it closes without a notice that
            // the issue is gone.
            QCOMPARE(detail.goneNotice(), QString());
        } else if (!acted) {
            // With Jira readable again the doubt is resolved: the message turns from "not known"
            // into a plain failure that names the action and still carries the 502 of the first
            // answer.
            const QString prefix = summary ? QStringLiteral("Failed to save: ")
                : deletion                 ? QStringLiteral("Failed to delete issue: ")
                : archive                  ? QStringLiteral("Failed to archive issue: ")
                                           : QStringLiteral("Failed to change status: ");
            QTRY_VERIFY_WITH_TIMEOUT(detail.saveError().value_or(QString()).startsWith(prefix), 5000);
            const QString said = *detail.saveError();
            QVERIFY2(said.contains(QStringLiteral("(502)")) && said.contains(QStringLiteral("not make")),
                     qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("not known")), qPrintable(said));
            QCOMPARE(board.selectedIssueKey(), std::optional(key));
            // Jira never held the change, so the card is in its old column and the panel shows the
            // old status and summary.
            QCOMPARE(endColumn.id, startColumn.id);
            QCOMPARE(detail.issue()->fields->status->id, QStringLiteral("10006"));
            QCOMPARE(detail.issue()->fields->summary, oldSummary);
            if (summary) {
                // The editor is still open with the text the user typed, so saving again needs no
                // retyping.
                QCOMPARE(detail.editingField(), std::optional(IssueDetailViewModel::Summary));
                QCOMPARE(detail.draftSummary(), newSummary);
                // Saved again, the change is made.
                run(detail.saveSummary());
                QCOMPARE(detail.issue()->fields->summary, newSummary);
                QVERIFY2(!detail.saveError(), qPrintable(detail.saveError().value_or(QString())));
            }
            // Leaves before the final check, which expects no error: apart from the summary saved
            // again, the failure message rightly stays.
            return;
        } else if (rank) {
            QStringList shownOrder;
            for (const JiraIssue &issue : endColumn.issues)
                shownOrder.append(issue.key);
            QVERIFY(siteOrder.indexOf(key) >= 0);
            // Compares only which of the two comes first. The positions themselves differ, because
            // siteOrder covers the whole board and shownOrder one column: places 4 and 7 on the
            // site may be 0 and 1 here, and "before" is true for both.
            QCOMPARE(shownOrder.indexOf(key) < shownOrder.indexOf(neighbour),
                     siteOrder.indexOf(key) < siteOrder.indexOf(neighbour));
        } else if (summary) {
            const auto card = std::find_if(endColumn.issues.cbegin(), endColumn.issues.cend(),
                                           [&](const JiraIssue &issue) { return issue.key == key; });
            QVERIFY(card != endColumn.issues.cend());
            // The awaited refresh already updated the card, while the panel catches up on its own
            // and is polled for.
            QCOMPARE(card->fields->summary, newSummary);
            QTRY_COMPARE_WITH_TIMEOUT(detail.issue()->fields->summary, newSummary, 5000);
            // The site holds the new summary, so there is nothing left to edit and the editor has
            // closed by itself.
            QCOMPARE(detail.editingField(), std::nullopt);
        } else {
            // Reached by the drag, the card menu and the panel's status change, which all have to
            // end in the same column and status.
            QCOMPARE(endColumn.name, QStringLiteral("Done"));
            QTRY_COMPARE_WITH_TIMEOUT(detail.issue()->fields->status->id, QStringLiteral("10004"), 5000);
        }
        // The earlier "not known" message has been withdrawn without the user doing anything about
        // it.
        QVERIFY(!detail.saveError());
    }

    // A board that names no estimation field: story points are saved in the site's own
    // story-points field, found in its field list.
    void storyPointsGoWhereTheSiteKeepsThem()
    {
        QFile file(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR "/board-config-1.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject configuration = QJsonDocument::fromJson(file.readAll()).object();
        // Starts from the sample configuration and takes out only this key, so the columns still
        // match the sample issues.
        configuration.remove("estimation");
        m_jira->server.route("GET", m_jira->agile("board/1/configuration"),
                             [configuration](const FakeJiraServer::Request &) {
                                 return FakeJiraServer::Response::json(configuration);
                             });
        MainViewModel &model = makeModel();
        // The field list is loaded before the board is chosen, because with no field named by the
        // board it is the only place to find the story-points field.
        run(model.loadFieldDefinitions());
        run(model.selectBoard(1));
        IssueDetailViewModel &detail = *model.issueDetailViewModel();
        QCOMPARE(detail.estimationFieldId(), std::optional<QString>("customfield_10016"));

        run(detail.load(QStringLiteral("ORB-8")));
        detail.startEditing(IssueDetailViewModel::StoryPoints);
        detail.setDraftStoryPoints(QStringLiteral("5"));
        run(detail.saveStoryPoints());
        const auto updates = m_jira->server.receivedRequests("PUT", m_jira->platform("issue/ORB-8"));
        QCOMPARE(updates.size(), 1);
        // The draft is text but goes out as the JSON number 5, and the update contains no other
        // field.
        QCOMPARE(updates.first().json()["fields"].toObject(), QJsonObject({{"customfield_10016", 5}}));
        QCOMPARE(detail.saveError(), std::nullopt);
    }

    // A board estimated by Original Time Estimate: that field takes a duration through time
    // tracking, not a number, so the story points row says why it cannot be edited and sends
    // nothing.
    void storyPointsAreNotEditedOnABoardEstimatedByTime()
    {
        QFile file(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR "/board-config-1.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject configuration = QJsonDocument::fromJson(file.readAll()).object();
        // Replaces only the estimation of the sample configuration; the rest of the board works as
        // usual.
        configuration["estimation"] = QJsonObject {
            {"type", "field"},
            {"field",
             QJsonObject {{"fieldId", "timeoriginalestimate"}, {"displayName", "Original Time Estimate"}}}};
        m_jira->server.route("GET", m_jira->agile("board/1/configuration"),
                             [configuration](const FakeJiraServer::Request &) {
                                 return FakeJiraServer::Response::json(configuration);
                             });
        MainViewModel &model = makeModel();
        run(model.loadFieldDefinitions());
        run(model.selectBoard(1));
        IssueDetailViewModel &detail = *model.issueDetailViewModel();
        run(detail.load(QStringLiteral("ORB-8")));
        QVERIFY(detail.issue().has_value());

        // Saves without opening the editor first, which shows that saving itself refuses and does
        // not rely on the editor being closed to the user.
        detail.setDraftStoryPoints(QStringLiteral("5"));
        run(detail.saveStoryPoints());
        QVERIFY(m_jira->server.receivedRequests("PUT", m_jira->platform("issue/ORB-8")).isEmpty());
        const QString reason =
            QStringLiteral("This board estimates by time, so story points cannot be edited here.");
        QCOMPARE(detail.saveError(), std::optional(reason));
        QCOMPARE(detail.storyPointsUnavailableReason(), reason);
        // The editor must not open either, so no field is being edited afterwards.
        detail.startEditing(IssueDetailViewModel::StoryPoints);
        QCOMPARE(detail.editingField(), std::nullopt);
    }

    void assignableUsersArePerProject()
    {
        MainViewModel &model = makeModel();
        const QString users = m_jira->platform("user/assignable/search");
        run(model.loadAssignableUsersIfNeeded());
        QCOMPARE(requests(users), 0); // no project chosen

        run(model.selectProject("NOVA"));
        run(model.loadAssignableUsersIfNeeded());
        QVERIFY(!model.assignableUsers().isEmpty());
        // The users of this project are already there, so this call must send nothing.
        run(model.loadAssignableUsersIfNeeded());
        // One load: its first page, then the empty page that ends the list.
        QCOMPARE(requests(users), 2);

        // The users of the previous project never arrive in the next one.
        m_jira->delay("GET", users, 300);
        run(model.selectProject("ORB"));
        // Started but not awaited: the request for ORB's users is outstanding when the project
        // changes.
        QCoro::Task<> orbUsers = model.loadAssignableUsersIfNeeded();
        QVERIFY(model.isLoadingUsers());
        run(model.selectProject("NOVA"));
        // The switch ends the loading state at once instead of waiting for the delayed answer.
        QVERIFY(!model.isLoadingUsers());
        run(std::move(orbUsers));
        // Empty for two reasons: ORB's late users are dropped, and NOVA's are not loaded until
        // somebody asks for them.
        QVERIFY(model.assignableUsers().isEmpty());
        QVERIFY(!model.isLoadingUsers());
    }

    void autoRefreshArming_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("intervalMs"); // 0: not armed

        QTest::newRow("default five minutes") << true << 5 << 300000;
        QTest::newRow("disabled") << false << 5 << 0;
        QTest::newRow("zero minutes") << true << 0 << 0;
        QTest::newRow("negative minutes") << true << -2 << 0;
        // 35791 minutes are 2147460000 ms, just below the int limit of 2147483647 that a QTimer
        // interval has to fit. One minute more would be 2147520000 and overflow.
        QTest::newRow("largest that fits") << true << 35791 << 35791 * 60000;
        QTest::newRow("too large is clamped") << true << 1000000 << 35791 * 60000;
    }

    void autoRefreshArming()
    {
        QFETCH(bool, enabled);
        QFETCH(int, minutes);
        QFETCH(int, intervalMs);
        m_jira->settings->setAutoRefreshEnabled(enabled);
        m_jira->settings->setAutoRefreshInterval(minutes);
        MainViewModel &model = makeModel();
        // Building the model does not arm the timer, whatever the settings say; setupAutoRefresh()
        // does.
        QVERIFY(!model.autoRefreshTimer().isActive());
        model.setupAutoRefresh();
        QCOMPARE(model.autoRefreshTimer().isActive(), intervalMs != 0);
        if (intervalMs)
            QCOMPARE(model.autoRefreshTimer().interval(), intervalMs);
    }

    void autoRefreshFollowsTheSettings()
    {
        MainViewModel &model = makeModel();
        model.setupAutoRefresh();
        // A changed setting reaches the running timer without another setup call: 2 minutes become
        // 120000 ms.
        m_jira->settings->setAutoRefreshInterval(2);
        QCOMPARE(model.autoRefreshTimer().interval(), 120000);
        m_jira->settings->setAutoRefreshEnabled(false);
        QVERIFY(!model.autoRefreshTimer().isActive());
        m_jira->settings->setAutoRefreshEnabled(true);
        QVERIFY(model.autoRefreshTimer().isActive());

        // An explicit stop outlasts later changes of the settings, unlike switching auto-refresh
        // off there, which can be undone by switching it on.
        model.stopAutoRefresh();
        m_jira->settings->setAutoRefreshInterval(3);
        QVERIFY(!model.autoRefreshTimer().isActive());
    }

    void autoRefreshReloadsTheChosenBoard()
    {
        m_jira->settings->setSelectedBoardId(1);
        MainViewModel &model = makeModel();
        model.setupAutoRefresh();
        // Fires the timer's signal by name instead of waiting five minutes. The accessor gives a
        // const timer, hence the cast.
        QVERIFY(QMetaObject::invokeMethod(const_cast<QTimer *>(&model.autoRefreshTimer()), "timeout"));
        // loadInitialData() was never called, so the board id comes from the stored setting alone.
        QVERIFY(waitUntil([&] { return model.boardViewModel()->hasColumns(); }));
        QVERIFY(model.autoRefreshTimer().isActive());
    }

    // A load that is slow is not made slower by auto-refreshes piling onto it.
    void autoRefreshNeverStacksOnALoadUnderWay()
    {
        m_jira->settings->setSelectedBoardId(1);
        MainViewModel &model = makeModel();
        model.setupAutoRefresh();
        // Keeps the first load under way long enough for the tick below to fall into it.
        m_jira->delay("GET", m_jira->agile("board/1/configuration"), 300);
        QCoro::Task<> load = model.boardViewModel()->loadBoard(1);
        QVERIFY(model.boardViewModel()->isLoadUnderWay());

        QVERIFY(QMetaObject::invokeMethod(const_cast<QTimer *>(&model.autoRefreshTimer()), "timeout"));
        run(std::move(load));
        QVERIFY(model.boardViewModel()->hasColumns());
        // One request in all: the tick during the load was dropped and not queued for later.
        QCOMPARE(configurationRequests(), 1);

        // With the load finished the next tick works again, so a dropped tick does not end
        // auto-refresh. The wait also covers the end of this load, so it is not cut off by
        // cleanup().
        QVERIFY(QMetaObject::invokeMethod(const_cast<QTimer *>(&model.autoRefreshTimer()), "timeout"));
        QVERIFY(waitUntil(
            [&] { return configurationRequests() == 2 && !model.boardViewModel()->isLoadUnderWay(); }));
    }

    void stopEndsTheSession()
    {
        m_jira->settings->setSelectedProjectKey(QStringLiteral("ORB"));
        m_jira->settings->setSelectedBoardId(1);
        MainViewModel &model = makeModel();
        model.setupAutoRefresh();
        // Holds the project list back so that stop() comes in the middle of start-up.
        m_jira->delay("GET", m_jira->platform("project"), 200);
        QCoro::Task<> startup = model.loadInitialData();
        QVERIFY(model.isLoadingProjects());

        model.stop();
        QVERIFY(!model.autoRefreshTimer().isActive());
        // The flag drops right away, although the delayed answer is still to come.
        QVERIFY(!model.isLoadingProjects());
        // The interrupted task must still finish and not hang. Its project list is dropped, and
        // start-up does not go on to load the stored board.
        run(std::move(startup));
        QVERIFY(model.projects().isEmpty());
        run(model.boardViewModel()->refresh());
        run(model.selectBoard(1));
        // Neither the rest of start-up nor the explicit refresh and choice after the stop may send
        // a board request, so both counts are added and compared with 0.
        QCOMPARE(boardListRequests() + configurationRequests(), 0);
        m_jira->settings->setAutoRefreshInterval(1);
        QVERIFY(!model.autoRefreshTimer().isActive());
    }
};

// The tests need an event loop for timers and network answers but no windows, so a
// QCoreApplication is enough. The .moc include that follows is needed because the Q_OBJECT class
// is defined in a source file.
QTEST_GUILESS_MAIN(MainViewModelTest)
#include "tst_mainviewmodel.moc"
