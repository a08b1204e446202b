#include "BoardFixtures.h"
#include "BoardPresentation.h"
#include "BoardTestSupport.h"
#include "BoardViewModel.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;

// A change of view is worked out on the board service's worker and shown in one step, while the
// properties the toolbar reads change at once. The worker is held here to catch the board in
// between.
class BoardViewChangesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<JiraFixture> m_jira;
    ControlledIssueActions m_actions;
    std::unique_ptr<BoardViewModel> m_board;

    BoardViewModel &board() { return *m_board; }
    QStringList shownBoard() const { return shown(*m_board->columnModel()); }

    // The board as a model built afresh from its columns and the view as it stands now.
    QStringList builtAfresh() const
    {
        const BoardViewModel &board = *m_board;
        const PresentationInputs inputs {
            board.filterState(),          m_jira->settings->doneColumnExpirationDays(),
            QDateTime::currentDateTime(), board.swimlaneStrategy(),
            board.collapsedSwimlaneIds(), {}};
        BoardColumnListModel fresh;
        fresh.sync(presentBoard(board.columns(), inputs).columns);
        return shown(fresh);
    }

    // Everything the views read of the columns: each column's count and landing card, and each
    // row's roles, its card by key and summary.
    QStringList shownWhole() const
    {
        const BoardColumnListModel &model = *m_board->columnModel();
        QStringList described;
        for (int column = 0; column < model.rowCount(); ++column) {
            const ColumnRowListModel &rows = *model.rowsAt(column);
            described.append(
                QStringLiteral("%1 %2 landing %3")
                    .arg(model.data(model.index(column), BoardColumnListModel::ColumnIdRole).toString())
                    .arg(model.data(model.index(column), BoardColumnListModel::IssueCountRole).toInt())
                    .arg(rows.landingKey()));
            for (int at = 0; at < rows.rowCount(); ++at) {
                QStringList roles;
                for (const int role :
                     {ColumnRowListModel::RowKindRole, ColumnRowListModel::LaneIdRole,
                      ColumnRowListModel::NameRole, ColumnRowListModel::ColorRole,
                      ColumnRowListModel::IssueCountRole, ColumnRowListModel::IsCollapsedRole,
                      ColumnRowListModel::IssueKeyRole, ColumnRowListModel::StoryPointsTextRole,
                      ColumnRowListModel::IsFirstInGroupRole, ColumnRowListModel::IsLastInGroupRole})
                    roles.append(rows.data(rows.index(at), role).toString());
                if (const JiraIssue *issue = rows.issueAt(at))
                    roles.append(issue->key + u' ' + issue->fields->summary);
                described.append(roles.join(u'|'));
            }
        }
        return described;
    }

    // Keeps the board service's worker busy until the returned semaphore is released, or 10 s
    // passed: a test that fails first never holds the worker past its end.
    std::shared_ptr<QSemaphore> holdWorker()
    {
        auto held = std::make_shared<QSemaphore>();
        m_jira->boardService.executor().start([held] { held->tryAcquire(1, 10000); });
        return held;
    }

