#include "BoardFixtures.h"
#include "BoardTestSupport.h"
#include "BoardViewModel.h"

#include <QJSEngine>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;

namespace {

// One string per column, its name and then its issue keys in order, as describeColumns writes
// them. It must match what init serves, since init compares against it and the rollback tests use
// it as the state to come back to.
const QStringList startingBoard {"To Do:A,B,C,D", "In Progress:E", "Done:F", "Blocked:"};

} // namespace

// Moves with the issue service's answers held back, so that each test decides when (and in
// which order) the service answers, and what happens in between.
class BoardMovesTest : public QObject
{
    Q_OBJECT

private:
    // Holds the board service and the settings that m_board is built on, so it has to outlive the
    // board.
    std::unique_ptr<JiraFixture> m_jira;
    // One object for the whole run, unlike the fixture and the board, which init makes anew. Tests
    // count its calls from 0, so no call may be left over from the test before.
    ControlledIssueActions m_actions;
    // Entries read as the event and where it came from, such as "status_changed:drag" or
    // "card_reordered:card_menu". A move that fails or does nothing must leave no entry.
    RecordingSink m_events;
    // Declared last, so it is also destroyed first should cleanup not have reset it.
    std::unique_ptr<BoardViewModel> m_board;

    BoardViewModel &board() { return *m_board; }
    QStringList columns() const { return describeColumns(m_board->columns()); }
    // The column given here is the one the drag claims to start from; nothing checks that the card
    // is there, which lets tests pass a wrong one. The current status stays empty.
    IssueTransferItem dragged(const QString &key, const QString &column) const
    {
        return {key, QStringLiteral("id-") + key, column, QString()};
    }
    // The fixture's board does not take part in the moves, so loading again brings back the
    // starting order whatever has been moved since.
    void reload() { run(m_board->loadBoard(5)); }

private slots:
    void init()
    {
        // The details of these cards matter to later tests: A, C and D share an assignee and have
        // "Pantry" in their summaries, while B has neither, so both the assignee lanes and the
        // search "pantry" set B apart. Done covers two statuses, and Blocked has none, so no
        // transition can lead there.
        m_jira = std::make_unique<JiraFixture>();
        m_jira->serveBoard(5,
                           {
                               makeColumn("To Do", {"1"},
                                          {IssueBuilder("A", "Pantry list").status("1").assignee("u1"),
                                           IssueBuilder("B", "Barcode scan").status("1").assignee("u2"),
                                           IssueBuilder("C", "Pantry sync").status("1").assignee("u1"),
                                           IssueBuilder("D", "Pantry share").status("1").assignee("u1")}),
                               makeColumn("In Progress", {"3"}, {IssueBuilder("E").status("3")}),
                               makeColumn("Done", {"4", "5"}, {IssueBuilder("F").status("4", "done")}),
                               makeColumn("Blocked", {}),
                           });
        // The sink also lives for the whole run, so events of the test before are dropped here.
        m_events.events.clear();
        m_board = std::make_unique<BoardViewModel>(m_jira->boardService, m_actions, *m_jira->settings);
        m_board->setUsageEventSink(&m_events);
        // Attached before the first load, so that loading and the changes after it are checked for
        // consistent model signals in every test, whatever else the test compares.
        attachModelTesters(m_board->columnModel());
        reload();
        QCOMPARE(columns(), startingBoard);
    }

    void cleanup()
    {
        // The board goes first because it was built on the other two. Calls still unanswered are
        // failed only after that, when no board is left to react, and the fixture goes last.
        m_board.reset();
        m_actions.failUnanswered();
        m_jira.reset();
    }

    void moveAcrossColumnsSucceeds()
    {
        // B leaves To Do and joins the end of In Progress before the service has answered
        // anything; so far only B's transitions have been asked for.
        board().moveIssue(dragged("B", "To Do"), "In Progress");
        QCOMPARE(columns(), QStringList({"To Do:A,C,D", "In Progress:E,B", "Done:F", "Blocked:"}));
        QCOMPARE(m_actions.callLog(), QStringList {"transitions B"});

        // The first transition into one of the column's statuses wins.
        m_actions.succeed(0,
                          {makeTransition("11", "9"), makeTransition("21", "3"), makeTransition("31", "3")});
        // In Progress covers status 3. Transition 11 leads to 9 and is passed over, 21 and 31 both
        // lead to 3, and 21 comes first, so 21 is sent as the second call.
        QCOMPARE(m_actions.callLog(), QStringList({"transitions B", "transition B 21"}));
        m_actions.succeed(1);
        QCOMPARE(columns(), QStringList({"To Do:A,C,D", "In Progress:E,B", "Done:F", "Blocked:"}));
        QCOMPARE(m_board->columns().at(1).issues.last().fields->status->id,
                 QStringLiteral("1")); // until the next load
        QCOMPARE(m_events.events, QStringList {"status_changed:drag"});
        QVERIFY(!board().moveError());
    }

