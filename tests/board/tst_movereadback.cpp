#include "BoardFixtures.h"
#include "BoardTestSupport.h"
#include "BoardViewModel.h"
#include "RelookSchedule.h"
#include "TestBounds.h"
#include "UnsettledMove.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillmere;
using namespace quillmere::testing;

namespace {

// "To Do:A,B|In Progress:E" → the columns, each issue in its column's first status.
QList<BoardColumn> boardOf(const QString &description)
{
    static const QHash<QString, QString> statusOf {
        {"To Do", "1"}, {"In Progress", "3"}, {"Done", "4"}, {"Backlog", "7"}};
    QList<BoardColumn> columns;
    for (const QString &column : description.split(u'|')) {
        const QString name = column.section(u':', 0, 0);
        const QString status = statusOf.value(name);
        QList<JiraIssue> issues;
        for (const QString &key : keyList(column.section(u':', 1)))
            issues.append(IssueBuilder(key).status(status));
        columns.append(makeColumn(name, {status}, issues));
    }
    return columns;
}

QString verdict(const std::optional<bool> &made)
{
    return !made ? QStringLiteral("cannot tell")
        : *made  ? QStringLiteral("made")
                 : QStringLiteral("not made");
}

// The board's issue operations with holds the test can watch, and the reports of moves found
// not made counted.
class WatchedIssueActions : public ControlledIssueActions
{
public:
    std::shared_ptr<void> holdChange(QString) override
    {
        auto hold = std::make_shared<int>(0);
        holds.append(hold);
        return hold;
    }
    void markNotMade() override { ++notMade; }

    bool holding() const
    {
        return std::any_of(holds.cbegin(), holds.cend(), [](const auto &hold) { return !hold.expired(); });
    }

    QList<std::weak_ptr<void>> holds;
    int notMade = 0;
};

const QString startingBoard = QStringLiteral("To Do:A,B|In Progress:E");
const QString notMade = QStringLiteral("Jira did not make the change; try again.");
const QString otherBoard = QStringLiteral("Backlog:X,Y");

} // namespace

// A move whose outcome Jira's answer left unknown, read back: judged by where the board it was
// made on shows the issue, whichever board is on screen by then.
class MoveReadBackTest : public QObject
{
    Q_OBJECT

private slots:
    // The lookups come ten times sooner: a test waits a second, not ten, for the first.
    void initTestCase() { RelookSchedule::setPaceForTests(10); }

    void aMoveIsJudgedByWhereItsBoardShowsTheIssue_data()
    {
        QTest::addColumn<QString>("kind"); // "transition" of A to In Progress, or a "rank"
        QTest::addColumn<QString>("anchor"); // a rank's: "before C", "after C"
        QTest::addColumn<QString>("board"); // as Jira holds it now
        QTest::addColumn<QString>("expected");
        QTest::newRow("a drag made") << "transition"
                                     << ""
                                     << "To Do:B,C|In Progress:E,A"
                                     << "made";
        QTest::newRow("a drag not made") << "transition"
                                         << ""
                                         << "To Do:A,B,C|In Progress:E"
                                         << "not made";
        QTest::newRow("a drag of an issue gone from the board") << "transition"
                                                                << ""
                                                                << "To Do:B,C|In Progress:E"
                                                                << "cannot tell";
        QTest::newRow("a rank before made") << "rank"
                                            << "before C"
                                            << "To Do:B,A,C"
                                            << "made";
        QTest::newRow("a rank after made") << "rank"
                                           << "after C"
                                           << "To Do:B,C,A"
                                           << "made";
        QTest::newRow("a rank not made") << "rank"
                                         << "before C"
                                         << "To Do:A,B,C"
                                         << "not made";
        QTest::newRow("a rank whose anchor left the column") << "rank"
                                                             << "before C"
                                                             << "To Do:A,B|In Progress:C"
                                                             << "cannot tell";
        QTest::newRow("a rank of an issue gone from the board") << "rank"
                                                                << "before C"
                                                                << "To Do:B,C"
                                                                << "cannot tell";
    }

    void aMoveIsJudgedByWhereItsBoardShowsTheIssue()
    {
        QFETCH(QString, kind);
        QFETCH(QString, anchor);
        QFETCH(QString, board);
        QFETCH(QString, expected);
        const UnsettledMove move = kind == u"rank"
            ? UnsettledMove::rank(5, "A", {anchor.section(u' ', 1), anchor.startsWith(u"before")}, {})
            : UnsettledMove::transition(5, "A", {"3"}, {});
        QCOMPARE(verdict(move.isMadeIn(boardOf(board))), expected);
    }

