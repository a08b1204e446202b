/*
 * Checks that setComments turns the difference between the old and the new list into row
 * insertions, removals and data changes, without a model reset. Lists are written as "id:text"
 * strings, which comments() makes into JiraComment values and shown() reads back through the
 * model's roles. Signal spies measure the second setComments call, and persistent indexes taken
 * before it show which rows survived.
 */
#include "CommentListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;

namespace {

// Comments named by id and text, "7:hello"; the text stands for any change of a comment.
QList<JiraComment> comments(const QStringList &entries)
{
    QList<JiraComment> list;
    for (const QString &entry : entries) {
        JiraComment comment;
        comment.id = entry.section(QLatin1Char(':'), 0, 0);
        // The section runs from the first colon to the end, so the text may itself contain colons.
        comment.updated = entry.section(QLatin1Char(':'), 1);
        list.append(comment);
    }
    return list;
}

QStringList shown(const CommentListModel &model)
{
    QStringList entries;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        // Reading through the roles compares what a view would get, not what the model was handed.
        entries.append(index.data(CommentListModel::CommentIdRole).toString() + QLatin1Char(':')
                       + index.data(CommentListModel::CommentRole).toMap().value("updated").toString());
    }
    return entries;
}

} // namespace

// The panel's comment list: a new list is merged in by id, so the list view keeps the rows it
// made, and with them the reader's place.
class CommentListModelTest : public QObject
{
    Q_OBJECT

private slots:
    void mergesByIdWithoutReset_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("changed");
        QTest::newRow("first load") << QStringList {} << QStringList {"1:a", "2:b"} << 2 << 0 << 0;
        QTest::newRow("same again") << QStringList {"1:a", "2:b"} << QStringList {"1:a", "2:b"} << 0 << 0
                                    << 0;
        QTest::newRow("one posted") << QStringList {"1:a", "2:b"} << QStringList {"1:a", "2:b", "3:c"} << 1
                                    << 0 << 0;
        QTest::newRow("one edited") << QStringList {"1:a", "2:b", "3:c"} << QStringList {"1:a", "2:B", "3:c"}
                                    << 0 << 0 << 1;
        QTest::newRow("one deleted") << QStringList {"1:a", "2:b", "3:c"} << QStringList {"1:a", "3:c"} << 0
                                     << 1 << 0;
        // Same text is not the same comment.
        QTest::newRow("another with the same text")
            << QStringList {"1:a", "2:b"} << QStringList {"1:a", "4:b"} << 1 << 1 << 0;
        // A move is expected as one row taken out and one put in: with "3" going to the front, "1"
        // and "2" keep their rows while "3" gets a new one.
        QTest::newRow("moved") << QStringList {"1:a", "2:b", "3:c"} << QStringList {"3:c", "1:a", "2:b"} << 1
                               << 1 << 0;
        QTest::newRow("all gone") << QStringList {"1:a", "2:b"} << QStringList {} << 0 << 2 << 0;
    }

    void mergesByIdWithoutReset()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, changed);
        CommentListModel model;
        // The tester must exist before the first setComments call, so that it checks the model's
        // signals during the initial fill too. Its findings are reported as test failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setComments(comments(before));
        // The rows that stay are followed by the view through the change.
        QList<QPersistentModelIndex> kept;
        // Qt shifts persistent indexes as rows are inserted or removed before them, and
        // invalidates those whose row is removed.
        for (int row = 0; row < model.rowCount(); ++row)
            kept.append(QPersistentModelIndex(model.index(row)));

        // The spies are created after the first fill, so its insertions are not counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy counts(&model, &CommentListModel::countChanged);
        model.setComments(comments(after));

        QCOMPARE(shown(model), after);
        QCOMPARE(resets.count(), 0);
        // The signal's arguments are parent, first row and last row, both ends included: first 0
        // and last 1 make 1 - 0 + 1 = 2 rows. Summing rows lets the model announce them in one
        // signal or several.
        int rowsInserted = 0;
        for (const QList<QVariant> &signal : insertions)
            rowsInserted += signal.at(2).toInt() - signal.at(1).toInt() + 1;
        int rowsRemoved = 0;
        for (const QList<QVariant> &signal : removals)
            rowsRemoved += signal.at(2).toInt() - signal.at(1).toInt() + 1;
        QCOMPARE(rowsInserted, inserted);
        QCOMPARE(rowsRemoved, removed);
        // This counts signals, not rows; no data row edits more than one comment, so the two
        // agree.
        QCOMPARE(changes.count(), changed);
        // One merge announces a changed count once at most, and not at all when an insertion and a
        // removal balance out.
        QCOMPARE(counts.count(), before.size() == after.size() ? 0 : 1);
        // An index that is still valid must sit where its comment's id stands in the new list;
        // those of removed rows are skipped.
        for (const QPersistentModelIndex &index : kept) {
            if (index.isValid())
                QCOMPARE(index.data(CommentListModel::CommentIdRole).toString(),
                         after.at(index.row()).section(QLatin1Char(':'), 0, 0));
        }
    }

    void findsTheRowOfAComment()
    {
        CommentListModel model;
        model.setComments(comments({"10:a", "11:b"}));
        // Rows count from zero, and an unknown id gives -1.
        QCOMPARE(model.rowOf(QStringLiteral("11")), 1);
        QCOMPARE(model.rowOf(QStringLiteral("12")), -1);
    }
};

QTEST_GUILESS_MAIN(CommentListModelTest)
#include "tst_commentlistmodel.moc"