    // The issue lists a move replaced are let go on the board service's worker: freeing the last
    // hold on a column of thousands of issues held the window up for a tenth of a second.
    void replacedListsAreLetGoOnTheWorker()
    {
        // These copies share their data with the board's lists. A QList reports itself detached
        // once nobody else shares its data, so the test can tell when the last other holder has
        // let go.
        const QList<JiraIssue> formerSource = board().columns().at(0).issues;
        const QList<JiraIssue> formerTarget = board().columns().at(1).issues;
        const auto first = std::make_shared<QSemaphore>();
        // Releases on leaving the function, so a failed comparison, which returns early, does not
        // keep the worker waiting for its full ten seconds. The semaphore itself is shared with
        // the task, which may still be using it after the test has returned.
        QSemaphoreReleaser firstReleaser(*first);
        // Occupies the worker, so what the move hands to it has to queue behind this task.
        m_jira->boardService.executor().start([first] { first->tryAcquire(1, 10000); });

        board().moveIssue(dragged("B", "To Do"), "In Progress");
        // The board's own columns have changed already, although the worker is still held; only
        // the column model has to wait for it.
        QCOMPARE(columns(), QStringList({"To Do:A,C,D", "In Progress:E,B", "Done:F", "Blocked:"}));
        // The worker works the move out, then waits again while the move is shown.
        const auto second = std::make_shared<QSemaphore>();
        QSemaphoreReleaser secondReleaser(*second);
        // Queued behind the move's work, which relies on the executor running its tasks one after
        // the other. Whatever the move sends to the worker later lands behind this second wait.
        m_jira->boardService.executor().start([second] { second->tryAcquire(1, 10000); });
        first->release();
        QTRY_COMPARE_WITH_TIMEOUT(shown(*m_board->columnModel()),
                                  QStringList({"To Do:A,C,D", "In Progress:E,B", "Done:F", "Blocked:"}),
                                  5000);
        // The window's thread is done with them, the worker is not.
        QCoreApplication::sendPostedEvents();
        // Deferred deletes are not handled by the plain call above and have to be asked for by
        // type. After both calls, nothing pending on this thread can still be holding the lists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Not detached means somebody else still shares the data. With this thread finished, that
        // can be only the work queued behind the second wait, which is what the test is after.
        QVERIFY(!formerSource.isDetached());
        QVERIFY(!formerTarget.isDetached());

        second->release();
        QTRY_VERIFY_WITH_TIMEOUT(formerSource.isDetached() && formerTarget.isDetached(), 5000);
    }

    void failedMoveReturnsTheCard_data()
    {
        // The column the card is dropped on, which the "no valid workflow transition" messages
        // also name.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("failure"); // "transitions", "none" or "transition"
        QTest::addColumn<QString>("message");

        QTest::newRow("no transition into the column")
            << "In Progress"
            << "none"
            << "Cannot move B to In Progress. No valid workflow transition available.";
        // Blocked has no statuses, so no answer could contain a fitting transition. The card must
        // still come back with a message instead of staying there.
        QTest::newRow("column without statuses")
            << "Blocked"
            << "none"
            << "Cannot move B to Blocked. No valid workflow transition available.";
        QTest::newRow("transitions cannot be fetched") << "In Progress"
                                                       << "transitions"
                                                       << "Failed to move issue: Server error (500): Boom";
        QTest::newRow("the transition fails") << "In Progress"
                                              << "transition"
                                              << "Failed to move issue: Server error (500): Boom";
    }