    void aMoveIsReadBackOnTheBoardItWasMadeOn_data()
    {
        QTest::addColumn<bool>("switched"); // another board is on screen by the read-back
        QTest::addColumn<QString>("jira"); // the move's board as Jira holds it then
        QTest::addColumn<QString>("expected");
        for (const bool switched : {false, true}) {
            const char *where = switched ? "another board shown" : "its board shown";
            QTest::addRow("made, %s", where) << switched << "To Do:B|In Progress:E,A"
                                             << "made";
            QTest::addRow("not made, %s", where) << switched << startingBoard << "not made";
            QTest::addRow("gone from its board, %s", where) << switched << "To Do:B|In Progress:E"
                                                            << "quiet";
        }
    }

    // A drag of A to In Progress whose transition is answered 502: the board may show A back in To
    // Do while Jira made the move. Showing another board settles nothing; the read-back judges
    // the move by its own board: with another on screen, that board is read by itself on the
    // lookups' schedule without being shown; shown, it is refreshed when asked (as waiting to
    // quit does). One not made is told; one made, or one the board cannot tell, goes quietly.
    void aMoveIsReadBackOnTheBoardItWasMadeOn()
    {
        QFETCH(bool, switched);
        QFETCH(QString, jira);
        QFETCH(QString, expected);
        JiraFixture fixture;
        fixture.serveBoard(5, boardOf(startingBoard));
        fixture.serveBoard(6, boardOf(otherBoard));
        fixture.settings->setSelectedBoardId(5);
        WatchedIssueActions actions;
        BoardViewModel board(fixture.boardService, actions, *fixture.settings);
        run(board.loadBoard(5));
        QCOMPARE(describeColumns(board.columns()), QStringList({"To Do:A,B", "In Progress:E"}));

        board.moveIssue(IssueTransferItem {"A", "id-A", "To Do", QString()}, "In Progress");
        actions.succeed(0, {makeTransition("21", "3")});
        actions.fail(1, APIError::serverError(502, std::nullopt, true));
        QVERIFY(board.moveOutcomeUnknown());
        QVERIFY(actions.holding());
        QSignalSpy toldAway(&board, &BoardViewModel::moveFailedAway);
        fixture.serveBoard(5, boardOf(jira));

        if (switched) {
            fixture.settings->setSelectedBoardId(6);
            board.clearBoard();
            run(board.loadBoard(6));
            QCOMPARE(describeColumns(board.columns()), QStringList {"Backlog:X,Y"});
            QVERIFY2(actions.holding(), "showing another board settled the move");
            // The alert went with its board, untold: whether the move was made is told once known.
            QVERIFY(!board.moveError());
            QTRY_VERIFY2_WITH_TIMEOUT(!actions.holding(), "the move is still held", testBound(15000));
        } else {
            run(board.readBackMoves());
            QVERIFY2(!actions.holding(), "the move is still held");
        }
        QCOMPARE(actions.notMade, expected == u"not made" ? 1 : 0);
        // Told on the board while it is shown, else over the window with the issue named.
        if (expected == u"not made" && switched) {
            QCOMPARE(toldAway.count(), 1);
            QCOMPARE(toldAway.first().at(0).toString(), QStringLiteral("A"));
            const QString message = toldAway.first().at(2).toString();
            QVERIFY2(message.startsWith("Failed to move A: ") && message.endsWith(notMade),
                     qPrintable(message));
            QVERIFY(!board.moveError());
        } else if (expected == u"not made") {
            QVERIFY2(board.moveErrorMessage().endsWith(notMade), qPrintable(board.moveErrorMessage()));
            QCOMPARE(toldAway.count(), 0);
        } else {
            QCOMPARE(toldAway.count(), 0);
            QCOMPARE(board.moveOutcomeUnknown(), !switched);
        }
        // The board on screen shows Jira's, or stays the other one.
        const QStringList shown = describeColumns(switched ? boardOf(otherBoard) : boardOf(jira));
        QCOMPARE(describeColumns(board.columns()), shown);
    }

    // Read back again with nothing left to read, nothing more is asked of Jira.
    void aReadBackWithNothingHeldReadsNothing()
    {
        JiraFixture fixture;
        fixture.serveBoard(5, boardOf(startingBoard));
        fixture.settings->setSelectedBoardId(5);
        WatchedIssueActions actions;
        BoardViewModel board(fixture.boardService, actions, *fixture.settings);
        run(board.loadBoard(5));
        const qsizetype asked = fixture.server.receivedRequests("GET", ".*").size();
        run(board.readBackMoves());
        QCOMPARE(fixture.server.receivedRequests("GET", ".*").size(), asked);
    }
};

QTEST_GUILESS_MAIN(MoveReadBackTest)
#include "tst_movereadback.moc"
