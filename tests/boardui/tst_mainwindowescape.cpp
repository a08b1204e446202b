#include "BoardViewModel.h"
#include "IssueDetailViewModel.h"
#include "MainWindowTestCase.h"

using namespace quillmere;

// Escape in the main window: each press ends the innermost of what is open (a popup, an edit,
// the search, the detail panel) and nothing beyond it.
class TestMainWindowEscape : public MainWindowTestCase
{
    Q_OBJECT

private slots:
    void escapeClearsTheSearchFirstThenClosesTheDetailPanel()
    {
        DemoSession session(chosenBoard());
        resize(session, 1600, 800);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-6"));

        QQuickItem *search = item(session, QStringLiteral("searchField"));
        QVERIFY(search);
        emit session.app().commands()->focusSearch();
        QTRY_VERIFY(search->hasActiveFocus());
        for (const char letter : {'r', 'e', 'p', 'l', 'a', 'y'})
            QTest::keyClick(session.window(), letter);
        QCOMPARE(search->property("text").toString(), QStringLiteral("replay"));

        QTest::keyClick(session.window(), Qt::Key_Escape);
        QCOMPARE(search->property("text").toString(), QString());
        QTRY_VERIFY(session.board()->searchText().isEmpty());
        QVERIFY(session.board()->selectedIssueKey());

        QTest::keyClick(session.window(), Qt::Key_Escape);
        QTRY_VERIFY(!session.board()->selectedIssueKey());
    }

    void escapeClosesOnlyAnOpenPopup_data()
    {
        // Clicked in this order (a name twice: a double click), then the keys are typed.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("typed");
        // The popup is a field editor's, which stays open after it.
        QTest::addColumn<bool>("inEditor");
        QTest::newRow("calendar") << QStringList {QStringLiteral("dueDateRow/readContent"),
                                                  QStringLiteral("dueDateRow/readContent"),
                                                  QStringLiteral("dueDateRow/setDate"),
                                                  QStringLiteral("dueDateRow/datePicker")}
                                  << QString() << true;
        QTest::newRow("assignee") << QStringList {QStringLiteral("assigneeButton")} << QString() << false;
        QTest::newRow("priority") << QStringList {QStringLiteral("priorityButton")} << QString() << false;
        QTest::newRow("mention list")
            << QStringList {QStringLiteral("commentPlaceholder"), QStringLiteral("commentEditor")}
            << QStringLiteral("@ma") << false;
    }

    // Escape with a popup of the detail panel open closes only the popup; the next Escape
    // ends the editor the popup was part of, or closes the panel.
    void escapeClosesOnlyAnOpenPopup()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, typed);
        QFETCH(bool, inEditor);
        QVariantMap preferences = chosenBoard();
        preferences.insert(QStringLiteral("cardConfig.showDueDate"), true);
        DemoSession session(preferences);
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-6"));
        clickInTurn(session, clicks);
        type(session, typed);
        QTRY_VERIFY_WITH_TIMEOUT(openPopups(session.window()) == 1, 15000);

        QTest::keyClick(session.window(), Qt::Key_Escape);
        QTRY_COMPARE(openPopups(session.window()), 0);
        // The window takes the key as it comes (the page's list closes when the page has taken
        // it): had it closed the panel too, that is done by now.
        QCOMPARE(session.board()->property("selectedIssueKey").toString(), QStringLiteral("ORB-6"));

        if (inEditor) {
            QVERIFY(detailViewModel(session)->editingField());
            QTest::keyClick(session.window(), Qt::Key_Escape);
            QTRY_VERIFY(!detailViewModel(session)->editingField());
            QCOMPARE(session.board()->property("selectedIssueKey").toString(), QStringLiteral("ORB-6"));
        }
        QTest::keyClick(session.window(), Qt::Key_Escape);
        QTRY_VERIFY(!session.board()->selectedIssueKey());
    }

    void escapeEndsAnOpenEditBeforeClosingThePanel_data()
    {
        // Clicked in this order (a name twice: a double click), then the keys are typed.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("field");
        // Lists the typing opened, which the first Escape closes.
        QTest::addColumn<int>("lists");
        const QString summary = QStringLiteral("summaryRow/readContent");
        const QString dueDate = QStringLiteral("dueDateRow/readContent");
        const QString description = QStringLiteral("editDescription");
        QTest::newRow("summary") << QStringList {summary, summary} << QStringLiteral(" neu")
                                 << int(IssueDetailViewModel::Summary) << 0;
        QTest::newRow("due date") << QStringList {dueDate, dueDate} << QString()
                                  << int(IssueDetailViewModel::DueDate) << 0;
        QTest::newRow("description") << QStringList {description} << QStringLiteral("neu")
                                     << int(IssueDetailViewModel::Description) << 0;
        QTest::newRow("description, mention list open") << QStringList {description} << QStringLiteral(" @ma")
                                                        << int(IssueDetailViewModel::Description) << 1;
    }

    // Escape while a field or the description is edited ends the edit as Cancel does, after
    // any list the editor opened; only the next Escape closes the panel, which opens again on
    // the issue as it is, with nothing saved.
    void escapeEndsAnOpenEditBeforeClosingThePanel()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, typed);
        QFETCH(int, field);
        QFETCH(int, lists);
        QVariantMap preferences = chosenBoard();
        preferences.insert(QStringLiteral("cardConfig.showDueDate"), true);
        DemoSession session(preferences);
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-6"));
        IssueDetailViewModel *detail = detailViewModel(session);
        clickInTurn(session, clicks);
        QTRY_COMPARE(int(detail->editingFieldValue()), field);
        if (field == IssueDetailViewModel::Description)
            clickBelowTheText(session, QStringLiteral("descriptionEditorView"));
        type(session, typed);
        QTRY_VERIFY_WITH_TIMEOUT(openPopups(session.window()) == lists, 15000);

        for (int list = 0; list < lists; ++list) {
            QTest::keyClick(session.window(), Qt::Key_Escape);
            QTRY_COMPARE(openPopups(session.window()), 0);
        }
        QCOMPARE(int(detail->editingFieldValue()), field);

        QTest::keyClick(session.window(), Qt::Key_Escape);
        QTRY_COMPARE(int(detail->editingFieldValue()), int(IssueDetailViewModel::None));
        QCOMPARE(session.board()->property("selectedIssueKey").toString(), QStringLiteral("ORB-6"));
        QTRY_VERIFY(shown(session, QStringLiteral("summaryText")));
        QTRY_VERIFY(shown(session, QStringLiteral("descriptionReader")));
        QVERIFY(!shown(session, QStringLiteral("descriptionEditor")));

        QTest::keyClick(session.window(), Qt::Key_Escape);
        QTRY_VERIFY(!session.board()->selectedIssueKey());
        selectCard(session, QStringLiteral("ORB-6"));
        QTRY_VERIFY(shown(session, QStringLiteral("descriptionReader")));
        QCOMPARE(int(detail->editingFieldValue()), int(IssueDetailViewModel::None));
        QVERIFY(session.server
                    .receivedRequests("PUT", session.site.platformPattern(QStringLiteral("issue/ORB-6")))
                    .isEmpty());
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestMainWindowEscape>(argc, argv);
}
#include "tst_mainwindowescape.moc"