    void failedMoveReturnsTheCard()
    {
        QFETCH(QString, target);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        // Created after init has loaded the board, so it counts only what this move signals.
        QSignalSpy moveErrors(m_board.get(), &BoardViewModel::moveErrorChanged);

        board().moveIssue(dragged("B", "To Do"), target);
        if (failure == "transitions") {
            m_actions.fail(0, APIError::serverError(500, QStringLiteral("Boom")));
        } else if (failure == "none") {
            // An answer that succeeds but offers only a way to status 9, which belongs to no
            // column. The move has to fail here without a second call.
            m_actions.succeed(0, {makeTransition("11", "9")});
        } else {
            // The lookup is call 0 and the transition itself call 1, so a failure at 1 comes after
            // a fitting transition was found and sent.
            m_actions.succeed(0, {makeTransition("21", "3")});
            m_actions.fail(1, APIError::serverError(500, QStringLiteral("Boom")));
        }
        // Back in its place, once.
        QCOMPARE(columns(), startingBoard);
        QCOMPARE(board().moveErrorMessage(), message);
        // Checked before clearMoveError, whose own change of the message would otherwise be able
        // to add to the count.
        QCOMPARE(moveErrors.count(), 1);
        QVERIFY(m_events.events.isEmpty());

        board().clearMoveError();
        QVERIFY(board().moveErrorMessage().isEmpty());
    }

    void moveOfAMissingCardDoesNothing()
    {
        // One wrong part at a time: the source column, the card, the target column. B is on the
        // board in the first call, yet it is not looked for outside the column named by the drag.
        board().moveIssue(dragged("B", "Nowhere"), "In Progress");
        board().moveIssue(dragged("Z", "To Do"), "In Progress");
        board().moveIssue(dragged("B", "To Do"), "Nowhere");
        QCOMPARE(columns(), startingBoard);
        QVERIFY(m_actions.calls.isEmpty());
        QVERIFY(!board().moveError());
    }

    void rollbackAfterARefreshNeitherDuplicatesNorMisplaces()
    {
        board().moveIssue(dragged("D", "To Do"), "In Progress");
        reload(); // the server still has D in To Do
        QCOMPARE(columns(), startingBoard);
        // D is back in To Do through the reload, so putting it back again would give two of it.
        // The failure is still reported, though the columns need no change.
        m_actions.fail(0);
        QCOMPARE(columns(), startingBoard);
        QVERIFY(board().moveError());

        // A board switched under the move is left alone too.
        board().moveIssue(dragged("A", "To Do"), "Done");
        // The new board has a card A and a column To Do as well, so a rollback going by key and
        // column name alone would find a place to act on.
        m_jira->serveBoard(6, {makeColumn("To Do", {"1"}, {IssueBuilder("A").status("1")})});
        run(board().loadBoard(6));
        // Index 1 is A's lookup, after D's at 0. Status 9 fits no column, so this answer ends the
        // move as a failure while another board is shown.
        m_actions.succeed(1, {makeTransition("51", "9")});
        QCOMPARE(columns(), QStringList {"To Do:A"});
    }

    void rollbackFindsColumnsByIdAfterTheyMoved()
    {
        board().moveIssue(dragged("A", "To Do"), "Done");
        // The named columns come first and the others follow in their former order. To Do thereby
        // goes from index 0 to 2, and a rollback by remembered index would put A into Blocked.
        m_jira->settings->setColumnOrder({"Blocked", "Done"}); // re-sorts the columns in place
        m_actions.fail(0);
        QCOMPARE(columns(), QStringList({"Blocked:", "Done:F", "To Do:A,B,C,D", "In Progress:E"}));
    }

    // The column may have changed while the move was under way: the card goes back after the
    // nearest card that stood before it and is still there.
    void failedMoveReturnsBetweenItsFormerNeighbours()
    {
        // C is call 0, B call 1 and E call 2; the failures below come in the order 0, 2, 1, so
        // each card returns to a column that others have changed.
        board().moveIssue(dragged("C", "To Do"), "In Progress");
        board().moveIssue(dragged("B", "To Do"), "Done");
        board().moveIssue(dragged("E", "In Progress"), "To Do");
        QCOMPARE(columns(), QStringList({"To Do:A,D,E", "In Progress:C", "Done:F,B", "Blocked:"}));
        // A and B stood before C. B, the nearer one, has left, so C goes after A, ahead of D and
        // of E, which arrived later.
        m_actions.fail(0);
        QCOMPARE(columns(), QStringList({"To Do:A,C,D,E", "In Progress:", "Done:F,B", "Blocked:"}));
        // Nothing stood before E, so it returns to the top of In Progress, which is empty by now.
        m_actions.fail(2);
        QCOMPARE(columns(), QStringList({"To Do:A,C,D", "In Progress:E", "Done:F,B", "Blocked:"}));
        // When B left, the column read A, D, E or a part of it, with A directly before B. B goes
        // back after A and so lands ahead of C, which has returned in the meantime.
        m_actions.fail(1);
        QCOMPARE(columns(), QStringList({"To Do:A,B,C,D", "In Progress:E", "Done:F", "Blocked:"}));
    }

