#include "BoardViewModel.h"
#include "MainWindowTestCase.h"
#include "TestBounds.h"

#include <QClipboard>

using namespace quillmere;
using namespace Qt::StringLiterals;

// The board's search field as its user fills it in the main window.
class TestBoardSearch : public MainWindowTestCase
{
    Q_OBJECT

private slots:
    void pastedLinesSearchAsOneLine_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        // The card the board then shows; none: it says that no issue matches.
        QTest::addColumn<QString>("found");
        QTest::newRow("a line break at the end")
            << u"Queue list edits\n"_s << u"Queue list edits"_s << u"ORB-4"_s;
        QTest::newRow("a line break inside")
            << u"Einkaufsliste\nMengen"_s << u"Einkaufsliste Mengen"_s << QString();
        QTest::newRow("Windows line breaks with blanks around them")
            << u"\r\nEinkaufsliste: \r\n Mengenangaben \r\n"_s << u"Einkaufsliste: Mengenangaben"_s
            << u"ORB-18"_s;
    }

    // A line copied from a mail or a page comes with its line breaks: pasted into the search
    // field, each break and the blanks around it are one space, those at the ends go, and the
    // board shows what that line finds.
    void pastedLinesSearchAsOneLine()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, found);
        DemoSession session(chosenBoard());
        resize(session, 1600, 900);
        QVERIFY(session.waitForBoard());
        QVERIFY(QTest::qWaitForWindowActive(session.window()));
        clickShown(session, u"searchField"_s);
        QQuickItem *search = item(session, u"searchField"_s);
        QVERIFY(search);
        QTRY_VERIFY_WITH_TIMEOUT(search->hasActiveFocus(), testBound(5000));

        QGuiApplication::clipboard()->setText(pasted);
        QCOMPARE(QGuiApplication::clipboard()->text(), pasted);
        QTest::keyClick(session.window(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(search->property("displayText").toString(), shown, testBound(5000));
        QCOMPARE(search->property("text").toString(), shown);

        // The board filters once the field has rested.
        QTRY_COMPARE_WITH_TIMEOUT(session.board()->searchText(), shown, testBound(5000));
        waitUntilSettled(session);
        QQuickItem *noMatch = item(session, u"noMatchState"_s);
        QVERIFY(noMatch);
        if (found.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(isReachable(session, noMatch), testBound(5000));
            return;
        }
        QVERIFY(!noMatch->isVisible());
        QQuickItem *card = builtCard(session, found);
        QVERIFY(card);
        QTRY_VERIFY_WITH_TIMEOUT(isReachable(session, card), testBound(5000));
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestBoardSearch>(argc, argv);
}
#include "tst_boardsearch.moc"
