#include "BoardColumnListModel.h"
#include "BoardFixtures.h"
#include "ColumnRowListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace quillmere;
using namespace quillmere::testing;

namespace {

// A card row by its issue key, a lane's header by "#" and its lane id.
QStringList rows(const ColumnRowListModel &model)
{
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        keys.append(model.data(index, ColumnRowListModel::RowKindRole) == QLatin1String("lane")
                        ? QLatin1Char('#') + model.data(index, ColumnRowListModel::LaneIdRole).toString()
                        : model.data(index, ColumnRowListModel::IssueKeyRole).toString());
    }
    return keys;
}

QList<Swimlane> flat(const QString &keys)
{
    return {Swimlane {QStringLiteral("__flat__"), {}, issuesWithKeys(keys), {}}};
}

// An ungrouped column holding the issues of these keys.
ColumnPresentation column(const QString &name, const QString &keys)
{
    const BoardColumn built = makeColumn(name, {}, issuesWithKeys(keys));
    return {built, flat(keys)};
}

} // namespace

class BoardListModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void syncReachesTheTargetRowByRow_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("moves");
        // Kept cards that became or stopped being first or last of the list.
        QTest::addColumn<int>("flagChanges");

        QTest::newRow("nothing to something") << ""
                                              << "A,B,C" << 0 << 0;
        QTest::newRow("something to nothing") << "A,B,C"
                                              << "" << 0 << 0;
        QTest::newRow("remove from the middle") << "A,B,C,D"
                                                << "A,D" << 0 << 0;
        QTest::newRow("insert in the middle") << "A,D"
                                              << "A,B,C,D" << 0 << 0;
        QTest::newRow("move one to the top") << "A,B,C,D"
                                             << "D,A,B,C" << 1 << 3;
        QTest::newRow("reverse") << "A,B,C,D"
                                 << "D,C,B,A" << 3 << 2;
        QTest::newRow("mixed") << "A,B,C,D,E"
                               << "E,X,C,A,Y" << 2 << 2;
        QTest::newRow("repeated keys") << "A,B,A"
                                       << "A,A,C,B" << 1 << 2;
    }

    void syncReachesTheTargetRowByRow()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, moves);
        QFETCH(int, flagChanges);
        ColumnRowListModel model(QStringLiteral("To Do"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.sync(flat(from), {}, {});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        model.sync(flat(to), {}, {});
        QCOMPARE(rows(model), keyList(to));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(moved.count(), moves);
        QCOMPARE(changed.count(), flagChanges); // the issues themselves did not change
    }

    // On a long list a few changes still go row by row; hundreds of rows coming and going, more
    // than stay (a search set or cleared), replace the rows: every row removed in one step, the
    // new ones inserted in another, never a reset (views would then build every delegate anew).
    void manyRowsComingAndGoingReplaceTheRows_data()
    {
        QTest::addColumn<int>("step"); // every step-th of the 1,000 issues is kept
        QTest::addColumn<bool>("replaced");
        QTest::newRow("a few left out") << 1 << false;
        QTest::newRow("nine in ten left out") << 10 << true;
    }

    void manyRowsComingAndGoingReplaceTheRows()
    {
        QFETCH(int, step);
        QFETCH(bool, replaced);
        QStringList all;
        QStringList kept;
        for (int i = 0; i < 1000; ++i) {
            all.append(QStringLiteral("K-%1").arg(i));
            if (i % step == 0 && i % 97 != 5)
                kept.append(all.last());
        }
        ColumnRowListModel model(QStringLiteral("To Do"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.sync(flat(all.join(',')), {}, {});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        model.sync(flat(kept.join(',')), {}, {});
        QCOMPARE(rows(model), kept);
        model.sync(flat(all.join(',')), {}, {});
        QCOMPARE(rows(model), all);
        QCOMPARE(resets.count(), 0);
        if (replaced) {
            QCOMPARE(removed.count(), 2);
            QCOMPARE(inserted.count(), 2);
            QCOMPARE(removed.first().at(1).toInt(), 0);
            QCOMPARE(removed.first().at(2).toInt(), 999);
            QCOMPARE(inserted.last().at(2).toInt(), 999);
        } else {
            QVERIFY(removed.count() > 2);
        }
    }

    // Moving a few rows of a long list goes row by row; reordering hundreds (the board sorted
    // anew) replaces the rows, not a move per row across the whole list.
    void massReorderReplacesTheRows_data()
    {
        QTest::addColumn<int>("movedToTop"); // of the 1,000 rows, the last this many move to the top
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<int>("moves");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("three to the top") << 3 << false << 3 << false;
        QTest::newRow("all reversed") << 0 << true << 0 << true;
        QTest::newRow("four hundred to the top") << 400 << false << 0 << true;
    }

    void massReorderReplacesTheRows()
    {
        QFETCH(int, movedToTop);
        QFETCH(bool, reversed);
        QFETCH(int, moves);
        QFETCH(bool, replaced);
        QStringList all;
        for (int i = 0; i < 1000; ++i)
            all.append(QStringLiteral("K-%1").arg(i));
        QStringList reordered = all.mid(all.size() - movedToTop) + all.mid(0, all.size() - movedToTop);
        if (reversed)
            std::reverse(reordered.begin(), reordered.end());
        ColumnRowListModel model(QStringLiteral("To Do"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.sync(flat(all.join(',')), {}, {});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

        model.sync(flat(reordered.join(',')), {}, {});
        QCOMPARE(rows(model), reordered);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), replaced ? 1 : 0);
        QCOMPARE(moved.count(), moves);
    }

    // Rows worked out on another thread carry whether they replace the rows shown then; the
    // model takes that only while its rows are still the ones it was worked out against.
    void replacementWorkedOutAheadHoldsOnlyForTheRowsItSaw()
    {
        QStringList all;
        for (int i = 0; i < 1000; ++i)
            all.append(QStringLiteral("K-%1").arg(i));
        const QStringList few = all.mid(0, 10);
        ColumnRowListModel model(QStringLiteral("To Do"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.sync(flat(few.join(',')), {}, {});

        // Worked out against ten rows: a thousand replace them.
        ColumnRows ahead = ColumnRowListModel::arrange(flat(all.join(',')), {}, {});
        ColumnRowListModel::planAgainst(ahead, model.entries(), model.revision());
        QVERIFY(ahead.replacesShown.value_or(false));
        // Meanwhile the model came to hold nearly all of them: the thousand are a small change.
        model.sync(flat(all.mid(0, 995).join(',')), {}, {});
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        model.sync(ahead);
        QCOMPARE(rows(model), all);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 995);
    }

    // Rows worked out ahead as the very rows shown leave the model alone; once the model shows
    // other rows, they are brought in as any others.
    void sameRowsWorkedOutAheadLeaveTheModelAlone()
    {
        const QList<Swimlane> lanes = flat("A,B,C");
        ColumnRowListModel model(QStringLiteral("To Do"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.sync(lanes, {}, {});
        const quint64 revision = model.revision();
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        ColumnRows same = ColumnRowListModel::arrange(lanes, {}, {});
        ColumnRowListModel::planAgainst(same, model.entries(), model.revision());
        QVERIFY(same.sameAsShown);
        ColumnRows ahead = same;
        model.sync(same);
        QCOMPARE(model.revision(), revision);
        QCOMPARE(rows(model), QStringList({"A", "B", "C"}));
        QCOMPARE(removed.count() + inserted.count() + changed.count(), 0);

        model.sync(flat("A,C"), {}, {});
        model.sync(ahead);
        QCOMPARE(rows(model), QStringList({"A", "B", "C"}));
    }

    void changedIssueChangesOnlyItsRow()
    {
        ColumnRowListModel model(QStringLiteral("To Do"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.sync(flat("A,B,C"), {}, {});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QList<JiraIssue> edited = issuesWithKeys("A,B,C");
        edited[1].fields.edit().summary = QStringLiteral("Edited");
        model.sync({Swimlane {QStringLiteral("__flat__"), {}, edited, {}}}, {}, {});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>().row(), 1);
        QCOMPARE(model.data(model.index(1), ColumnRowListModel::IssueRole)
                     .toMap()
                     .value("fields")
                     .toMap()
                     .value("summary"),
                 QVariant("Edited"));

        // A card whose estimate appears through the board's estimation field changes too.
        edited[2].fields.edit().additionalFields.insert("customfield_10016", 2.5);
        model.sync({Swimlane {QStringLiteral("__flat__"), {}, edited, {}}}, {},
                   CardPresentation {QStringLiteral("customfield_10016")});
        QCOMPARE(model.data(model.index(2), ColumnRowListModel::StoryPointsTextRole).toString(),
                 QStringLiteral("2 pts"));
        QCOMPARE(changed.count(), 2);
    }

    // Lanes lie one after the other in the column's one list: a header, then the lane's cards,
    // none while it is collapsed; each card knows whether it is first or last of its lane.
    void lanesBecomeHeadersAndCards()
    {
        ColumnRowListModel model(QStringLiteral("To Do"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<Swimlane> lanes {{"u1", "Dev", issuesWithKeys("A,B"), {}},
                                     {"u2", "Noor", issuesWithKeys("C"), QStringLiteral("color_4")}};
        model.sync(lanes, {}, {});
        QCOMPARE(rows(model), QStringList({"#u1", "A", "B", "#u2", "C"}));
        const auto flag = [&](int row, int role) { return model.data(model.index(row), role).toBool(); };
        QVERIFY(flag(1, ColumnRowListModel::IsFirstInGroupRole)
                && !flag(1, ColumnRowListModel::IsLastInGroupRole));
        QVERIFY(!flag(2, ColumnRowListModel::IsFirstInGroupRole)
                && flag(2, ColumnRowListModel::IsLastInGroupRole));
        QVERIFY(flag(4, ColumnRowListModel::IsFirstInGroupRole)
                && flag(4, ColumnRowListModel::IsLastInGroupRole));
        QCOMPARE(model.data(model.index(3), ColumnRowListModel::ColorRole).toString(),
                 QStringLiteral("color_4"));
        QCOMPARE(model.data(model.index(0), ColumnRowListModel::IssueCountRole).toInt(), 2);

        model.sync(lanes, {"u1"}, {});
        QCOMPARE(rows(model), QStringList({"#u1", "#u2", "C"}));
        QVERIFY(flag(0, ColumnRowListModel::IsCollapsedRole));
        QCOMPARE(model.data(model.index(0), ColumnRowListModel::IssueCountRole).toInt(), 2);

        // B moves to the other lane: its row moves and the neighbours' flags follow.
        model.sync({{"u1", "Dev", issuesWithKeys("A"), {}}, {"u2", "Noor", issuesWithKeys("B,C"), {}}}, {},
                   {});
        QCOMPARE(rows(model), QStringList({"#u1", "A", "#u2", "B", "C"}));
        QCOMPARE(model.data(model.index(3), ColumnRowListModel::LaneIdRole).toString(), QStringLiteral("u2"));
        QVERIFY(flag(1, ColumnRowListModel::IsLastInGroupRole));
        QVERIFY(!flag(4, ColumnRowListModel::IsFirstInGroupRole));
    }

    // A card's data is what the card draws, not the whole issue: no description, no comments.
    void cardDataIsSmall()
    {
        JiraIssue issue = IssueBuilder("ORB-1", "Offline edits").status("3").assignee("u1", "Dev").build();
        issue.fields.edit().description = ADFDocument {};
        issue.fields.edit().labels = QStringList {"sync"};
        ColumnRowListModel model(QStringLiteral("To Do"));
        model.sync({Swimlane {QStringLiteral("__flat__"), {}, {issue}, {}}}, {}, {});
        const QVariantMap card = model.data(model.index(0), ColumnRowListModel::IssueRole).toMap();
        const QVariantMap fields = card.value("fields").toMap();
        QCOMPARE(card.value("key").toString(), QStringLiteral("ORB-1"));
        QCOMPARE(fields.value("summary").toString(), QStringLiteral("Offline edits"));
        QCOMPARE(fields.value("assignee").toMap().value("displayName").toString(), QStringLiteral("Dev"));
        QCOMPARE(fields.value("labels").toStringList(), QStringList {"sync"});
        QVERIFY(!fields.contains("description"));
        QVERIFY(!fields.contains("comment"));
    }

    // A card carries only the chosen fields, as the lines it draws; choosing another field
    // changes the rows whose lines change, and only those.
    void cardsCarryTheChosenFields()
    {
        ColumnRowListModel model(QStringLiteral("To Do"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<JiraIssue> issues = issuesWithKeys("A,B");
        issues[0].fields.edit().additionalFields.insert("customfield_1", QStringLiteral("Hearth"));
        issues[0].fields.edit().additionalFields.insert("customfield_2", true);
        issues[1].fields.edit().additionalFields.insert("customfield_3", QStringLiteral("not chosen"));
        CardPresentation cards;
        for (const char *id : {"customfield_1", "customfield_2", "customfield_3"})
            cards.fieldDefinitions.insert(id, JiraField {id, QStringLiteral("Name of ") + id});

        model.sync({Swimlane {QStringLiteral("__flat__"), {}, issues, {}}}, {}, cards);
        QCOMPARE(model.data(model.index(0), ColumnRowListModel::AdditionalFieldsRole).toList().size(), 0);

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        cards.extraFieldIds = QStringList {"customfield_2", "customfield_1"};
        model.sync({Swimlane {QStringLiteral("__flat__"), {}, issues, {}}}, {}, cards);
        QCOMPARE(changed.count(), 1);
        const QVariantList lines =
            model.data(model.index(0), ColumnRowListModel::AdditionalFieldsRole).toList();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).toMap().value("kind"), QVariant("flag"));
        QCOMPARE(lines.at(1).toMap().value("name"), QVariant("Name of customfield_1"));
        QCOMPARE(lines.at(1).toMap().value("text"), QVariant("Hearth"));
        QVERIFY(model.data(model.index(1), ColumnRowListModel::AdditionalFieldsRole).toList().isEmpty());
    }

    void rowsKeepTheirChildModels()
    {
        BoardColumnListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.sync({column("To Do", "A,B"), column("Done", "C")}, {}, {});
        ColumnRowListModel *doneRows = model.rowsAt(1);
        QAbstractItemModelTester rowTester(doneRows, QAbstractItemModelTester::FailureReportingMode::QtTest);

        model.sync({column("Done", "C,B"), column("To Do", "A")}, {}, {});
        QCOMPARE(model.rowsAt(0), doneRows);
        QCOMPARE(rows(*doneRows), QStringList({"C", "B"}));
        QCOMPARE(model.data(model.index(0), BoardColumnListModel::IssueCountRole).toInt(), 2);
    }

    // One column brought up to date leaves the others' rows alone, signals included.
    void oneColumnSyncsAlone()
    {
        BoardColumnListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.sync({column("To Do", "A,B"), column("Done", "C")}, {}, {});
        QSignalSpy toDoRows(model.rowsAt(0), &QAbstractItemModel::rowsRemoved);
        QSignalSpy toDoChanges(model.rowsAt(0), &QAbstractItemModel::dataChanged);
        QSignalSpy doneInserted(model.rowsAt(1), &QAbstractItemModel::rowsInserted);
        QSignalSpy columnChanges(&model, &QAbstractItemModel::dataChanged);

        QVERIFY(model.syncColumn(BoardColumnListModel::arrange({column("Done", "C,B")}, {}, {}).first()));
        QCOMPARE(rows(*model.rowsAt(0)), QStringList({"A", "B"}));
        QCOMPARE(rows(*model.rowsAt(1)), QStringList({"C", "B"}));
        QCOMPARE(toDoRows.count() + toDoChanges.count(), 0);
        QCOMPARE(doneInserted.count(), 1);
        QCOMPARE(columnChanges.count(), 1);
        QCOMPARE(columnChanges.first().first().value<QModelIndex>().row(), 1);
        QCOMPARE(model.shownIssueCount(), 4);

        QVERIFY(!model.syncColumn(BoardColumnListModel::arrange({column("Hidden", "D")}, {}, {}).first()));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.shownIssueCount(), 4);
    }
};

QTEST_GUILESS_MAIN(BoardListModelsTest)
#include "tst_boardlistmodels.moc"