    void overlappingMovesOfOneCardLeaveOneCard()
    {
        board().moveIssue(dragged("A", "To Do"), "In Progress");
        // Names In Progress as the source, where the first move has just shown the card, although
        // that move is not confirmed yet.
        board().moveIssue(dragged("A", "In Progress"), "Done");
        QCOMPARE(columns(), QStringList({"To Do:B,C,D", "In Progress:E", "Done:F,A", "Blocked:"}));
        m_actions.fail(0);
        m_actions.fail(1);
        // When the first move fails, A is no longer where that move put it, so To Do does not get
        // it back. The second failure returns A to the column that move started from, after E.
        QCOMPARE(columns(), QStringList({"To Do:B,C,D", "In Progress:E,A", "Done:F", "Blocked:"}));
    }

    void rankDirections_data()
    {
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("direction");
        // Written as the call log has it: the card, the card it is ranked against, and the side of
        // it.
        QTest::addColumn<QString>("request"); // empty: nothing happens
        // The whole column as the board holds it, including cards that the search hides or that
        // lie in another lane.
        QTest::addColumn<QString>("order");

        QTest::newRow("up") << "none"
                            << ""
                            << "C"
                            << "up"
                            << "rank C B before"
                            << "A,C,B,D";
        QTest::newRow("top") << "none"
                             << ""
                             << "D"
                             << "top"
                             << "rank D A before"
                             << "D,A,B,C";
        QTest::newRow("up of the second is top") << "none"
                                                 << ""
                                                 << "B"
                                                 << "up"
                                                 << "rank B A before"
                                                 << "B,A,C,D";
        QTest::newRow("down") << "none"
                              << ""
                              << "A"
                              << "down"
                              << "rank A B after"
                              << "B,A,C,D";
        QTest::newRow("bottom") << "none"
                                << ""
                                << "A"
                                << "bottom"
                                << "rank A D after"
                                << "B,C,D,A";
        QTest::newRow("top of the first") << "none"
                                          << ""
                                          << "A"
                                          << "top"
                                          << ""
                                          << "A,B,C,D";
        QTest::newRow("bottom of the last") << "none"
                                            << ""
                                            << "D"
                                            << "bottom"
                                            << ""
                                            << "A,B,C,D";
        // With B hidden, the card above C is A. C is ranked before A and so also passes B in the
        // full order, from A,B,C,D to C,A,B,D.
        QTest::newRow("filter hides B: up passes it") << "none"
                                                      << "pantry"
                                                      << "C"
                                                      << "up"
                                                      << "rank C A before"
                                                      << "C,A,B,D";
        QTest::newRow("filtered-out card does nothing") << "none"
                                                        << "pantry"
                                                        << "B"
                                                        << "down"
                                                        << ""
                                                        << "A,B,C,D";
        QTest::newRow("lanes: top of the own lane") << "assignee"
                                                    << ""
                                                    << "D"
                                                    << "top"
                                                    << "rank D A before"
                                                    << "D,A,B,C";
        // B is the only card of its assignee, so it has no neighbour to pass, although the column
        // has cards above and below it.
        QTest::newRow("lanes: alone in its lane") << "assignee"
                                                  << ""
                                                  << "B"
                                                  << "up"
                                                  << ""
                                                  << "A,B,C,D";
        // A's next card in its own lane is C, not B. Ranking A after C gives B,C,A,D, which moves
        // A past B too.
        QTest::newRow("lanes: down skips the other lane") << "assignee"
                                                          << ""
                                                          << "A"
                                                          << "down"
                                                          << "rank A C after"
                                                          << "B,C,A,D";
        QTest::newRow("unknown direction") << "none"
                                           << ""
                                           << "C"
                                           << "sideways"
                                           << ""
                                           << "A,B,C,D";
    }

    void rankDirections()
    {
        QFETCH(QString, strategy);
        QFETCH(QString, search);
        QFETCH(QString, key);
        QFETCH(QString, direction);
        QFETCH(QString, request);
        QFETCH(QString, order);
        // Strategy and search are set before the move because both decide which cards count as
        // neighbours.
        board().setSwimlaneStrategyName(strategy);
        board().setSearchText(search);

        board().moveIssueInDirection(key, direction);
        QCOMPARE(m_actions.callLog(), request.isEmpty() ? QStringList() : QStringList {request});
        // Read before the answer to the rank request, so the new order must be there without
        // waiting for the service.
        QCOMPARE(keysOf(board().columns().first().issues).join(','), order);
        if (request.isEmpty())
            return;
        m_actions.succeed(0);
        QCOMPARE(m_events.events, QStringList {"card_reordered:card_menu"});
    }

