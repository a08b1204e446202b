#include "AppState.h"
#include "BoardViewModel.h"
#include "FakeJiraServer.h"
#include "IssueDetailViewModel.h"
#include "IssueService.h"
#include "PendingAttachmentListModel.h"
#include "QuitDriving.h"
#include "RankMove.h"
#include "TaskOutcome.h"
#include "TestBounds.h"
#include "UnknownOutcomeTestCase.h"
#include "WebEngineTestMain.h"
#include "WriteBodies.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;

// A change whose outcome Jira's answer left unknown: quitting asks first and says what is true,
// waiting quits once Jira has made it, nothing is sent twice and a removed issue is not read again.
class TestUnknownOutcome : public UnknownOutcomeTestCase
{
    Q_OBJECT

private slots:
    void quittingWhileAChangeAwaitsItsReadBackAsksFirst_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path"); // below the platform API, or the agile API for "rank"
        QTest::addColumn<int>("sends"); // how often the write goes out
        QTest::addColumn<QString>("name"); // as the question names the change
        QTest::newRow("edit") << "edit" << QByteArray("PUT") << "issue/ORB-14" << 2
                              << "The edit of ORB-14 (summary)";
        QTest::newRow("status") << "status" << QByteArray("POST") << "issue/ORB-14/transitions" << 1
                                << "The status change of ORB-14";
        QTest::newRow("delete") << "delete" << QByteArray("DELETE") << "issue/ORB-14" << 1
                                << "The deletion of ORB-14";
        QTest::newRow("archive") << "archive" << QByteArray("PUT") << "issue/archive" << 1
                                 << "The archiving of ORB-14";
        QTest::newRow("rank") << "rank" << QByteArray("PUT") << "issue/rank" << 2
                              << "The new place of ORB-14";
        QTest::newRow("comment") << "comment" << QByteArray("POST") << "issue/ORB-14/comment" << 1
                                 << "The comment on ORB-14";
        QTest::newRow("create") << "create" << QByteArray("POST") << "issue" << 1
                                << "The new issue \u201cMade while the gateway failed\u201d";
        QTest::newRow("upload") << "upload" << QByteArray("POST") << "issue/ORB-14/attachments" << 1
                                << "The files added to ORB-14";
    }

    // Jira makes the change, the gateway answers 504 and every read fails after it: the change
    // waits to be read back. Ctrl+Q asks, names it and says Jira may have made it; "Wait and
    // Quit" quits by itself once Jira answers again and the change is found made, and never while
    // it is not known. A comment, a create or an upload is looked for again with nothing more
    // written after it.
    void quittingWhileAChangeAwaitsItsReadBackAsksFirst()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, sends);
        QFETCH(QString, name);
        DemoSession session(chosenBoard());
        openIssue(session);
        if (QTest::currentTestFailed())
            return;
        IssueDetailViewModel &model = *detail(session);
        AppState &state = *session.app().appState();
        const QString write =
            kind == u"rank" ? session.site.agilePattern(path) : session.site.platformPattern(path);
        std::optional<JiraTransition> toSelected;
        if (kind == u"status") {
            test::run(model.loadTransitions());
            for (const JiraTransition &transition : model.availableTransitions())
                if (transition.to.id == u"10001")
                    toSelected = transition;
            QVERIFY(toSelected);
        }
        session.server.injectFault(method, write, {.status = 504, .actFirst = true}, sends);
        failReadsOnceWritten(session, method);

        const QString summary = QStringLiteral("Typed summary Q1");
        std::optional<QCoro::Task<test::Outcome<void>>> change;
        std::optional<QCoro::Task<test::Outcome<bool>>> action;
        std::optional<QCoro::Task<test::Outcome<CreateIssueResponse>>> create;
        if (kind == u"edit") {
            model.setEditingField(IssueDetailViewModel::Summary);
            model.setDraftSummary(summary);
            change = test::capture(model.saveSummary());
        } else if (kind == u"status") {
            change = test::capture(model.changeStatus(*toSelected));
        } else if (kind == u"delete") {
            action = test::capture(model.deleteIssue());
        } else if (kind == u"archive") {
            action = test::capture(model.archiveIssue());
        } else if (kind == u"rank") {
            session.board()->moveIssue(key, MoveDirection::Bottom);
        } else if (kind == u"comment") {
            action = test::capture(
                model.addCommentTo(key, textDocument(QStringLiteral("Posted while it failed"))));
        } else if (kind == u"upload") {
            PendingAttachment file;
            file.filename = QStringLiteral("sent-while-it-failed.txt");
            file.data = UploadData(QByteArray("Sent while the gateway failed"));
            model.pendingAttachments()->append(file);
            change = test::capture(model.uploadAttachments());
        } else {
            create = test::capture(state.issueService().createIssue(
                QStringLiteral("ORB"), newTask("Made while the gateway failed")));
        }
        // The write went out, and what came of it is said not known.
        QTRY_VERIFY_WITH_TIMEOUT((change && change->isReady()) || (action && action->isReady())
                                     || (create && create->isReady())
                                     || session.board()->moveOutcomeUnknown(),
                                 30000);
        QCOMPARE(session.server.receivedRequests(method, write).size(), sends);

        askToQuit(session, session.window());
        QCOMPARE(questionText(session),
                 name + " may have reached Jira, but Jira has not confirmed it. Quitting now may lose it.");
        chooseWaitThenQuit(session);
        if (QTest::currentTestFailed())
            return;

        // Jira answers again; the board is read as the auto-refresh reads it.
        session.server.clearFaults();
        refreshBoard(session);
        QTRY_VERIFY_WITH_TIMEOUT(leaving(session), 60000);
        const QJsonObject fields = session.site.issue(key)[QLatin1String("fields")].toObject();
        if (kind == u"edit")
            QCOMPARE(fields[QLatin1String("summary")].toString(), summary);
        else if (kind == u"status")
            QCOMPARE(fields[QLatin1String("status")][QLatin1String("id")].toString(),
                     QStringLiteral("10001"));
        else if (kind == u"delete")
            QVERIFY(fields.isEmpty());
        else if (kind == u"archive")
            QVERIFY(session.site.isArchived(key));
    }

    void theQuestionSaysWhatIsTrueAndLeftOpenQuitsWithTheLastChange_data()
    {
        QTest::addColumn<int>("status"); // of the first answer; 0 for a late 204
        QTest::addColumn<QString>("said");
        QTest::newRow("sent, answered late")
            << 0
            << "The edit of ORB-14 (summary) may have reached Jira, but Jira has not confirmed it. "
               "Quitting now may lose it.";
        QTest::newRow("refused with 429, sent again")
            << 429 << "The edit of ORB-14 (summary) has not reached Jira yet. Quitting now loses it.";
    }

    // A summary saved while the gateway answers late, or asks to try again in 2 s: Ctrl+Q asks,
    // saying Jira may have made it only when it was sent and not answered. Left open, the
    // question waits as "Wait and Quit" does: the application quits once Jira has made it.
    void theQuestionSaysWhatIsTrueAndLeftOpenQuitsWithTheLastChange()
    {
        QFETCH(int, status);
        QFETCH(QString, said);
        DemoSession session(chosenBoard());
        openIssue(session);
        if (QTest::currentTestFailed())
            return;
        IssueDetailViewModel &model = *detail(session);
        const QString update = session.site.platformPattern(QStringLiteral("issue/") + key);
        if (status == 0)
            session.server.injectFault("PUT", update, {.delay = std::chrono::milliseconds(4000)});
        else
            session.server.injectFault("PUT", update, {.status = status, .retryAfter = "2"});
        model.setEditingField(IssueDetailViewModel::Summary);
        model.setDraftSummary(QStringLiteral("Saved while quitting"));
        model.startSaveSummary();
        QTRY_COMPARE(session.server.receivedRequests("PUT", update).size(), 1);

        QTest::keyClick(session.window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(question(session)->isVisible());
        QTRY_COMPARE(questionText(session), said);

        QTRY_VERIFY_WITH_TIMEOUT(leaving(session), testBound(10000));
        QCOMPARE(session.site.issue(key)[QLatin1String("fields")][QLatin1String("summary")].toString(),
                 QStringLiteral("Saved while quitting"));
    }

    void aRemovedIssueIsNotReadAgain_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("delete") << "deleteIssue";
        QTest::newRow("archive") << "archiveIssue";
    }

    // Deleted or archived from its panel with clicks, the issue leaves the board with its panel,
    // and the refreshes after it read nothing of it.
    void aRemovedIssueIsNotReadAgain()
    {
        QFETCH(QString, action);
        DemoSession session(chosenBoard());
        openIssue(session);
        if (QTest::currentTestFailed())
            return;
        click(session, QStringLiteral("issueActions"));
        click(session, action);
        click(session, QStringLiteral("confirmButton"));
        QTRY_VERIFY(!shown(session, QStringLiteral("issueDetail")));
        QVERIFY(!session.board()->selectedIssueKey());

        session.server.clearReceivedRequests();
        for (int refresh = 0; refresh < 2; ++refresh) {
            QSignalSpy refreshed(session.board(), &BoardViewModel::didRefresh);
            QTest::keyClick(session.window(), Qt::Key_R, Qt::ControlModifier);
            QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, 15000);
        }
        QVERIFY(!session.board()->issueData(key).isValid());
        const QString issue = session.site.platformPattern(QStringLiteral("issue/") + key + ".*");
        QCOMPARE(session.server.receivedRequests("GET", issue).size(), 0);
    }
};

int main(int argc, char *argv[])
{
    return execWithWebEngine<TestUnknownOutcome>(argc, argv);
}
#include "tst_unknownoutcome.moc"
