/*
 * Checks how board columns and cards are put in order, on plain values with no server behind them.
 * Column tests sort by a list of names and give columns that share a name distinct ids. Card tests
 * cover the two halves of a move: rankAnchor picks the card to go next to and the side, and
 * moveNextTo applies such an anchor to a list. Inputs and expected orders are mostly
 * comma-separated strings, turned into columns or cards for the call and back into names or keys
 * for the comparison.
 */
#include "BoardFixtures.h"
#include "ColumnArrangement.h"
#include "RankMove.h"

#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;

namespace {

// Leaves the status ids empty, because the tests here look at column names and ids alone.
QList<BoardColumn> columns(const QString &names)
{
    QList<BoardColumn> result;
    for (const QString &name : keyList(names))
        result.append(makeColumn(name, {}));
    return result;
}

} // namespace

// Qt Test runs the private slots; one with a _data twin runs once for each row of the twin's
// table. QFETCH finds a column by its name and type, so both slots must change together.
class BoardArrangementTest : public QObject
{
    Q_OBJECT

private slots:
    void columnOrder_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("expected");

        // C is first in the list and A second, so they lead in that order; B is not listed and
        // follows.
        QTest::newRow("listed first, in list order") << "A,B,C" << QStringList {"C", "A"} << "C,A,B";
        QTest::newRow("unknown names ignored") << "A,B,C" << QStringList {"X", "B", "Y"} << "B,A,C";
        QTest::newRow("nothing listed keeps the configuration") << "A,B,C" << QStringList {"X"} << "A,B,C";
        // B stands at positions 0 and 2 of the list; 0 counts, so B comes before C. Were the last
        // position to win, the result would be C,B,A.
        QTest::newRow("first position of a repeated name")
            << "A,B,C" << QStringList {"B", "C", "B"} << "B,C,A";
        // Neither a difference in case nor a trailing blank is forgiven, so both entries count as
        // unknown names and the order stays.
        QTest::newRow("exact names only") << "Done,To Do" << QStringList {"to do", "Done "} << "Done,To Do";
        QTest::newRow("unlisted keep their order") << "D,C,B,A" << QStringList {"B"} << "B,D,C,A";
    }

    void columnOrder()
    {
        QFETCH(QString, configured);
        QFETCH(QStringList, order);
        QFETCH(QString, expected);
        QList<BoardColumn> board = columns(configured);
        sortByColumnOrder(board, order);
        QCOMPARE(columnNames(board), keyList(expected));
    }

    // The first column of a name keeps it as its id, and later ones get a number. The second Done
    // cannot become "Done #2", since a column further on already has that id, so it takes "Done
    // #3" and the last one "Done #4". Names stay as they were, duplicates included.
    void columnIdsAreUnique()
    {
        QList<BoardColumn> board = columns("Done,Review,Done,Done #2,Done");
        makeColumnIdsUnique(board);
        QStringList ids;
        for (const BoardColumn &column : board)
            ids.append(column.id);
        QCOMPARE(ids, QStringList({"Done", "Review", "Done #3", "Done #2", "Done #4"}));
        QCOMPARE(columnNames(board), keyList("Done,Review,Done,Done #2,Done"));
    }

    void rankAnchor_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("anchor"); // empty: nothing to do
        QTest::addColumn<bool>("before");

        // The table holds directions as int; the test casts them back to MoveDirection.
        const int top = int(MoveDirection::Top), up = int(MoveDirection::Up);
        const int down = int(MoveDirection::Down), bottom = int(MoveDirection::Bottom);
        // In rows with an empty anchor the value of "before" is not compared, because the test
        // returns once it has seen that there is no anchor.
        QTest::newRow("top of the first") << "A,B,C"
                                          << "A" << top << "" << true;
        QTest::newRow("up of the first") << "A,B,C"
                                         << "A" << up << "" << true;
        QTest::newRow("bottom of the last") << "A,B,C"
                                            << "C" << bottom << "" << false;
        QTest::newRow("down of the last") << "A,B,C"
                                          << "C" << down << "" << false;
        QTest::newRow("top") << "A,B,C"
                             << "C" << top << "A" << true;
        // Up goes before the previous card. For B that is A, the same anchor Top gives.
        QTest::newRow("up of the second equals top") << "A,B,C"
                                                     << "B" << up << "A" << true;
        QTest::newRow("up") << "A,B,C"
                            << "C" << up << "B" << true;
        QTest::newRow("down") << "A,B,C"
                              << "A" << down << "B" << false;
        QTest::newRow("bottom") << "A,B,C"
                                << "A" << bottom << "C" << false;
        QTest::newRow("alone in the group") << "A"
                                            << "A" << down << "" << false;
        // A key outside the group yields no anchor, even for Top, where the first card could have
        // served as one.
        QTest::newRow("not in the group") << "A,B"
                                          << "X" << top << "" << true;
    }

    void rankAnchor()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(int, direction);
        QFETCH(QString, anchor);
        QFETCH(bool, before);
        // The qualified name is needed: inside the class, rankAnchor means the test slot, which
        // hides the free function.
        const auto found = quillmere::rankAnchor(issuesWithKeys(group), key, MoveDirection(direction));
        if (anchor.isEmpty()) {
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // argument.
        QCOMPARE(*found, (RankAnchor {anchor, before}));
    }

    void moveNextTo_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("expected"); // empty: refused

        QTest::newRow("before the first") << "A,B,C"
                                          << "C"
                                          << "A" << true << "C,A,B";
        QTest::newRow("after the last") << "A,B,C"
                                        << "A"
                                        << "C" << false << "B,C,A";
        // A already stands before B, so the order does not change, yet the move counts as made and
        // not as refused.
        QTest::newRow("before its own successor stays") << "A,B,C"
                                                        << "A"
                                                        << "B" << true << "A,B,C";
        QTest::newRow("hidden cards keep their places") << "A,B,C,D"
                                                        << "D"
                                                        << "A" << true << "D,A,B,C";
        // Taking A out shifts C from index 2 to 1, so A belongs at index 2 of the remaining B,C,D.
        // An index taken before the removal would put it after D.
        QTest::newRow("after a card further down") << "A,B,C,D"
                                                   << "A"
                                                   << "C" << false << "B,C,A,D";
        QTest::newRow("anchor missing") << "A,B"
                                        << "A"
                                        << "X" << true << "";
        QTest::newRow("card missing") << "A,B"
                                      << "X"
                                      << "A" << true << "";
    }

    void moveNextTo()
    {
        QFETCH(QString, column);
        QFETCH(QString, key);
        QFETCH(QString, anchor);
        QFETCH(bool, before);
        QFETCH(QString, expected);
        QList<JiraIssue> cards = issuesWithKeys(column);
        const bool moved = quillmere::moveNextTo(cards, key, RankAnchor {anchor, before});
        // A refused move must also leave the cards untouched, so the next check then compares with
        // the original column.
        QCOMPARE(moved, !expected.isEmpty());
        QCOMPARE(keysOf(cards), keyList(moved ? expected : column));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it
// supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(BoardArrangementTest)
#include "tst_boardarrangement.moc"