private slots:
    void init()
    {
        m_jira = std::make_unique<JiraFixture>();
        m_jira->serveBoard(
            5,
            {makeColumn(
                 "To Do", {"1"},
                 {IssueBuilder("A", "Pantry list").status("1").assignee("u1", "Dev").epicLink("E1", "Sync"),
                  IssueBuilder("B", "Barcode scan").status("1").type("7", "Bug").parent("P1", "Scanner"),
                  IssueBuilder("C", "Pantry sync")
                      .status("1")
                      .assignee("u2", "Noor")
                      .epicLink("E2", "Apps")}),
             makeColumn(
                 "Doing", {"3"},
                 {IssueBuilder("D", "Meal plan").status("3").assignee("u1", "Dev").epicLink("E2", "Apps")}),
             makeColumn("Done", {"4"}, {IssueBuilder("F", "Share list").status("4", "done")})});
        m_board = std::make_unique<BoardViewModel>(m_jira->boardService, m_actions, *m_jira->settings);
        attachModelTesters(m_board->columnModel());
        run(m_board->loadBoard(5));
        QCOMPARE(shownBoard(), QStringList({"To Do:A,B,C", "Doing:D", "Done:F"}));
    }

    void cleanup()
    {
        m_board.reset();
        m_actions.failUnanswered();
        m_jira.reset();
    }

    // Each change shows the lanes and cards that the board built afresh shows.
    void changeShowsWhatABoardBuiltAfreshShows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("search") << "search" << QStringList({"To Do:A,C", "Doing:", "Done:"});
        QTest::newRow("by epic") << "epic"
                                 << QStringList({"To Do:[E2 1],C,[E1 1],A,[__unassigned__ 1],B",
                                                 "Doing:[E2 1],D", "Done:[__unassigned__ 1],F"});
        QTest::newRow("by assignee") << "assignee"
                                     << QStringList({"To Do:[u1 1],A,[u2 1],C,[__unassigned__ 1],B",
                                                     "Doing:[u1 1],D", "Done:[__unassigned__ 1],F"});
        QTest::newRow("by parent") << "parentChild"
                                   << QStringList({"To Do:[P1 1],B,[__unassigned__ 2],A,C",
                                                   "Doing:[__unassigned__ 1],D",
                                                   "Done:[__unassigned__ 1],F"});
        QTest::newRow("assignee filter") << "assignees" << QStringList({"To Do:A", "Doing:D", "Done:"});
        QTest::newRow("issue type hidden") << "type" << QStringList({"To Do:A,C", "Doing:D", "Done:F"});
        QTest::newRow("column hidden") << "status" << QStringList({"To Do:A,B,C", "Done:F"});
        QTest::newRow("column order") << "order" << QStringList({"Done:F", "To Do:A,B,C", "Doing:D"});
        QTest::newRow("lane collapsed")
            << "collapse"
            << QStringList({"To Do:[E2 1],C,[E1 1],A,[__unassigned__ 1 collapsed]", "Doing:[E2 1],D",
                            "Done:[__unassigned__ 1 collapsed]"});
    }

    void changeShowsWhatABoardBuiltAfreshShows()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        if (change == "search")
            board().setSearchText(QStringLiteral("pantry"));
        else if (change == "assignees")
            board().setFilterUserAccountIds({"u1"});
        else if (change == "type")
            board().setHiddenIssueTypeIds({"7"});
        else if (change == "status")
            board().setHiddenStatusIds({"3"});
        else if (change == "order")
            m_jira->settings->setColumnOrder({"Done"});
        else if (change == "collapse") {
            board().setSwimlaneStrategy(SwimlaneStrategy::Epic);
            board().toggleSwimlaneCollapsed(QStringLiteral("__unassigned__"));
        } else
            board().setSwimlaneStrategyName(change);

        QTRY_COMPARE_WITH_TIMEOUT(shownBoard(), expected, 5000);
        QVERIFY(!board().isWorkingOutView());
        QCOMPARE(shownBoard(), builtAfresh());
        qsizetype cards = 0;
        for (const BoardColumn &column : board().filteredColumns())
            cards += column.issues.size();
        QCOMPARE(board().filteredIssueCount(), cards);
    }

    // While a change is worked out the board shows the view before it, whole; the properties
    // change at once. Changes that follow make it moot: only the newest is shown.
    void newerChangeWinsOverOneStillWorkedOut()
    {
        QSignalSpy countChanged(m_board.get(), &BoardViewModel::filteredIssueCountChanged);
        const auto held = holdWorker();
        QSemaphoreReleaser releaser(*held);
        board().setSearchText(QStringLiteral("pantry"));
        board().setSwimlaneStrategy(SwimlaneStrategy::Assignee);
        board().setSearchText(QString());

        QCOMPARE(board().swimlaneStrategyName(), QStringLiteral("assignee"));
        QVERIFY(board().isWorkingOutView());
        QCOMPARE(shownBoard(), QStringList({"To Do:A,B,C", "Doing:D", "Done:F"}));

        held->release();
        QTRY_VERIFY_WITH_TIMEOUT(!board().isWorkingOutView(), 5000);
        QCOMPARE(shownBoard(),
                 QStringList({"To Do:[u1 1],A,[u2 1],C,[__unassigned__ 1],B", "Doing:[u1 1],D",
                              "Done:[__unassigned__ 1],F"}));
        QCOMPARE(countChanged.count(), 0); // the search alone never reached the screen
    }

    // A card moved while a regroup is worked out stays moved in the regrouped board, shown in
    // one step with it, and a refused move puts it back there.
    void moveWhileARegroupIsWorkedOut()
    {
        const auto held = holdWorker();
        QSemaphoreReleaser releaser(*held);
        board().setSwimlaneStrategy(SwimlaneStrategy::Assignee);
        board().moveIssue(IssueTransferItem {"A", "id-A", "To Do", "1"}, QStringLiteral("Doing"));
        // The move shows at once on the board as it stands; the regroup shows with it.
        QCOMPARE(shownBoard(), QStringList({"To Do:B,C", "Doing:D,A", "Done:F"}));

        held->release();
        QTRY_VERIFY_WITH_TIMEOUT(!board().isWorkingOutView(), 5000);
        QCOMPARE(shownBoard(),
                 QStringList({"To Do:[u2 1],C,[__unassigned__ 1],B", "Doing:[u1 2],D,A",
                              "Done:[__unassigned__ 1],F"}));

        m_actions.succeed(0, {makeTransition("11", "9")});
        QTRY_COMPARE_WITH_TIMEOUT(shownBoard(),
                                  QStringList({"To Do:[u1 1],A,[u2 1],C,[__unassigned__ 1],B",
                                               "Doing:[u1 1],D", "Done:[__unassigned__ 1],F"}),
                                  5000);
        QCOMPARE(shownBoard(), builtAfresh());
    }

    // A moved card is shown in its new column at once, in its lane, before the worker has worked
    // the two columns out; what the worker then hands back places it alike and changes no row.
    void moveShowsAtOnceWhatTheWorkerThenShows_data()
    {
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no lanes") << "none"
                                  << "drop"
                                  << "A"
                                  << "Doing" << QStringList({"To Do:B,C", "Doing:D,A", "Done:F"});
        QTest::newRow("no lanes, the column left empty")
            << "none"
            << "drop"
            << "D"
            << "To Do" << QStringList({"To Do:A,B,C,D", "Doing:", "Done:F"});
        QTest::newRow("from the card menu") << "none"
                                            << "menu"
                                            << "B"
                                            << "Done" << QStringList({"To Do:A,C", "Doing:D", "Done:F,B"});
        QTest::newRow("a lane the column lacks")
            << "epic"
            << "drop"
            << "A"
            << "Doing"
            << QStringList({"To Do:[E2 1],C,[__unassigned__ 1],B", "Doing:[E2 1],D,[E1 1],A",
                            "Done:[__unassigned__ 1],F"});
        QTest::newRow("a lane the column has")
            << "epic"
            << "drop"
            << "C"
            << "Doing"
            << QStringList(
                   {"To Do:[E1 1],A,[__unassigned__ 1],B", "Doing:[E2 2],D,C", "Done:[__unassigned__ 1],F"});
        QTest::newRow("the catch-all lane")
            << "epic"
            << "menu"
            << "B"
            << "Doing"
            << QStringList({"To Do:[E2 1],C,[E1 1],A", "Doing:[E2 1],D,[__unassigned__ 1],B",
                            "Done:[__unassigned__ 1],F"});
        QTest::newRow("a lane before the catch-all")
            << "assignee"
            << "drop"
            << "D"
            << "Done"
            << QStringList({"To Do:[u1 1],A,[u2 1],C,[__unassigned__ 1],B",
                            "Doing:", "Done:[u1 1],D,[__unassigned__ 1],F"});
        QTest::newRow("the first card of a lane")
            << "parentChild"
            << "drop"
            << "A"
            << "Done"
            << QStringList({"To Do:[P1 1],B,[__unassigned__ 1],C", "Doing:[__unassigned__ 1],D",
                            "Done:[__unassigned__ 2],F,A"});
    }

    void moveShowsAtOnceWhatTheWorkerThenShows()
    {
        QFETCH(QString, strategy);
        QFETCH(QString, how);
        QFETCH(QString, key);
        QFETCH(QString, target);
        QFETCH(QStringList, expected);
        board().setSwimlaneStrategyName(strategy);
        QTRY_VERIFY_WITH_TIMEOUT(!board().isWorkingOutView(), 5000);
        const QHash<QString, QString> statusOf {{"To Do", "1"}, {"Doing", "3"}, {"Done", "4"}};
        QString source;
        for (const BoardColumn &column : board().columns()) {
            for (const JiraIssue &issue : column.issues) {
                if (issue.key == key)
                    source = column.id;
            }
        }
        const auto held = holdWorker();
        QSemaphoreReleaser releaser(*held);

        if (how == QLatin1String("menu"))
            board().changeStatus(key, makeTransition("21", statusOf.value(target)));
        else
            board().moveIssue(IssueTransferItem {key, "id-" + key, source, statusOf.value(source)}, target);
        QVERIFY(board().isWorkingOutView());
        QCOMPARE(shownBoard(), expected);
        const QStringList carried = shownWhole();

        // Nothing the views follow changes when the worker's rows come.
        std::vector<std::unique_ptr<QSignalSpy>> changes;
        const auto follow = [&](QAbstractItemModel *model) {
            changes.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsInserted));
            changes.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsRemoved));
            changes.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsMoved));
            changes.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::dataChanged));
            changes.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::modelReset));
        };
        BoardColumnListModel *columns = board().columnModel();
        follow(columns);
        for (int column = 0; column < columns->rowCount(); ++column)
            follow(columns->rowsAt(column));
        held->release();
        QTRY_VERIFY_WITH_TIMEOUT(!board().isWorkingOutView(), 5000);
        QCOMPARE(shownWhole(), carried);
        QCOMPARE(shownBoard(), builtAfresh());
        for (const auto &change : changes)
            QCOMPARE(change->count(), 0);
    }

    // Moves are worked out on the worker too, each over every column changed since the board
    // was last shown: the newest shows them all, whichever came first.
    void quickMovesShowEveryColumnTheyChanged_data()
    {
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no lanes") << "none" << QStringList({"To Do:C", "Doing:D,A", "Done:F,B"});
        QTest::newRow("by assignee") << "assignee"
                                     << QStringList({"To Do:[u2 1],C", "Doing:[u1 2],D,A",
                                                     "Done:[__unassigned__ 2],F,B"});
    }

    void quickMovesShowEveryColumnTheyChanged()
    {
        QFETCH(QString, strategy);
        QFETCH(QStringList, expected);
        board().setSwimlaneStrategyName(strategy);
        QTRY_VERIFY_WITH_TIMEOUT(!board().isWorkingOutView(), 5000);
        QSignalSpy countChanged(m_board.get(), &BoardViewModel::filteredIssueCountChanged);
        const auto held = holdWorker();
        QSemaphoreReleaser releaser(*held);

        board().moveIssue(IssueTransferItem {"A", "id-A", "To Do", "1"}, QStringLiteral("Doing"));
        board().moveIssue(IssueTransferItem {"B", "id-B", "To Do", "1"}, QStringLiteral("Done"));
        QVERIFY(board().isWorkingOutView());
        held->release();
        QTRY_VERIFY_WITH_TIMEOUT(!board().isWorkingOutView(), 5000);
        QCOMPARE(shownBoard(), expected);
        QCOMPARE(shownBoard(), builtAfresh());
        QCOMPARE(board().filteredIssueCount(), 5);
        QCOMPARE(countChanged.count(), 0);
    }

    // A search typed, or another card moved, after a move makes the move's own result moot: the
    // board on screen shows the moves as they were made until the newer change, worked out over
    // the moved card, is shown.
    void moveWorkedOutBeforeANewerChangeIsNotShown_data()
    {
        QTest::addColumn<QString>("newer");
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("count");

        QTest::newRow("a search") << "search" << QStringList({"To Do:A,B", "Doing:D,C", "Done:F"})
                                  << QStringList({"To Do:A", "Doing:C", "Done:"}) << 2;
        QTest::newRow("another move") << "move" << QStringList({"To Do:B", "Doing:D,C,A", "Done:F"})
                                      << QStringList({"To Do:B", "Doing:D,C,A", "Done:F"}) << 5;
    }

    void moveWorkedOutBeforeANewerChangeIsNotShown()
    {
        QFETCH(QString, newer);
        QFETCH(QStringList, meanwhile);
        QFETCH(QStringList, expected);
        QFETCH(int, count);
        const auto first = holdWorker();
        QSemaphoreReleaser firstReleaser(*first);
        board().moveIssue(IssueTransferItem {"C", "id-C", "To Do", "1"}, QStringLiteral("Doing"));
        const auto started = std::make_shared<QSemaphore>();
        const auto second = std::make_shared<QSemaphore>();
        QSemaphoreReleaser secondReleaser(*second);
        m_jira->boardService.executor().start([started, second] {
            started->release();
            second->tryAcquire(1, 10000);
        });
        if (newer == QLatin1String("search"))
            board().setSearchText(QStringLiteral("pantry"));
        else
            board().moveIssue(IssueTransferItem {"A", "id-A", "To Do", "1"}, QStringLiteral("Doing"));

        // The move is worked out, and what it hands back has reached the window's thread.
        first->release();
        QVERIFY(started->tryAcquire(1, 5000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shownBoard(), meanwhile);

        second->release();
        QTRY_VERIFY_WITH_TIMEOUT(!board().isWorkingOutView(), 5000);
        QCOMPARE(shownBoard(), expected);
        QCOMPARE(shownBoard(), builtAfresh());
        QCOMPARE(board().filteredIssueCount(), count);
    }

    // A move refused before or after it was shown ends with the card back in its place, in the
    // view and in the count.
    void refusedMoveShowsTheCardBack_data()
    {
        QTest::addColumn<bool>("shownFirst");

        QTest::newRow("refused after it was shown") << true;
        QTest::newRow("refused while worked out") << false;
    }

    void refusedMoveShowsTheCardBack()
    {
        QFETCH(bool, shownFirst);
        const auto held = holdWorker();
        QSemaphoreReleaser releaser(*held);
        board().moveIssue(IssueTransferItem {"B", "id-B", "To Do", "1"}, QStringLiteral("Done"));
        if (shownFirst) {
            held->release();
            QTRY_COMPARE_WITH_TIMEOUT(shownBoard(), QStringList({"To Do:A,C", "Doing:D", "Done:F,B"}), 5000);
        }
        m_actions.succeed(0, {makeTransition("11", "9")});
        QVERIFY(board().moveError());
        if (!shownFirst)
            held->release();
        QTRY_VERIFY_WITH_TIMEOUT(!board().isWorkingOutView(), 5000);
        QCOMPARE(shownBoard(), QStringList({"To Do:A,B,C", "Doing:D", "Done:F"}));
        QCOMPARE(board().filteredIssueCount(), 5);
    }

    // The board may be closed while the worker still works a change out: what it hands back
    // then finds no board and is dropped, and the process goes on unharmed.
    void boardClosedWhileAChangeIsWorkedOut_data()
    {
        QTest::addColumn<bool>("move");

        QTest::newRow("a regroup") << false;
        QTest::newRow("a moved card") << true;
    }

    void boardClosedWhileAChangeIsWorkedOut()
    {
        QFETCH(bool, move);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const auto held = holdWorker();
        QSemaphoreReleaser releaser(*held);
        if (move)
            board().moveIssue(IssueTransferItem {"A", "id-A", "To Do", "1"}, QStringLiteral("Doing"));
        else
            board().setSwimlaneStrategy(SwimlaneStrategy::Assignee);
        m_board.reset();

        held->release();
        QVERIFY(m_jira->boardService.executor().waitForDone(5000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_GUILESS_MAIN(BoardViewChangesTest)
#include "tst_boardviewchanges.moc"
