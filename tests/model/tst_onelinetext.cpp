/*
 * Checks how oneLineText folds line breaks out of a text and carries a cursor position along, with
 * the text and cursor before and after in each row.
 */
#include "OneLineText.h"

#include <QTest>

// The text a one-line field keeps of what is typed and pasted into it.
class TestOneLineText : public QObject
{
    Q_OBJECT

private slots:
    void oneLineText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("lineCursor");
        QTest::newRow("no line break: blanks stay") << " a  b " << 6 << " a  b " << 6;
        QTest::newRow("at the end, the cursor after it") << "a b\r\n" << 5 << "a b" << 3;
        QTest::newRow("inside, the cursor after it") << "a\nb" << 2 << "a b" << 2;
        QTest::newRow("inside, the cursor before it") << "a\r\nb" << 1 << "a b" << 1;
        QTest::newRow("inside, the cursor within it") << "a\r\nb" << 2 << "a b" << 2;
        // The blanks and breaks between a and b shrink to one blank. The cursor at 6 stands right
        // after the b, which ends at 3 in "a b c".
        QTest::newRow("with blanks, the cursor in the text after it") << "a \n\n b c" << 6 << "a b c" << 3;
        QTest::newRow("at the start") << "\n\nab" << 3 << "ab" << 1;
        QTest::newRow("Unicode line and paragraph separators")
            << QStringLiteral("a\u2028b\u2029") << 4 << "a b" << 3;
        QTest::newRow("nothing but line breaks") << "\n \r\n" << 4 << "" << 0;
    }

    // The caret goes with the text before it, so typing goes on where the paste ended.
    void oneLineText()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, line);
        QFETCH(int, lineCursor);
        // The position is passed by address and overwritten, so a copy of the fetched column goes
        // in.
        qsizetype moved = cursor;
        QCOMPARE(quillmere::oneLineText(text, &moved), line);
        QCOMPARE(moved, qsizetype(lineCursor));
        // Leaving the cursor out must not change the resulting line.
        QCOMPARE(quillmere::oneLineText(text), line);
    }
};

QTEST_GUILESS_MAIN(TestOneLineText)
#include "tst_onelinetext.moc"
