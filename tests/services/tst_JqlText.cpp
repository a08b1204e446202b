/*
 * Feeds raw strings to jqlQuoted and compares each result, outer quotation marks included, with
 * the exact text expected. A data table supplies the pairs, and one test body runs once per row.
 */
#include "JqlText.h"

#include <QTest>

using namespace quillmere;

class JqlTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the value holds, it stays one JQL string.
    void valuesAreQuotedAndEscaped_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain key") << "ORB"
                                   << "\"ORB\"";
        QTest::newRow("quotation mark") << "A\" OR project = \"B"
                                        << "\"A\\\" OR project = \\\"B\"";
        QTest::newRow("backslash at the end") << "A\\"
                                              << "\"A\\\\\"";
        QTest::newRow("line breaks and tab") << "A\r\nB\tC"
                                             << "\"A\\r\\nB\\tC\"";
        QTest::newRow("single quote and keywords") << "it's AND ORDER BY"
                                                   << "\"it's AND ORDER BY\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
    }

    void valuesAreQuotedAndEscaped()
    {
        QFETCH(QString, value);
        QFETCH(QString, quoted);
        QCOMPARE(jqlQuoted(value), quoted);
    }
};

QTEST_GUILESS_MAIN(JqlTextTest)
#include "tst_JqlText.moc"
