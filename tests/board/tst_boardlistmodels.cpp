#include "BoardColumnListModel.h"
#include "BoardFixtures.h"
#include "IssueCardListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;

namespace {

QStringList rows(const IssueCardListModel &model)
{
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.append(model.data(model.index(row), IssueCardListModel::IssueKeyRole).toString());
    return keys;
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

        QTest::newRow("nothing to something") << ""
                                              << "A,B,C" << 0;
        QTest::newRow("something to nothing") << "A,B,C"
                                              << "" << 0;
        QTest::newRow("remove from the middle") << "A,B,C,D"
                                                << "A,D" << 0;
        QTest::newRow("insert in the middle") << "A,D"
                                              << "A,B,C,D" << 0;
        QTest::newRow("move one to the top") << "A,B,C,D"
                                             << "D,A,B,C" << 1;
        QTest::newRow("reverse") << "A,B,C,D"
                                 << "D,C,B,A" << 3;
        QTest::newRow("mixed") << "A,B,C,D,E"
                               << "E,X,C,A,Y" << 2;
        QTest::newRow("repeated keys") << "A,B,A"
                                       << "A,A,C,B" << 1;
    }

    void syncReachesTheTargetRowByRow()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, moves);
        IssueCardListModel model(QStringLiteral("To Do"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.sync(issuesWithKeys(from), {});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        model.sync(issuesWithKeys(to), {});
        QCOMPARE(rows(model), keyList(to));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(moved.count(), moves);
        QCOMPARE(changed.count(), 0); // the issues themselves did not change
    }

    void changedIssueChangesOnlyItsRow()
    {
        IssueCardListModel model(QStringLiteral("To Do"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.sync(issuesWithKeys("A,B,C"), {});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QList<JiraIssue> edited = issuesWithKeys("A,B,C");
        edited[1].fields.summary = QStringLiteral("Edited");
        model.sync(edited, {});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>().row(), 1);
        QCOMPARE(model.data(model.index(1), IssueCardListModel::IssueRole)
                     .toMap()
                     .value("fields")
                     .toMap()
                     .value("summary"),
                 QVariant("Edited"));

        // A card whose estimate appears through the board's estimation field changes too.
        edited[2].fields.additionalFields.insert("customfield_10016", 2.5);
        model.sync(edited, CardPresentation {QStringLiteral("customfield_10016")});
        QCOMPARE(model.data(model.index(2), IssueCardListModel::StoryPointsTextRole).toString(),
                 QStringLiteral("2.5 pts"));
        QCOMPARE(changed.count(), 2);
    }

    // A card carries only the chosen fields, as the lines it draws; choosing another field
    // changes the rows whose lines change, and only those.
    void cardsCarryTheChosenFields()
    {
        IssueCardListModel model(QStringLiteral("To Do"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<JiraIssue> issues = issuesWithKeys("A,B");
        issues[0].fields.additionalFields.insert("customfield_1", QStringLiteral("Hearth"));
        issues[0].fields.additionalFields.insert("customfield_2", true);
        issues[1].fields.additionalFields.insert("customfield_3", QStringLiteral("not chosen"));
        CardPresentation cards;
        for (const char *id : {"customfield_1", "customfield_2", "customfield_3"})
            cards.fieldDefinitions.insert(id, JiraField {id, QStringLiteral("Name of ") + id});

        model.sync(issues, cards);
        QCOMPARE(model.data(model.index(0), IssueCardListModel::AdditionalFieldsRole).toList().size(), 0);

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        cards.extraFieldIds = QStringList {"customfield_2", "customfield_1"};
        model.sync(issues, cards);
        QCOMPARE(changed.count(), 1);
        const QVariantList lines = model.data(model.index(0), IssueCardListModel::AdditionalFieldsRole).toList();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).toMap().value("kind"), QVariant("flag"));
        QCOMPARE(lines.at(1).toMap().value("name"), QVariant("Name of customfield_1"));
        QCOMPARE(lines.at(1).toMap().value("text"), QVariant("Hearth"));
        QVERIFY(model.data(model.index(1), IssueCardListModel::AdditionalFieldsRole).toList().isEmpty());
    }

    void rowsKeepTheirChildModels()
    {
        BoardColumnListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto column = [](const QString &name, const QString &keys) {
            const BoardColumn built = makeColumn(name, {}, issuesWithKeys(keys));
            return ColumnPresentation {built, {Swimlane {QStringLiteral("__flat__"), {}, built.issues, {}}}};
        };
        model.sync({column("To Do", "A,B"), column("Done", "C")}, {}, {});
        SwimlaneListModel *doneLanes = model.lanesAt(1);
        IssueCardListModel *doneCards = doneLanes->issuesAt(0);
        QAbstractItemModelTester cardTester(doneCards,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);

        model.sync({column("Done", "C,B"), column("To Do", "A")}, {}, {});
        QCOMPARE(model.lanesAt(0), doneLanes);
        QCOMPARE(doneLanes->issuesAt(0), doneCards);
        QCOMPARE(rows(*doneCards), QStringList({"C", "B"}));
        QCOMPARE(model.data(model.index(0), BoardColumnListModel::IssueCountRole).toInt(), 2);
        QCOMPARE(doneLanes->data(doneLanes->index(0), SwimlaneListModel::IssueCountRole).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(BoardListModelsTest)
#include "tst_boardlistmodels.moc"
