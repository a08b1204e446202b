/*
 * Checks a board view model against an in-process fake of the Jira server: loading, failing,
 * stalling, filtering, grouping, saving and stopping. Each test serves a board or takes the
 * fixture's own, adjusts settings, constructs the view model, and drives a load coroutine to its
 * end with run(). It then compares two results: the loaded columns, and the list model a view
 * would show. That model is worked out on the board service's worker, so after a change of view
 * the tests wait for isWorkingOutView() to turn false before reading it. Time comes from a clock
 * the tests set, so refresh times and expiry are exact.
 */
#include "BoardFixtures.h"
#include "BoardTestSupport.h"
#include "BoardViewModel.h"
#include "PageProgress.h"
#include "TestBounds.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLocale>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace quillmere;
using namespace quillmere::testing;

// The data tables hold a Fault as a column, and QTest passes column values through Qt's meta-type
// system.
Q_DECLARE_METATYPE(FakeJiraServer::Fault)

namespace {

// Fixed and in UTC, so that day counts against the resolution dates below do not depend on the
// machine: an issue resolved on 1 November is 19 days old here, one resolved on 19 November is one
// day old.
const QDateTime startOfTest(QDate(2026, 11, 20), QTime(10, 0), QTimeZone::utc());

} // namespace

// Holds one fixture, one actions object and one board per test. init() and cleanup() run around
// every test function and every data row, so no settings, routes or faults carry over from one to
// the next.
class BoardViewModelTest : public QObject
{
    Q_OBJECT

private:
    // Declared first because the other two hold on to its services; members are destroyed in
    // reverse order, which matches what cleanup() does by hand.
    std::unique_ptr<JiraFixture> m_jira;
    std::unique_ptr<IssueServiceActions> m_actions;
    std::unique_ptr<BoardViewModel> m_board;
    // What the board's clock returns at the moment it is asked. Assigning it emits no signal, so a
    // board learns of the new time when it next reads the clock.
    QDateTime m_now;

    // Settings that the constructor has to see must be made before this call. The returned
    // reference is valid until cleanup() or the next makeBoard(), which replaces the board.
    BoardViewModel &makeBoard()
    {
        m_board = std::make_unique<BoardViewModel>(m_jira->boardService, *m_actions, *m_jira->settings);
        // Captures this and not the time, so a later change of m_now reaches the board without
        // setting the clock again.
        m_board->setClock([this] { return m_now; });
        // Attached before any load, so the testers watch every insertion, removal and change the
        // test causes in the model.
        attachModelTesters(m_board->columnModel());
        return *m_board;
    }

    // Each page of issues is one GET on this path, so the size of the list is the number of pages
    // asked for, and the first entry shows the query the load began with. It covers the time since
    // the fixture was made or the received requests were last cleared.
    QList<FakeJiraServer::Request> issueRequests(qint64 boardId) const
    {
        return m_jira->server.receivedRequests("GET",
                                               m_jira->agile(QStringLiteral("board/%1/issue").arg(boardId)));
    }

private slots:
    void init()
    {
        // The fixture comes first, as the actions object is built on its issue service.
        m_jira = std::make_unique<JiraFixture>();
        m_actions = std::make_unique<IssueServiceActions>(m_jira->issueService);
        m_now = startOfTest;
    }

    void cleanup()
    {
        // The board goes before the actions and services it was given references to; the other way
        // round, a board with work still pending could reach into a destroyed service.
        m_board.reset();
        m_actions.reset();
        m_jira.reset();
    }

    void loadsTheBoardInConfiguredOrder()
    {
        BoardViewModel &board = makeBoard();
        // No board is chosen in the settings, so constructing the view model starts no load.
        QVERIFY(!board.isLoading() && !board.hasStartedLoading());
        QSignalSpy refreshed(&board, &BoardViewModel::didRefresh);

        run(board.loadBoard(1));

        QCOMPARE(columnNames(board.columns()),
                 QStringList({"Backlog", "Selected for Development", "In Progress", "In Review", "Done"}));
        // Five cards under a limit of four: the limit is passed on to be shown, and cards beyond
        // it stay on the board.
        QCOMPARE(board.columns().at(2).issues.size(), 5);
        QCOMPARE(board.columns().at(2).maxLimit, 4);
        // The ids follow the column order of the configuration and are not sorted, which is why
        // 10006 stands between 10002 and 10003. There are seven ids for five columns, as a column
        // may map several statuses.
        QCOMPARE(issueRequests(1).first().queryValue(QStringLiteral("jql")),
                 QStringLiteral("status IN (10000,10001,10002,10006,10003,10004,10005)"));
        QVERIFY(!board.isLoading() && board.hasStartedLoading() && !board.error());
        QCOMPARE(board.lastRefreshTime(), startOfTest);
        QCOMPARE(m_jira->settings->availableColumnNames(), columnNames(board.columns()));
        QCOMPARE(board.discoveredStatuses().first(), (BoardViewModel::StatusName {"10000", "Backlog"}));
        QCOMPARE(board.discoveredStatuses().size(), 7);
        QVERIFY(!board.discoveredIssueTypes().isEmpty());
        // didRefresh belongs to refresh(); a plain loadBoard() does not emit it.
        QCOMPARE(refreshed.count(), 0);

        // The model shows every column's cards with no lane header.
        const BoardColumnListModel &model = *board.columnModel();
        QCOMPARE(model.rowCount(), 5);
        const ColumnRowListModel &inProgress = *model.rowsAt(2);
        QCOMPARE(inProgress.rowCount(), 5);
        QCOMPARE(model.data(model.index(2), BoardColumnListModel::MaxLimitRole), QVariant(qint64(4)));
        // A limit that the configuration leaves out comes back as a null QVariant, so a view can
        // tell it from a limit of zero.
        QVERIFY(model.data(model.index(2), BoardColumnListModel::MinLimitRole).isNull());
        // The board estimates in a custom field; its value is the card's story points.
        const QVariantMap firstCard =
            inProgress.data(inProgress.index(0), ColumnRowListModel::IssueRole).toMap();
        QCOMPARE(firstCard.value("key").toString(), QStringLiteral("ORB-8"));
        QCOMPARE(inProgress.data(inProgress.index(0), ColumnRowListModel::StoryPointsTextRole).toString(),
                 QStringLiteral("3 pts"));
        // The item a card is dragged or copied as names the column it came from and its status id,
        // next to the issue's key and id.
        const auto item = inProgress.data(inProgress.index(0), ColumnRowListModel::TransferItemRole)
                              .value<IssueTransferItem>();
        QCOMPARE(item,
                 (IssueTransferItem {"ORB-8", firstCard.value("id").toString(), "In Progress", "10006"}));
    }

