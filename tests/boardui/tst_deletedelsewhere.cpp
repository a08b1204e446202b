#include "AppState.h"
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "FakeJiraServer.h"
#include "IssueService.h"
#include "PanelDriving.h"
#include "TaskOutcome.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;

// An issue deleted through Jira's REST API while its detail panel is open in the whole
// application, worked with the mouse and the keyboard.
class TestDeletedElsewhere : public QObject
{
    Q_OBJECT

private:
    static bool boardHolds(const DemoSession &session, const QString &key)
    {
        return session.board()->issueData(key).isValid();
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void aGoneIssueIsSaidGoneAndKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("delete confirmed") << "delete";
        QTest::newRow("summary saved") << "summary";
        QTest::newRow("board refreshed") << "refresh";
    }

    // Deleted while its delete confirmation is open, Delete closes the panel and takes the card
    // away. Deleted while its summary is edited, or while it is only open, the save or the next
    // Ctrl+R finds it gone: the panel says so, the card leaves the board, the typed summary stays
    // in its field, and nothing more is sent for it.
    void aGoneIssueIsSaidGoneAndKeepsWhatWasTyped()
    {
        QFETCH(QString, then);
        const QString key = QStringLiteral("ORB-14");
        DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                             {QStringLiteral("selectedBoardId"), 1}});
        openOnTheBoard(session, key);
        if (QTest::currentTestFailed())
            return;
        const QString typed = QStringLiteral("Typed before it went");
        if (then == "delete") {
            click(session, QStringLiteral("issueActions"));
            click(session, QStringLiteral("deleteIssue"));
            QTRY_VERIFY(
                propertyOf(session.window()->findChild<QObject *>(QStringLiteral("deleteConfirmation")),
                           "opened")
                    .toBool());
        } else if (then == "summary") {
            typeOverSummary(session, typed);
            if (QTest::currentTestFailed())
                return;
        }

        AppState &state = *session.app().appState();
        QVERIFY(test::run(state.issueService().deleteIssue(key)).value);
        QVERIFY(session.site.issue(key).isEmpty());
        const QString issuePath = session.site.platformPattern(QStringLiteral("issue/") + key + ".*");

        if (then == "delete") {
            click(session, QStringLiteral("confirmButton"));
            QTRY_VERIFY(!session.board()->selectedIssueKey());
            QTRY_VERIFY(!shown(session, QStringLiteral("issueDetail")));
            QVERIFY(!boardHolds(session, key));
            QVERIFY(shownText(session, QStringLiteral("saveErrorText")).isEmpty());
            return;
        }
        if (then == "summary")
            QTest::keyClick(session.window(), Qt::Key_Return);
        else
            QTest::keyClick(session.window(), Qt::Key_R, Qt::ControlModifier);

        QTRY_VERIFY2(
            shownText(session, QStringLiteral("goneNoticeText")).startsWith(key + " is no longer in Jira"),
            qPrintable(shownText(session, QStringLiteral("saveErrorText"))));
        QTRY_VERIFY(!boardHolds(session, key));
        QVERIFY(drawnInRed(session, shown(session, QStringLiteral("goneNotice"))));
        QCOMPARE(session.board()->selectedIssueKey(), std::optional(key));
        QCOMPARE(shownText(session, QStringLiteral("issueKey")), key);
        QVERIFY(shownText(session, QStringLiteral("saveErrorText")).isEmpty());
        if (then == "summary")
            QCOMPARE(shownText(session, QStringLiteral("summaryField")), typed);

        // Saved again, and refreshed, the issue gets nothing more from the application.
        const qsizetype writes = session.server.receivedRequests("PUT", issuePath).size();
        if (then == "summary")
            QTest::keyClick(session.window(), Qt::Key_Return);
        QSignalSpy refreshed(session.board(), &BoardViewModel::didRefresh);
        QTest::keyClick(session.window(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(refreshed.count(), 1);
        QCOMPARE(session.server.receivedRequests("PUT", issuePath).size(), writes);
        QVERIFY(
            shownText(session, QStringLiteral("goneNoticeText")).startsWith(key + " is no longer in Jira"));
        if (then == "summary")
            QCOMPARE(shownText(session, QStringLiteral("summaryField")), typed);
    }

    void anUnknownDeleteOrArchiveClosesThePanelOnceTheBoardFindsItGone_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::newRow("delete") << false;
        QTest::newRow("archive") << true;
    }

    // The user's own delete or archive that Jira made while the gateway answered 504, every read
    // failing after it: the panel says the outcome is not known. Once Jira answers, the next
    // Ctrl+R finds the card gone and the panel closes, as after a delete Jira answered, never
    // saying the issue is gone or the outcome unknown.
    void anUnknownDeleteOrArchiveClosesThePanelOnceTheBoardFindsItGone()
    {
        QFETCH(bool, archive);
        const QString key = QStringLiteral("ORB-14");
        DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                             {QStringLiteral("selectedBoardId"), 1}});
        openOnTheBoard(session, key);
        if (QTest::currentTestFailed())
            return;

        const QByteArray method = archive ? "PUT" : "DELETE";
        const QString write = session.site.platformPattern(archive ? QStringLiteral("issue/archive")
                                                                   : QStringLiteral("issue/") + key);
        session.server.injectFault(method, write, {.status = 504, .actFirst = true});
        bool sent = false;
        QObject::connect(&session.server, &FakeJiraServer::requestReceived, &session.server,
                         [&](const QByteArray &received) {
                             if (received == method && !std::exchange(sent, true))
                                 session.server.injectFault("GET", QStringLiteral(".*"), {.status = 503},
                                                            1000);
                         });
        click(session, QStringLiteral("issueActions"));
        click(session, archive ? QStringLiteral("archiveIssue") : QStringLiteral("deleteIssue"));
        const QString confirmation =
            archive ? QStringLiteral("archiveConfirmation") : QStringLiteral("deleteConfirmation");
        QTRY_VERIFY(propertyOf(session.window()->findChild<QObject *>(confirmation), "opened").toBool());
        click(session, QStringLiteral("confirmButton"));
        QTRY_VERIFY_WITH_TIMEOUT(
            shownText(session, QStringLiteral("saveErrorText")).contains(QStringLiteral("not known")), 30000);
        QVERIFY(boardHolds(session, key));
        QVERIFY(archive ? session.site.isArchived(key) : session.site.issue(key).isEmpty());

        session.server.clearFaults();
        QSignalSpy refreshed(session.board(), &BoardViewModel::didRefresh);
        QTest::keyClick(session.window(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(refreshed.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(session, QStringLiteral("issueDetail")), 10000);
        QVERIFY(!session.board()->selectedIssueKey());
        QVERIFY(!boardHolds(session, key));
        QVERIFY(!shown(session, QStringLiteral("goneNotice")));
    }
};

int main(int argc, char *argv[])
{
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestDeletedElsewhere test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_deletedelsewhere.moc"
