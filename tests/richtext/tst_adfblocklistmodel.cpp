#include "ADFBlockListModel.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;

namespace {

QVariantMap paragraph(const QString &text)
{
    return {{"type", "paragraph"},
            {"content", QVariantList {QVariantMap {{"type", "text"}, {"text", text}}}}};
}

// A document of paragraphs "1", "2", … or of the texts given.
QVariantMap document(const QStringList &texts)
{
    QVariantList content;
    for (const QString &text : texts)
        content.append(paragraph(text));
    return {{"version", 1}, {"type", "doc"}, {"content", content}};
}

QVariantMap numbered(int paragraphs)
{
    QStringList texts;
    for (int i = 1; i <= paragraphs; ++i)
        texts.append(QString::number(i));
    return document(texts);
}

QString htmlOf(const ADFBlockListModel &model, int row)
{
    return model.index(row).data(ADFBlockListModel::NodeRole).toMap().value("html").toString();
}

} // namespace

// The rows of the renderer: made in the view's time, a page at a time, and kept through a
// document that comes again unchanged.
class ADFBlockListModelTest : public QObject
{
    Q_OBJECT

private slots:
    void pagesEndAtBlocksOrText_data()
    {
        QTest::addColumn<QVariant>("document");
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("pages"); // the limit first, then after each "show more"
        QTest::newRow("absent") << QVariant::fromValue(nullptr) << 0 << QList<int> {0};
        QTest::newRow("short") << QVariant(numbered(3)) << 3 << QList<int> {3};
        QTest::newRow("20,000 paragraphs")
            << QVariant(numbered(20000)) << 20000 << QList<int> {200, 400, 600};
        const QString long60k(60000, QLatin1Char('x'));
        QTest::newRow("long paragraphs")
            << QVariant(document({long60k, long60k, long60k, QStringLiteral("end")})) << 4
            << QList<int> {2, 4};
        QTest::newRow("unreadable") << QVariant(QVariantMap {{"type", "doc"}, {"content", 5}}) << 1
                                    << QList<int> {1};
    }

    void pagesEndAtBlocksOrText()
    {
        QFETCH(QVariant, document);
        QFETCH(int, total);
        QFETCH(QList<int>, pages);
        ADFBlockListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDocument(document);
        QCOMPARE(model.total(), total);
        // Nothing is made before the view asks.
        QCOMPARE(model.count(), 0);
        for (int page = 0; page < pages.size(); ++page) {
            if (page > 0)
                model.showMore();
            QCOMPARE(model.shownLimit(), pages.at(page));
            model.growFor(60000);
            QCOMPARE(model.count(), pages.at(page));
        }
        if (total > 0)
            QVERIFY(!model.index(model.count() - 1).data(ADFBlockListModel::NodeRole).toMap().isEmpty());
    }

    // However short the time, each call makes a row; the rows come in document order.
    void growsARowAtLeast()
    {
        ADFBlockListModel model;
        model.setDocument(numbered(5));
        QSignalSpy counts(&model, &ADFBlockListModel::countChanged);
        model.growFor(0);
        QCOMPARE(model.count(), 1);
        model.growFor(0);
        QCOMPARE(model.count(), 2);
        QCOMPARE(counts.count(), 2);
        QVERIFY(htmlOf(model, 1).contains(QLatin1String(">2<")));
        model.growFor(60000);
        model.growFor(60000);
        QCOMPARE(model.count(), 5);
        QCOMPARE(counts.count(), 3);
    }

    // The issue reloaded with the same description leaves every row as it is; an edited one
    // changes only the rows that differ, and a shorter one drops the rest; what the reader
    // asked to see stays asked for.
    void changedDocumentsUpdateInPlace()
    {
        ADFBlockListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDocument(numbered(450));
        model.showMore();
        model.growFor(60000);
        QCOMPARE(model.count(), 400);

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        model.setDocument(numbered(450));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(model.count(), 400);

        QVariantMap edited = numbered(450);
        QVariantList content = edited.value("content").toList();
        content[7] = paragraph(QStringLiteral("eight"));
        edited.insert("content", content);
        model.setDocument(edited);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 7);
        QVERIFY(htmlOf(model, 7).contains(QLatin1String("eight")));
        QCOMPARE(model.shownLimit(), 400);

        model.setDocument(numbered(250));
        QCOMPARE(model.count(), 250);
        QCOMPARE(model.shownLimit(), 250);
        QCOMPARE(removals.count(), 1);
        QCOMPARE(resets.count(), 0);
    }
};

QTEST_MAIN(ADFBlockListModelTest)
#include "tst_adfblocklistmodel.moc"