    void failedRankPutsBackOnlyItsCard()
    {
        board().moveIssue("A", MoveDirection::Bottom);
        QCOMPARE(keysOf(board().columns().first().issues).join(','), QStringLiteral("B,C,D,A"));
        // This sends call 1, which stays unanswered throughout the test, so E's arrival is neither
        // confirmed nor undone when the rank fails.
        board().changeStatus("E", makeTransition("71", "1")); // E arrives in To Do meanwhile
        QCOMPARE(keysOf(board().columns().first().issues).join(','), QStringLiteral("B,C,D,A,E"));

        m_actions.fail(0);
        // Nothing stood before A, so it returns to the top. Restoring the whole former list
        // instead would lose E.
        QCOMPARE(keysOf(board().columns().first().issues).join(','), QStringLiteral("A,B,C,D,E"));
        QVERIFY(board().moveErrorMessage().startsWith("Failed to move issue: "));
        QVERIFY(m_events.events.isEmpty());
    }

    void failedRankAfterAReloadChangesNothing()
    {
        board().moveIssue("C", MoveDirection::Top);
        reload();
        // The reload has already replaced the order C,A,B,D with the server's. The late failure
        // must leave that list alone and only report the error.
        m_actions.fail(0);
        QCOMPARE(columns(), startingBoard);
        QVERIFY(board().moveError());
    }

    void dragReorders_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("target");
        // The side of the target card the dragged one is dropped on: true for above it, false for
        // below.
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("order");

