/*
 * Checks how byte counts turn into text, first through the free function with a given locale, then
 * through BoardFormat, which takes a QVariant and so also has to answer when there is no number.
 */
#include "BoardFormat.h"
#include "FileSizeText.h"

#include <QTest>

using namespace quillmere;

// The one way a file's size is written, wherever a view shows it.
class TestFileSizeText : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");

        // Fixed locales keep the expected texts independent of the machine's own.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("zero") << english << qint64(0) << "Zero KB";
        QTest::newRow("one byte") << english << qint64(1) << "1 byte";
        QTest::newRow("bytes") << english << qint64(288) << "288 bytes";
        QTest::newRow("bytes, German") << german << qint64(32) << "32 bytes";
        // Units step by 1000 and precision grows with them: 12,400 bytes give 12 KB without
        // decimals, 1,500,000 give 1.5 MB and 2,250,000,000 give 2.25 GB, with the locale's
        // decimal sign.
        QTest::newRow("kilobytes") << english << qint64(12'400) << "12 KB";
        QTest::newRow("megabytes") << english << qint64(1'500'000) << "1.5 MB";
        QTest::newRow("megabytes, German") << german << qint64(1'500'000) << "1,5 MB";
        QTest::newRow("gigabytes, German") << german << qint64(2'250'000'000) << "2,25 GB";
        QTest::newRow("megabytes, C") << QLocale::c() << qint64(1'500'000) << "1.5 MB";
    }

    void sizes()
    {
        QFETCH(QLocale, locale);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(fileSizeText(bytes, locale), text);
    }

    void viewsGetTheSameText()
    {
        const BoardFormat format;
        // An invalid variant and one holding nullptr both count as unknown, unlike 0, which has
        // its own text.
        QCOMPARE(format.fileSizeText(QVariant()), QStringLiteral("Unknown size"));
        QCOMPARE(format.fileSizeText(QVariant::fromValue(nullptr)), QStringLiteral("Unknown size"));
        QCOMPARE(format.fileSizeText(qint64(288)), fileSizeText(288));
    }
};

QTEST_GUILESS_MAIN(TestFileSizeText)
#include "tst_filesizetext.moc"
