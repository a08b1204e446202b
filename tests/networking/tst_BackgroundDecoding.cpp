#include "BackgroundDecoding.h"
#include "DecodingError.h"
#include "TaskOutcome.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace quillmere;

namespace {

// A JSON array of `count` texts, larger than a page of a big board when `count` is in the thousands.
QByteArray texts(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(QStringLiteral("text number %1 of a long list").arg(i));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Decodes `body` and, while the decoding's task is still held (as a caller awaiting pages one
// after another holds it), changes the first text. Whether the change found the list shared.
QCoro::Task<bool> changeCopiesList(QByteArray body)
{
    QCoro::Task<QList<QString>> decoding = decodeJsonInBackground<QList<QString>>(body);
    QList<QString> decoded = co_await decoding;
    const QString *held = decoded.constData();
    decoded.first() = QStringLiteral("changed");
    co_return decoded.constData() != held;
}

QCoro::Task<QList<QString>> decoded(QByteArray body)
{
    co_return co_await decodeJsonInBackground<QList<QString>>(body);
}

} // namespace

class BackgroundDecodingTest : public QObject
{
    Q_OBJECT

private slots:
    void decodedValueIsTheCallersOwn_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("decoded where it arrived") << 10;
        QTest::newRow("decoded on a worker") << 5000;
    }

    // The caller changes what it was handed without copying it: a board's pages are thousands
    // of issues, changed as they come in on the window's thread.
    void decodedValueIsTheCallersOwn()
    {
        QFETCH(int, count);
        const QByteArray body = texts(count);
        QCOMPARE(body.size() >= backgroundDecodingThreshold, count > 10);
        QVERIFY(!QCoro::waitFor(changeCopiesList(body)));
        const QList<QString> values = QCoro::waitFor(decoded(body));
        QCOMPARE(values.size(), count);
        QCOMPARE(values.last(), QStringLiteral("text number %1 of a long list").arg(count - 1));
    }

    // A large body that does not decode fails as it would where it arrived.
    void workerFailureReachesTheCaller()
    {
        QByteArray body = texts(5000);
        body.chop(1);
        const auto outcome = test::run(decodeJsonInBackground<QList<QString>>(body));
        QVERIFY(!outcome.value);
        QVERIFY(outcome.errorOf<DecodingError>());
        QCOMPARE(outcome.errorOf<DecodingError>()->kind(), DecodingError::Kind::DataCorrupted);
    }
};

QTEST_GUILESS_MAIN(BackgroundDecodingTest)

#include "tst_BackgroundDecoding.moc"