        QTest::newRow("before a card") << "A"
                                       << "C" << true << "rank A C before"
                                       << "B,A,C,D";
        QTest::newRow("after a card") << "D"
                                      << "A" << false << "rank D A after"
                                      << "A,D,B,C";
        // A already stands directly before B, so the drop would change nothing and no request is
        // sent. The next two rows are the same case from the other side and on the card itself.
        QTest::newRow("before its own successor") << "A"
                                                  << "B" << true << ""
                                                  << "A,B,C,D";
        QTest::newRow("after its own predecessor") << "C"
                                                   << "B" << false << ""
                                                   << "A,B,C,D";
        QTest::newRow("onto itself") << "B"
                                     << "B" << true << ""
                                     << "A,B,C,D";
        // Reordering stays within the source column: E is in In Progress, so To Do keeps its order
        // and nothing is sent.
        QTest::newRow("onto another column's card") << "A"
                                                    << "E" << true << ""
                                                    << "A,B,C,D";
    }

    void dragReorders()
    {
        QFETCH(QString, key);
        QFETCH(QString, target);
        QFETCH(bool, before);
        QFETCH(QString, request);
        QFETCH(QString, order);
        board().reorderIssue(dragged(key, "To Do"), target, before);
        QCOMPARE(m_actions.callLog(), request.isEmpty() ? QStringList() : QStringList {request});
        QCOMPARE(keysOf(board().columns().first().issues).join(','), order);
        if (!request.isEmpty()) {
            m_actions.succeed(0);
            QCOMPARE(m_events.events, QStringList {"card_reordered:drag"});
        }
    }

    void statusChangeFromTheMenu_data()
    {
        QTest::addColumn<QString>("toStatus");
        QTest::addColumn<bool>("succeeds");
        // The columns while the request is unanswered; the next one holds them after the answer.
        QTest::addColumn<QStringList>("during");
        QTest::addColumn<QStringList>("after");

        const QStringList moved {"To Do:A,C,D", "In Progress:E", "Done:F,B", "Blocked:"};
        // Status 5 is the second of Done's two statuses, so the column has to be found through any
        // of its statuses, not just the first.
        QTest::newRow("into another column") << "5" << true << moved << moved;
        QTest::newRow("into another column, refused") << "5" << false << moved << startingBoard;
        // The target status belongs to the column B is already in, so B must keep its place
        // instead of going to the end. The refusal is still reported as an error.
        QTest::newRow("own column") << "1" << false << startingBoard << startingBoard;
        // No column covers status 99, so there is nowhere to show the card and it stays put, yet
        // the request goes out and its success counts as a status change.
        QTest::newRow("no column") << "99" << true << startingBoard << startingBoard;
    }

    void statusChangeFromTheMenu()
    {
        QFETCH(QString, toStatus);
        QFETCH(bool, succeeds);
        QFETCH(QStringList, during);
        QFETCH(QStringList, after);
        board().changeStatus("B", makeTransition("41", toStatus));
        QCOMPARE(columns(), during);
        // The menu hands over a chosen transition, so it is sent at once, without the lookup of
        // transitions that a drag begins with.
        QCOMPARE(m_actions.callLog(), QStringList {"transition B 41"});
        if (succeeds)
            m_actions.succeed(0);
        else
            m_actions.fail(0);
        QCOMPARE(columns(), after);
        QCOMPARE(m_events.events, succeeds ? QStringList {"status_changed:card_menu"} : QStringList());
        QCOMPARE(bool(board().moveError()), !succeeds);
    }

    void statusChangeOfAMissingIssueDoesNothing()
    {
        board().changeStatus("Z", makeTransition("41", "5"));
        QVERIFY(m_actions.calls.isEmpty());
    }

    void transitionsForTheMenu()
    {
        QCoro::Task<QList<JiraTransition>> loading = board().loadTransitions("B");
        // Can be answered before anything waits for the task: a QCoro task starts running when it
        // is called, so the request has been made by now.
        m_actions.succeed(0, {makeTransition("21", "3"), makeTransition("11", "9")});
        const QList<JiraTransition> transitions = QCoro::waitFor(std::move(loading));
        // The menu gets both transitions in the service's order, including the one to status 9,
        // which no column covers.
        QCOMPARE(transitions.size(), 2);
        QCOMPARE(transitions.first().id, QStringLiteral("21"));

        loading = board().loadTransitions("B");
        m_actions.fail(1);
        // A failed lookup gives an empty list and sets no move error, since no card was moved.
        QVERIFY(QCoro::waitFor(std::move(loading)).isEmpty());
        QVERIFY(!board().moveError());
    }

    void qmlCallsReachTheSameMoves()
    {
        QJSEngine engine;
        // Must come before newQObject: the engine would otherwise take ownership of an object
        // without a parent and delete the board that m_board also owns.
        QJSEngine::setObjectOwnership(m_board.get(), QJSEngine::CppOwnership);
        engine.globalObject().setProperty("board", engine.newQObject(m_board.get()));
        engine.evaluate(R"(
            board.moveIssue({issueKey: "B", issueId: "id-B", sourceColumnId: "To Do", currentStatusId: "1"}, "Done");
            var loaded = null;
            board.loadTransitions("C", function(list) { loaded = list; });
        )");
        QCOMPARE(m_actions.callLog(), QStringList({"transitions B", "transitions C"}));
        // Answers the second call while the first, B's lookup, stays open, so the callback does
        // not depend on the order of the answers.
        m_actions.succeed(1, {makeTransition("61", "4", "Finish")});
        QVERIFY(waitUntil([&] { return !engine.globalObject().property("loaded").isNull(); }));
        QCOMPARE(engine.evaluate("loaded[0].to.id + ' ' + loaded[0].name").toString(),
                 QStringLiteral("4 Finish"));

        engine.evaluate("board.changeStatus('C', loaded[0]); board.moveIssueInDirection('A', 'bottom');");
        // The first two calls were checked above. B and C have both gone to Done by now, leaving A
        // and D in To Do, so the bottom for A is after D.
        QCOMPARE(m_actions.callLog().mid(2), QStringList({"transition C 61", "rank A D after"}));
    }

    void stoppedBoardCallsNoService()
    {
        board().moveIssue(dragged("B", "To Do"), "In Progress");
        board().stop();
        // The answer contains a transition that fits In Progress, so only the stop keeps the
        // second call from being made.
        m_actions.succeed(0, {makeTransition("21", "3")});
        QCOMPARE(m_actions.callLog(), QStringList {"transitions B"});
        run(board().loadBoard(5));
        // The one request is from the load in init; the load after the stop must end without
        // asking the server.
        QCOMPARE(m_jira->server.receivedRequests("GET", m_jira->agile("board/5/configuration")).size(), 1);
    }
};

// No GUI application is needed to compare data and models, but the core event loop is, for posted
// events and for results that come back from the worker.
QTEST_GUILESS_MAIN(BoardMovesTest)
#include "tst_boardmoves.moc"