    void statusesShapeTheQueryAndTheColumns()
    {
        // One issue whose status is mapped to two columns, to see how an overlap in the
        // configuration is treated.
        const JiraIssue shared = IssueBuilder("S-1").status("3");
        BoardColumn review = makeColumn("Review", {"3"}, {shared});
        BoardColumn qa = makeColumn("QA", {"3", "4"});
        m_jira->serveBoard(7, {review, qa, makeColumn("Done", {"5"})});
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(7));

        // The statuses are joined column by column without removing repeats, so status 3 appears
        // twice, once for Review and once for QA.
        QCOMPARE(issueRequests(7).first().queryValue("jql"), QStringLiteral("status IN (3,3,4,5)"));
        // The shared issue is shown in both columns that map its status.
        QCOMPARE(describeColumns(board.columns()), QStringList({"Review:S-1", "QA:S-1", "Done:"}));
        // Here the repeat is dropped: status 3 is listed once, under Review, the first column that
        // has it.
        QCOMPARE(board.discoveredStatuses(),
                 (QList<BoardViewModel::StatusName> {{"3", "Review"}, {"4", "QA"}, {"5", "Done"}}));

        // With no status mapped there is nothing to put in the list, and an empty "status IN ()"
        // is not valid JQL, so the parameter has to be left out altogether.
        m_jira->serveBoard(8, {makeColumn("Loose", {}, {shared})});
        run(board.loadBoard(8));
        QVERIFY(!issueRequests(8).first().hasQueryItem("jql"));
    }

    // An issue the model cannot read is left out with a notice that names it; a page that is
    // not a page still fails the load.
    void unreadableIssueIsLeftOut_data()
    {
        // The rows give the raw JSON of the issues member, so they can hold shapes that the issue
        // builder would not produce.
        QTest::addColumn<QByteArray>("issues");
        QTest::addColumn<QStringList>("shownKeys");
        QTest::addColumn<QString>("noticeNames");
        QTest::addColumn<bool>("fails");

        const QByteArray good =
            R"({"id": "1", "key": "A", "fields": {"summary": "a", "status": {"id": "1", "name": "To Do"}}})";
        const QByteArray alsoGood =
            R"({"id": "3", "key": "C", "fields": {"summary": "c", "status": {"id": "1", "name": "To Do"}}})";
        // The unreadable issue stands between two good ones in the first row, which shows that
        // reading goes on after it. The index in the notice counts from zero, so the second issue
        // is issues.1.
        QTest::newRow("issue type of the wrong kind")
            << "[" + good + R"(, {"id": "2", "key": "B", "fields": {"summary": "b", "issuetype": "Story"}}, )"
                + alsoGood + "]"
            << QStringList {"A", "C"} << "B: Type mismatch at issues.1.fields.issuetype" << false;
        QTest::newRow("no key") << "[" + good + R"(, {"id": "2", "fields": {}}])" << QStringList {"A"}
                                << "An issue without a key: Key not found at issues.1" << false;
        // The expected keys and notice are placeholders in this row, since the test returns once
        // it has seen the error.
        QTest::newRow("not an array") << QByteArray(R"("nothing")") << QStringList {} << QString() << true;
    }

    void unreadableIssueIsLeftOut()
    {
        QFETCH(QByteArray, issues);
        QFETCH(QStringList, shownKeys);
        QFETCH(QString, noticeNames);
        QFETCH(bool, fails);
        m_jira->serveBoard(7, {makeColumn("To Do", {"1"})});
        const QByteArray page = R"({"startAt": 0, "maxResults": 50, "total": 3, "issues": )" + issues + "}";
        // Set after serveBoard() so that it takes over the issue path, while the configuration
        // still comes from the served board.
        m_jira->server.route("GET", m_jira->agile(QStringLiteral("board/7/issue")), [page](const auto &) {
            return FakeJiraServer::Response::raw(page, "application/json");
        });
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(7));

        QCOMPARE(board.error().has_value(), fails);
        // A failed first load has no columns or notice to compare, so the row ends here.
        if (fails)
            return;
        // The remaining cards keep the order in which the page listed them.
        QCOMPARE(describeColumns(board.columns()), QStringList {"To Do:" + shownKeys.join(',')});
        QVERIFY2(board.undecodableIssuesNotice().contains(noticeNames),
                 qPrintable(board.undecodableIssuesNotice()));

        // The next load that reads everything takes the notice away.
        m_jira->serveBoard(7, {makeColumn("To Do", {"1"}, {IssueBuilder("A").status("1")})});
        run(board.loadBoard(7));
        QVERIFY(board.undecodableIssuesNotice().isEmpty());
    }

    // A service whose total keeps growing with ever-new issues is read up to the bound, and the
    // board says where it was cut; a board read to its end says nothing.
    void boardCutShortSaysSo()
    {
        m_jira->serveBoard(7, {makeColumn("To Do", {"1"})});
        m_jira->server.route("GET", m_jira->agile(QStringLiteral("board/7/issue")), [](const auto &request) {
            // Each answer holds one issue, keyed by its offset, and claims a total two above that
            // offset. At startAt 0 it sends ENDLESS-0 and says 2, at startAt 1 it sends ENDLESS-1
            // and says 3, so one more issue is left however far the load has read.
            const int startAt = request.queryValue(QStringLiteral("startAt")).toInt();
            const JiraIssue issue =
                IssueBuilder(QStringLiteral("ENDLESS-%1").arg(startAt)).status(QStringLiteral("1"));
            return FakeJiraServer::Response::json(
                QJsonObject {{QStringLiteral("startAt"), startAt},
                             {QStringLiteral("maxResults"), 50},
                             {QStringLiteral("total"), startAt + 2},
                             {QStringLiteral("issues"), QJsonArray {issue.toJson()}}});
        });
        BoardViewModel &board = makeBoard();
        QSignalSpy noticeChanges(&board, &BoardViewModel::cutShortNoticeChanged);
        run(board.loadBoard(7));

        QVERIFY(!board.error());
        // With one issue per page, the number of cards equals the number of pages read, so the
        // page bound can be checked on the column itself.
        QCOMPARE(board.columns().first().issues.size(), maxPagesPerRead);
        // The notice writes its number in the user's locale, with group separators where that
        // locale has them, so the expected text is formatted the same way.
        const QString count = QLocale().toString(qint64(maxPagesPerRead));
        QVERIFY2(board.cutShortNotice().contains(QStringLiteral("cut at %1 issues").arg(count)),
                 qPrintable(board.cutShortNotice()));
        // One signal for the notice appearing; the second, checked below, is for its going away.
        // Pages read in between must not emit it.
        QCOMPARE(noticeChanges.size(), 1);

        m_jira->serveBoard(7, {makeColumn("To Do", {"1"}, {IssueBuilder("A").status("1")})});
        run(board.loadBoard(7));
        QVERIFY(board.cutShortNotice().isEmpty());
        QCOMPARE(noticeChanges.size(), 2);
    }

    void columnIdsAreUniqueWhenNamesRepeat()
    {
        // Two columns may share a name in Jira, but anything that finds a column by id needs the
        // ids to differ.
        m_jira->serveBoard(7,
                           {makeColumn("Done", {"4"}, {IssueBuilder("A").status("4")}),
                            makeColumn("Done", {"5"}, {IssueBuilder("B").status("5")})});
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(7));
        // describeColumns() shows the id, where the second column gets " #2"; columnNames() shows
        // the name as configured, which stays the same for both.
        QCOMPARE(describeColumns(board.columns()), QStringList({"Done:A", "Done #2:B"}));
        QCOMPARE(columnNames(board.columns()), QStringList({"Done", "Done"}));
        QCOMPARE(board.columnModel()->rowCount(), 2);
    }

    void savedColumnOrderSortsTheBoard()
    {
        // The order is saved before the board exists, so the first load already has to apply it.
        m_jira->serveBoard(7, {makeColumn("A", {"1"}), makeColumn("B", {"2"}), makeColumn("C", {"3"})});
        m_jira->settings->setColumnOrder({"C", "A"});
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(7));
        // Saved names come first in their saved order, and columns that are not named follow: C
        // and A from the setting, then B.
        QCOMPARE(columnNames(board.columns()), QStringList({"C", "A", "B"}));
        QCOMPARE(m_jira->settings->availableColumnNames(), QStringList({"C", "A", "B"}));

        QSignalSpy columnsChanged(&board, &BoardViewModel::columnsChanged);
        m_jira->settings->setColumnOrder({"B"});
        // Columns the new order does not name keep the order they had on the board, C before A,
        // and do not fall back to the configured A before C. The loaded columns are sorted at
        // once, so no wait is needed here.
        QCOMPARE(columnNames(board.columns()), QStringList({"B", "C", "A"}));
        // The list model is worked out on the worker and follows later than columns().
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(shown(*board.columnModel()), QStringList({"B:", "C:", "A:"}));
        // A name the board does not have moves nothing.
        m_jira->settings->setColumnOrder({"Z"});
        QCOMPARE(columnNames(board.columns()), QStringList({"B", "C", "A"}));
        QCOMPARE(columnsChanged.count(), 2); // sorting in place notifies, changed or not
    }

    // A failed reload leaves the board as it was, says why beside it, and keeps the time of the
    // last load that worked.
    void failedLoadKeepsTheBoard_data()
    {
        // The error column is the start of the expected text. For a dropped connection the rest
        // comes from the network layer and may differ between systems, so only the prefix is
        // given.
        QTest::addColumn<FakeJiraServer::Fault>("fault");
        QTest::addColumn<QString>("error");
        // Without a project the service has no platform fall-back: its error is the board's.
        QTest::newRow("refused") << FakeJiraServer::Fault {.status = 403}
                                 << "Invalid request: Project key required for fallback issue fetching";
        QTest::newRow("server error")
            << FakeJiraServer::Fault {.status = 503} << "Server error (503): Injected failure";
        QTest::newRow("no answer") << FakeJiraServer::Fault {.connection =
                                                                 FakeJiraServer::Connection::DropBeforeActing}
                                   << "Network error: ";
    }

    void failedLoadKeepsTheBoard()
    {
        QFETCH(FakeJiraServer::Fault, fault);
        QFETCH(QString, error);
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(1));
        // A copy to compare with after the failed reload, as columns() will by then speak for the
        // board after it.
        const QList<BoardColumn> loaded = board.columns();
        const auto types = board.discoveredIssueTypes();
        QSignalSpy refreshTimeChanged(&board, &BoardViewModel::lastRefreshTimeChanged);

        // Moved on so that a failed load that wrote its time would show; with the clock standing
        // still both times would be equal.
        m_now = startOfTest.addSecs(60);
        // Every send fails, the client's retries and Qt's own re-sends of a dropped GET included.
        m_jira->server.injectFault("GET", m_jira->agile("board/1/issue"), fault, 100);
        run(board.loadBoard(1));
        QVERIFY(board.error());
        QVERIFY2(board.error()->startsWith(error), qPrintable(*board.error()));
        QCOMPARE(board.columns(), loaded);
        QCOMPARE(board.discoveredIssueTypes(), types);
        QCOMPARE(board.lastRefreshTime(), startOfTest);
        // The signal is checked as well as the value, since a view bound to it would otherwise
        // update for a load that brought nothing.
        QCOMPARE(refreshTimeChanged.count(), 0);
        QVERIFY(!board.isLoading());

        // The same board has to recover: a load that works clears the error and takes the new
        // time.
        m_jira->server.clearFaults();
        run(board.loadBoard(1));
        QVERIFY(!board.error());
        QCOMPARE(board.lastRefreshTime(), m_now);
    }

    // A load is bounded by the time it goes without a page, not by how long it takes: one that
    // hangs ends as failed and stops its requests, one that keeps receiving pages goes on.
    void aLoadEndsWhenItStalls_data()
    {
        QTest::addColumn<QString>("slowPath");
        QTest::addColumn<FakeJiraServer::Fault>("fault");
        QTest::addColumn<bool>("completes");
        // The number of issue requests the second load is expected to send, whether or not they
        // were answered.
        QTest::addColumn<int>("issuePages");
        const FakeJiraServer::Fault hang {.connection = FakeJiraServer::Connection::Hang};
        // The issue query is built from the configuration's statuses, so without a configuration
        // no page is asked for and the count is 0.
        QTest::newRow("the configuration never comes")
            << QStringLiteral("board/1/configuration") << hang << false << 0;
        // One request goes out and stays open. The count of 1 also shows that the load neither
        // asks again nor goes on to a second page.
        QTest::newRow("a page never comes") << QStringLiteral("board/1/issue") << hang << false << 1;
        // The pattern delays the configuration and every page alike. The fixture's board has 40
        // issues, which at 4 to a page makes the 10 requests expected.
        QTest::newRow("slow pages that keep coming")
            << QStringLiteral("board/1/(configuration|issue)")
            << FakeJiraServer::Fault {.delay = std::chrono::milliseconds(testBound(800))} << true << 10;
    }

    void aLoadEndsWhenItStalls()
    {
        QFETCH(QString, slowPath);
        QFETCH(FakeJiraServer::Fault, fault);
        QFETCH(bool, completes);
        QFETCH(int, issuePages);
        BoardViewModel &board = makeBoard();
        // A first load at full speed gives the stalled one a board to leave untouched.
        run(board.loadBoard(1));
        const QList<BoardColumn> loaded = board.columns();
        // Leaves the first load's requests out of the count below.
        m_jira->server.clearReceivedRequests();
        m_jira->site.setMaxPageSize(4);
        // Pages 800 ms apart against a 2 s limit, both grown with the build's slowness: a slow
        // (sanitized, busy) machine still gets each page in time, and the whole load, four rounds
        // of requests, still outlasts the limit.
        const std::chrono::milliseconds stallLimit(testBound(2000));
        // The limit applies to the load that follows. The first load ran under the board's
        // default.
        board.setLoadStallLimit(stallLimit);
        // Given 100 times, more than the load sends, so that no request gets through without the
        // fault.
        m_jira->server.injectFault("GET", m_jira->agile(slowPath), fault, 100);
        m_now = startOfTest.addSecs(60);
        QElapsedTimer timer;
        timer.start();

        run(board.loadBoard(1));

        QVERIFY(!board.isLoading() && !board.isLoadUnderWay());
        QCOMPARE(issueRequests(1).size(), issuePages);
        if (!completes) {
            QCOMPARE(board.error(),
                     QStringLiteral("The board took too long to load. Jira may be slow or out of reach."));
            QCOMPARE(board.columns(), loaded);
            QCOMPARE(board.lastRefreshTime(), startOfTest);
            return;
        }
        // Four rounds of 800 ms make 3200 ms against a limit of 2000 ms. Without this check, a
        // limit on the whole load would pass too whenever the load happened to be quick.
        QVERIFY2(timer.elapsed() > stallLimit.count(),
                 "the load has to outlast the stall limit to show anything");
        QVERIFY(!board.error());
        QCOMPARE(board.columns(), loaded);
        QCOMPARE(board.lastRefreshTime(), m_now);
    }

    // While pages come in, the load says how far it is; the text is gone once it ended.
    void aLoadSaysHowFarItIs()
    {
        BoardViewModel &board = makeBoard();
        // The 40 issues come as pages of 15, 15 and 10.
        m_jira->site.setMaxPageSize(15);
        QStringList said;
        // Reads the property inside the signal, as a bound view would, so the text has to be in
        // place before the signal is sent.
        connect(&board, &BoardViewModel::loadProgressChanged, this,
                [&] { said.append(board.loadProgress()); });

        run(board.loadBoard(1));

        // The last entry is the text being cleared, which is announced like any other change.
        QCOMPARE(said, QStringList({"15 of 40 issues", "30 of 40 issues", "40 of 40 issues", ""}));
        QCOMPARE(board.loadProgress(), QString());
    }

    void identicalReloadDoesNotNotify()
    {
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(1));
        // The spies are made after the first load, which does change the columns.
        QSignalSpy columnsChanged(&board, &BoardViewModel::columnsChanged);
        QSignalSpy modelReset(board.columnModel(), &QAbstractItemModel::modelReset);
        QSignalSpy rowsRemoved(board.columnModel(), &QAbstractItemModel::rowsRemoved);
        // The content is the same but the time is not, so the refresh time has to move on although
        // nothing else is announced.
        m_now = startOfTest.addSecs(300);
        run(board.loadBoard(1));
        QCOMPARE(columnsChanged.count(), 0);
        // A reset or a removal on the column model would make a view drop and rebuild its columns,
        // losing its scroll position for no visible change.
        QCOMPARE(modelReset.count() + rowsRemoved.count(), 0);
        QCOMPARE(board.lastRefreshTime(), m_now);
    }

    void onlyTheNewestLoadWrites()
    {
        m_jira->serveBoard(7, {makeColumn("Seven", {"1"}, {IssueBuilder("A").status("1")})});
        m_jira->serveBoard(8, {makeColumn("Eight", {"1"}, {IssueBuilder("B").status("1")})});
        // The delay lets the second load finish first; without it, the older answer could arrive
        // in time and the test would not see it come late.
        m_jira->delay("GET", m_jira->agile("board/7/configuration"), 300);
        BoardViewModel &board = makeBoard();
        QSignalSpy loading(&board, &BoardViewModel::isLoadingChanged);

        // A QCoro task starts running when it is called, so both loads are under way before the
        // first run().
        QCoro::Task<> older = board.loadBoard(7);
        QCoro::Task<> newer = board.loadBoard(8);
        // Tasks can be moved but not copied, so run() takes the task over.
        run(std::move(newer));
        QCOMPARE(describeColumns(board.columns()), QStringList {"Eight:B"});
        QVERIFY(!board.isLoading());

        // Lets the older load reach its end. Its late answer must neither replace the columns nor
        // touch the loading flag that the newer load has already lowered.
        run(std::move(older));
        QCOMPARE(describeColumns(board.columns()), QStringList {"Eight:B"});
        QVERIFY(!board.isLoading());
        QCOMPARE(loading.count(), 2); // up once, down once
        QCOMPARE(issueRequests(7).size(), 0); // the older load stopped at its first answer
    }

    void startsLoadingWhenABoardIsChosen()
    {
        // Both settings are in place before the board is made, because it is the constructor that
        // starts the load.
        m_jira->settings->setSelectedProjectKey(QStringLiteral("ORB"));
        m_jira->settings->setSelectedBoardId(1);
        BoardViewModel &board = makeBoard();
        // The load is not run to its end, so cleanup() destroys the board while it is under way.
        QVERIFY(board.isLoading() && board.hasStartedLoading());
    }

    void refreshReloadsTheChosenBoard()
    {
        BoardViewModel &board = makeBoard();
        QSignalSpy refreshed(&board, &BoardViewModel::didRefresh);
        // With no board chosen, refresh() ends without a request and without the signal.
        run(board.refresh());
        QCOMPARE(refreshed.count(), 0);
        QCOMPARE(m_jira->server.receivedRequests().size(), 0);

        m_jira->settings->setSelectedBoardId(1);
        // The client sends a failed GET again by itself, so a single fault would be hidden by its
        // retry.
        m_jira->server.injectFault("GET", m_jira->agile("board/1/configuration"), {.status = 500}, 4);
        run(board.refresh());
        // didRefresh says that the refresh is over, not that it worked; a spinner waiting for it
        // must stop in both cases.
        QCOMPARE(refreshed.count(), 1); // after a failed load too
        QVERIFY(board.error());
    }

    void filteringUpdatesRowsInPlace()
    {
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(1));
        const BoardColumnListModel &model = *board.columnModel();
        // Kept as a pointer so that the test can see whether the same row list is updated or a new
        // one takes its place.
        ColumnRowListModel *inProgress = model.rowsAt(2);
        QSignalSpy cardResets(inProgress, &QAbstractItemModel::modelReset);
        QSignalSpy removed(inProgress, &QAbstractItemModel::rowsRemoved);
        QSignalSpy countChanged(&board, &BoardViewModel::filteredIssueCountChanged);

        // Typed in lower case to match the key ORB-8, so the search does not look at case.
        board.setSearchText(QStringLiteral("orb-8"));
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(board.filteredIssueCount(), 1);
        QCOMPARE(model.rowCount(), 5); // columns stay, empty
        QCOMPARE(model.rowsAt(2), inProgress); // the same row list, shrunk
        QCOMPARE(inProgress->rowCount(), 1);
        // The four cards go through row removals. A reset would reach the same count but make a
        // view rebuild the whole column.
        QVERIFY(removed.count() >= 1);
        QCOMPARE(cardResets.count(), 0);

        board.setSearchText(QString());
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(inProgress->rowCount(), 5);
        QCOMPARE(board.filteredIssueCount(), 40);
        // One signal for 40 to 1 and one for 1 back to 40.
        QCOMPARE(countChanged.count(), 2);

        // Unlike a search, which leaves empty columns standing, a hidden status can take its
        // column out of the model: five columns become four.
        board.setHiddenStatusIds({"10006"});
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(!shown(model).join(' ').contains("In Progress"));
    }

    void expiryFollowsTheSettingAndTheClock()
    {
        // At the start of the test OLD was resolved 19 days ago and NEW one day ago, so a limit of
        // 14 days falls between them.
        m_jira->serveBoard(
            7,
            {makeColumn("Done", {"4"},
                        {IssueBuilder("OLD").status("4", "done").resolved("2026-11-01T10:00:00+0000"),
                         IssueBuilder("NEW").status("4", "done").resolved("2026-11-19T10:00:00+0000")})});
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(7));
        // Before a limit is set, the default setting lets both through.
        QCOMPARE(shown(*board.columnModel()), QStringList {"Done:OLD,NEW"});
        m_jira->settings->setDoneColumnExpirationDays(14);
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(shown(*board.columnModel()), QStringList {"Done:NEW"});
        // NEW is now 31 days old and past the 14 days as well.
        m_now = startOfTest.addDays(30);
        // Setting the clock again is what makes the board work its view out anew; the change of
        // m_now alone would go unnoticed.
        board.setClock([this] { return m_now; });
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(board.filteredIssueCount(), 0);
        QCOMPARE(board.columns().first().issues.size(), 2); // the loaded board is untouched
    }

    void swimlanesRegroupTheShownCards()
    {
        // A has an assignee, B has none and C has another, so that the lane order differs from the
        // card order.
        m_jira->serveBoard(
            7,
            {makeColumn("To Do", {"1"},
                        {IssueBuilder("A").status("1").assignee("u2", "Noor"), IssueBuilder("B").status("1"),
                         IssueBuilder("C").status("1").assignee("u1", "Dev")})});
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(7));
        // Grouping puts header rows into the same list, so this pointer has to stay valid
        // throughout.
        ColumnRowListModel *rows = board.columnModel()->rowsAt(0);

        board.setSwimlaneStrategy(SwimlaneStrategy::Assignee);
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(board.swimlaneStrategyName(), QStringLiteral("assignee"));
        // A lane is written as its id and count, followed by its cards. Dev's lane comes before
        // Noor's although A stands first in the column, and the cards without an assignee come
        // last.
        QCOMPARE(shown(*board.columnModel()), QStringList {"To Do:[u1 1],C,[u2 1],A,[__unassigned__ 1],B"});
        QCOMPARE(board.columnModel()->rowsAt(0), rows);

        // A collapsed lane keeps its header and count and lets go of its cards.
        board.toggleSwimlaneCollapsed("__unassigned__");
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(shown(*board.columnModel()),
                 QStringList {"To Do:[u1 1],C,[u2 1],A,[__unassigned__ 1 collapsed]"});
        // None of the cards has an epic, so all three gather under __unassigned__. Both groupings
        // use that id for their catch-all lane, which is why it is still collapsed after the
        // switch.
        board.setSwimlaneStrategy(SwimlaneStrategy::Epic);
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(shown(*board.columnModel()), QStringList {"To Do:[__unassigned__ 3 collapsed]"});
        board.toggleSwimlaneCollapsed("__unassigned__");
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(shown(*board.columnModel()), QStringList {"To Do:[__unassigned__ 3],A,B,C"});
        // Opening a lane takes its id out of the set again, so the set holds the collapsed lanes
        // and nothing else.
        QVERIFY(board.collapsedSwimlaneIds().isEmpty());

        // Matches no card. The column stays, without a lane header.
        board.setSearchText("zzz");
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(shown(*board.columnModel()), QStringList {"To Do:"}); // a grouping makes no empty lane
        board.setSwimlaneStrategy(SwimlaneStrategy::None);
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(shown(*board.columnModel()), QStringList {"To Do:"});
    }

    void hiddenFiltersComeFromAndGoToTheSettings()
    {
        // Stored before the board is made, which takes its first filter from the settings.
        m_jira->settings->setHiddenIssueTypeIds({"10002"});
        m_jira->settings->setHiddenStatusIds({"10004"});
        BoardViewModel &board = makeBoard();
        QCOMPARE(board.filterState().hiddenIssueTypeIds, QSet<QString> {"10002"});
        QCOMPARE(board.filterState().hiddenStatusIds, QSet<QString> {"10004"});

        board.setSearchText("x");
        board.setFilterUserAccountIds({"u1"});
        board.setFilterIncludeUnassigned(true);
        // Connected after the three setters, so that the count covers the reset alone.
        QSignalSpy filterChanged(&board, &BoardViewModel::filterStateChanged);
        board.resetFilters();
        // One signal for each part that had a value: the search text, the chosen users and the
        // unassigned flag.
        QCOMPARE(filterChanged.count(), 3);
        QVERIFY(board.filterState().searchText.isEmpty() && board.filterState().userAccountIds.isEmpty()
                && !board.filterState().includeUnassigned);
        // A reset clears the passing filters. The hidden statuses are a saved preference and stay.
        QCOMPARE(board.filterState().hiddenStatusIds, QSet<QString> {"10004"});

        board.setHiddenStatusIds({"1", "2"});
        board.saveHiddenFilters();
        QCOMPARE(m_jira->settings->hiddenStatusIds(), QSet<QString>({"1", "2"}));
        // Read from the store and not through the settings object. The issue types were not
        // changed since the board took them over, so saving has to write them back as they were.
        QCOMPARE(m_jira->storedPreference("filter.hiddenIssueTypeIds").toStringList(), QStringList {"10002"});
    }

    // The board a load shows is worked out on the board service's worker. What the user changes
    // meanwhile reaches the loaded board, and the model shows what it would show if built afresh.
    void otherColumnsKeepTheirRows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a column hidden") << "hide";
        QTest::newRow("a column moved") << "move";
    }

    // A change of view that leaves a column's cards as they are leaves its rows alone: not
    // compared again, their revision the same.
    void otherColumnsKeepTheirRows()
    {
        QFETCH(QString, change);
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(1));
        const BoardColumnListModel &model = *board.columnModel();
        ColumnRowListModel *backlog = model.rowsAt(0);
        QVERIFY(backlog);
        // The revision serves as a mark: if the rows are worked through again it changes, even
        // where the resulting cards are equal.
        const quint64 revision = backlog->revision();
        const QStringList before = shown(model);

        // Neither change touches the Backlog's own cards: one drops another column, the other
        // moves the Backlog from first to second place.
        if (change == "hide")
            board.setHiddenStatusIds({"10006"});
        else
            m_jira->settings->setColumnOrder({"Selected for Development", "Backlog"});
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        // Makes sure that the view did change; otherwise an unchanged revision would say nothing.
        QVERIFY(shown(model) != before);
        QVERIFY(shown(model).contains(before.first()));
        QCOMPARE(backlog->revision(), revision);
    }

    void replacedRowsAreLetGoOnTheWorker()
    {
        // Enough cards that a search narrowing them to a third replaces the column's rows.
        QList<JiraIssue> issues;
        // Every third issue, from R-0 to R-597, is called "Wanted", which makes 200 of 600.
        for (int i = 0; i < 600; ++i)
            issues.append(
                IssueBuilder(QStringLiteral("R-%1").arg(i), i % 3 ? "Plain" : "Wanted").status("1"));
        m_jira->serveBoard(7, {makeColumn("To Do", {"1"}, issues)});
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(7));
        ColumnRowListModel *rows = board.columnModel()->rowsAt(0);
        QVERIFY(rows);
        QSignalSpy replaced(rows, &ColumnRowListModel::rowsReplaced);
        // A QList shares its data when copied. This copy therefore acts as a probe: isDetached()
        // turns true when no one else holds the old rows any more.
        const QList<ColumnRowEntry> former = rows->entries();
        QCOMPARE(former.size(), 600);

        // The worker works the search out, then is held while the window's thread shows it.
        QThreadPool &worker = m_jira->boardService.executor();
        // Shared pointers captured by value, because a task may still be running when this
        // function has returned.
        const auto before = std::make_shared<QSemaphore>();
        const auto after = std::make_shared<QSemaphore>();
        // Releases on leaving the function. A failed check returns early, and the worker would
        // otherwise stay blocked until its 10 second timeout while cleanup() takes the services
        // down.
        QSemaphoreReleaser releaseBefore(*before);
        QSemaphoreReleaser releaseAfter(*after);
        worker.start([before] { before->tryAcquire(1, 10000); });
        board.setSearchText(QStringLiteral("wanted"));
        worker.start([after] { after->tryAcquire(1, 10000); });
        // The search is queued by now, and the second block behind it.
        before->release();
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(rows->rowCount(), 200);
        // Delivers what is still queued in this thread, deferred deletions by name since they are
        // otherwise held for the event loop. A reference that remains afterwards is not waiting on
        // this thread's events.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window's thread is done with the rows it showed, the worker is not.
        QVERIFY(!former.isDetached());

        // Letting the worker go on allows it to drop the last other reference, and with it the
        // cost of destroying 600 rows.
        after->release();
        QTRY_VERIFY_WITH_TIMEOUT(former.isDetached(), 5000);
    }

    void changesWhileTheLoadedBoardIsWorkedOut_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("issueCount");

        // "beta" is the summary of B. The Done column stays, empty, and one card is counted.
        QTest::newRow("search typed") << "search" << QStringList({"To Do:B", "Done:"}) << 1;
        QTest::newRow("regrouped") << "regroup"
                                   << QStringList({"To Do:[u1 1],A,[__unassigned__ 1],B",
                                                   "Done:[__unassigned__ 1],C"})
                                   << 3;
        // Status 1 is the one status of To Do, so the column goes with its two cards and C
        // remains.
        QTest::newRow("status hidden") << "hide" << QStringList({"Done:C"}) << 1;
        QTest::newRow("column order saved") << "order" << QStringList({"Done:C", "To Do:A,B"}) << 3;
        // C was resolved on 1 October, 50 days before the test's time, and the change sets a limit
        // of 14 days.
        QTest::newRow("expiry set") << "expiry" << QStringList({"To Do:A,B", "Done:"}) << 2;
    }

    void changesWhileTheLoadedBoardIsWorkedOut()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        QFETCH(int, issueCount);
        m_jira->serveBoard(
            7,
            {makeColumn("To Do", {"1"},
                        {IssueBuilder("A", "Alpha").status("1").assignee("u1", "Dev"),
                         IssueBuilder("B", "Beta").status("1")}),
             makeColumn(
                 "Done", {"4"},
                 {IssueBuilder("C", "Gamma").status("4", "done").resolved("2026-10-01T09:00:00.000+0000")})});
        BoardViewModel &board = makeBoard();

        // The worker is held when the configuration is stored, just before the board is handed to
        // it; the change comes from the event loop, while the load waits for the worker. A load
        // that no longer waits for the worker fails the checks below instead of holding the
        // worker past the test.
        const auto held = std::make_shared<QSemaphore>();
        // Set by the queued change, to show afterwards that it ran before the load ended.
        bool changed = false;
        // The context of both connections. It is declared after the locals they capture and so
        // destroyed before them, which cuts the connections while the references are still valid;
        // the board itself lives on until cleanup().
        QObject changer;
        // A direct connection: it runs inside the signal, so the blocking task is in the worker's
        // queue before the load can hand over the board.
        connect(&board, &BoardViewModel::boardConfigurationChanged, &changer,
                [&] { m_jira->boardService.executor().start([held] { held->tryAcquire(1, 10000); }); });
        // Queued, so it runs from the event loop after the load has gone on to wait for the
        // worker. A direct connection would make the change before the hand-over, which is the
        // easy case.
        connect(
            &board, &BoardViewModel::boardConfigurationChanged, &changer,
            [&] {
                if (change == "search")
                    board.setSearchText(QStringLiteral("beta"));
                else if (change == "regroup")
                    board.setSwimlaneStrategy(SwimlaneStrategy::Assignee);
                else if (change == "hide")
                    board.setHiddenStatusIds({"1"});
                else if (change == "order")
                    m_jira->settings->setColumnOrder({"Done"});
                else if (change == "expiry")
                    m_jira->settings->setDoneColumnExpirationDays(14);
                changed = true;
                // Lets the worker go once the change is made, so that what it works out is already
                // out of date when it comes back.
                held->release();
            },
            Qt::QueuedConnection);

        run(board.loadBoard(7));
        QVERIFY(changed);
        // Read without waiting for isWorkingOutView(): when the load ends, the model must already
        // include the change.
        QCOMPARE(shown(*board.columnModel()), expected);
        QCOMPARE(board.filteredIssueCount(), issueCount);

        // Built afresh from the board as it stands, the model shows the same.
        board.toggleSwimlaneCollapsed(QStringLiteral("none"));
        board.toggleSwimlaneCollapsed(QStringLiteral("none"));
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        QCOMPARE(shown(*board.columnModel()), expected);
        QCOMPARE(board.filteredIssueCount(), issueCount);
    }

    void aStoppedBoardWorksNothingOut_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("search typed") << QStringLiteral("search");
        QTest::newRow("issue saved in the panel") << QStringLiteral("saved");
        QTest::newRow("issue deleted in the panel") << QStringLiteral("deleted");
    }

    // The application's end stops the board before its services go. What still reaches it then
    // (the panel's last word on an issue, a search) begins no working out: handed to the board
    // service's worker while the service goes, it would use the service after its end, which
    // shows only under `make sanitize`. Here, the board neither announces new columns nor is
    // left waiting for a view that never comes.
    void aStoppedBoardWorksNothingOut()
    {
        QFETCH(QString, change);
        m_jira->serveBoard(
            7,
            {makeColumn("To Do", {"1"}, {IssueBuilder("A").status("1"), IssueBuilder("B").status("1")}),
             makeColumn("Done", {"4"}, {IssueBuilder("C").status("4")})});
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(7));
        // Nothing may be pending before the stop, so that whatever the checks below find comes
        // from the change alone.
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), 5000);
        board.stop();
        // Connected after the load and the stop, so it counts what the change announces.
        QSignalSpy columnsChanged(&board, &BoardViewModel::columnsChanged);

        if (change == QLatin1String("search"))
            board.setSearchText(QStringLiteral("B"));
        else if (change == QLatin1String("saved"))
            board.replaceIssue(IssueBuilder("A", "Edited").status("1"));
        else
            board.removeIssue(QStringLiteral("C"));
        // Checked at once and without a wait, since a flag raised here would have nothing left to
        // lower it.
        QVERIFY(!board.isWorkingOutView());
        QCOMPARE(columnsChanged.count(), 0);
    }

    void replaceAndRemoveIssues()
    {
        const JiraIssue a = IssueBuilder("A").status("1");
        m_jira->serveBoard(7,
                           {makeColumn("To Do", {"1"}, {a, IssueBuilder("B").status("1")}),
                            makeColumn("Done", {"4"}, {IssueBuilder("C").status("4")})});
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(7));

        JiraIssue edited = IssueBuilder("A", "Edited").status("1");
        board.replaceIssue(edited);
        // The card is replaced where it stands, still first in its column.
        QCOMPARE(board.columns().first().issues.first().fields->summary, QStringLiteral("Edited"));

        // No column maps status 99. The card stays in the column it was in and does not vanish
        // from the board.
        edited = IssueBuilder("A", "Unmapped").status("99");
        board.replaceIssue(edited);
        QCOMPARE(describeColumns(board.columns()), QStringList({"To Do:A,B", "Done:C"}));

        QSignalSpy columnsChanged(&board, &BoardViewModel::columnsChanged);
        board.replaceIssue(IssueBuilder("A").status("4"));
        // A card whose status belongs to another column leaves the old one and is added at the end
        // of the new one, after C.
        QCOMPARE(describeColumns(board.columns()), QStringList({"To Do:B", "Done:C,A"}));
        QCOMPARE(columnsChanged.count(), 1); // a move is one change, though it touches two columns
        QTRY_COMPARE_WITH_TIMEOUT(shown(*board.columnModel()), QStringList({"To Do:B", "Done:C,A"}), 5000);

        // X was not part of the loaded board; saving and then removing it has to leave no trace.
        board.replaceIssue(IssueBuilder("X").status("1"));
        board.removeIssue("X");
        board.removeIssue("C");
        QCOMPARE(describeColumns(board.columns()), QStringList({"To Do:B", "Done:A"}));
    }

    void aSavedIssueKeepsWhatOnlyTheBoardsReadCarries_data()
    {
        QTest::addColumn<bool>("readWithAnEpic");
        QTest::newRow("read by itself") << false;
        QTest::newRow("read with an epic of its own") << true;
    }

    // The detail panel reads an issue back by itself after a save: the platform API, which
    // leaves out the agile fields the board read it with. The board keeps those (the card's epic
    // and flag, its epic lane), and takes the rest of the read, and an epic the read does carry.
    void aSavedIssueKeepsWhatOnlyTheBoardsReadCarries()
    {
        QFETCH(bool, readWithAnEpic);
        const QString key = QStringLiteral("ORB-8");
        // Looks through the loaded columns and not the shown rows. A key that is not found gives a
        // default issue, whose empty key or missing values fail the checks that follow.
        const auto onBoard = [](const BoardViewModel &board, const QString &key) {
            for (const BoardColumn &column : board.columns()) {
                for (const JiraIssue &issue : column.issues) {
                    if (issue.key == key)
                        return issue;
                }
            }
            return JiraIssue();
        };
        BoardViewModel &board = makeBoard();
        run(board.loadBoard(1));
        board.setSwimlaneStrategyName(QStringLiteral("epic"));
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), testBound(5000));
        const QStringList lanes = shown(*board.columnModel());
        const JiraIssue held = onBoard(board, key);
        // The rest of the test depends on this card having both an epic and a flag when the board
        // reads it.
        QVERIFY(held.fields->epic && held.fields->additionalFields.contains(QStringLiteral("flagged")));

        JiraIssue read;
        // The coroutine gets all it needs as parameters and hands the issue back through a
        // reference, as the task itself has no value. A failed fetch is swallowed here and leaves
        // the issue empty, which the key check below reports.
        run([](IssueService &issues, QString key, JiraIssue &read) -> QCoro::Task<> {
            try {
                read = co_await issues.fetchIssue(key);
            } catch (...) {
            }
        }(m_jira->issueService, key, read));
        QCOMPARE(read.key, key);
        // Confirms that this read lacks both fields; if it carried them, the later checks would
        // pass without the board keeping anything.
        QVERIFY(!read.fields->epic && !read.fields->additionalFields.contains(QStringLiteral("flagged")));
        read.fields.edit().summary = QStringLiteral("Saved");
        // Copied from the card's own epic, so that just the key and name differ and the comparison
        // shows which of the two was taken.
        JiraEpicLink anotherEpic = *held.fields->epic;
        anotherEpic.key = QStringLiteral("ORB-2");
        anotherEpic.name = QStringLiteral("Another epic");
        if (readWithAnEpic)
            read.fields.edit().epic = anotherEpic;

        board.replaceIssue(read);
        const JiraIssue kept = onBoard(board, key);
        QCOMPARE(kept.fields->summary, QStringLiteral("Saved"));
        // A missing epic in the read counts as not known, so the board's own stays; an epic that
        // is there wins.
        QCOMPARE(kept.fields->epic, readWithAnEpic ? anotherEpic : held.fields->epic);
        // The flag is missing from the read in both rows, so it has to come from the issue the
        // board already held.
        QCOMPARE(kept.fields->additionalFields.value(QStringLiteral("flagged")).toJson(),
                 held.fields->additionalFields.value(QStringLiteral("flagged")).toJson());
        QTRY_VERIFY_WITH_TIMEOUT(!board.isWorkingOutView(), testBound(5000));
        // The card must not fall into the lane for issues without an epic, which is where taking
        // the read as it came would put it.
        QCOMPARE(shown(*board.columnModel()), lanes);
    }
};

// Runs every private slot under a QCoreApplication, which supplies the event loop that replies,
// timers and queued signals need, with no display. The moc include has to follow because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(BoardViewModelTest)
#include "tst_boardviewmodel.moc"
