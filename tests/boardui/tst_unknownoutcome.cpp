#include "AppState.h"
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "FakeJiraServer.h"
#include "IssueDetailViewModel.h"
#include "IssueService.h"
#include "MainViewModel.h"
#include "PanelDriving.h"
#include "PendingAttachmentListModel.h"
#include "QuitDriving.h"
#include "RankMove.h"
#include "SheetDriving.h"
#include "TaskOutcome.h"
#include "TestBounds.h"
#include "WebEngineStartup.h"
#include "WriteBodies.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPointer>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;

// A change whose outcome Jira's answer left unknown, in the whole application worked with the
// mouse and the keyboard: quitting asks first and says what is true, the end of the change is
// told, nothing is sent twice and a removed issue is not read again.
class TestUnknownOutcome : public QObject
{
    Q_OBJECT

private:
    static inline const QString key = QStringLiteral("ORB-14");

    static QVariantMap chosenBoard()
    {
        return {{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                {QStringLiteral("selectedBoardId"), 1}};
    }

    // The board shown wide, with the issue opened in the panel by a click on its card.
    static void openIssue(const DemoSession &session)
    {
        openOnTheBoard(session, key);
        if (!QTest::currentTestFailed())
            QTRY_VERIFY(detail(session)->issue());
    }

    static IssueDetailViewModel *detail(const DemoSession &session)
    {
        auto *main = qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
        return main ? main->issueDetailViewModel() : nullptr;
    }

    // A double click on the panel's summary, `typed` typed over it and Return, until the panel
    // says Jira's answer left the change not known.
    static void saveSummaryNotKnown(const DemoSession &session, const QString &typed)
    {
        typeOverSummary(session, typed);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(session.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shownText(session, QStringLiteral("saveErrorText")).contains("not known"),
                                 15000);
    }

    // The id of the status Jira holds the issue in.
    static QString statusOf(const DemoSession &session)
    {
        return session.site.issue(key)[QLatin1String("fields")][QLatin1String("status")][QLatin1String("id")]
            .toString();
    }

    // The board read again, as the auto-refresh does.
    static void refreshBoard(const DemoSession &session)
    {
        QSignalSpy refreshed(session.board(), &BoardViewModel::didRefresh);
        session.board()->startRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, 15000);
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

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

    void waitingForAMoveNotMadeEndsWithoutQuitting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("drag to another column") << "drag";
        QTest::newRow("drag within the column") << "rank";
    }

    // ORB-14 dragged with the mouse to the next column, or above the card over it; the
    // write answered 502 without reaching Jira, and every read fails after it: "Move Not
    // Confirmed". Ctrl+Q asks, the user clicks "Wait and Quit", and Jira answers again: the board
    // read again shows the card where it was, so the application stays, the question goes and the
    // board says the move was not made.
    void waitingForAMoveNotMadeEndsWithoutQuitting()
    {
        QFETCH(QString, kind);
        DemoSession session(chosenBoard());
        showWideBoard(session);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow *window = session.window();
        BoardViewModel &board = *session.board();
        const auto columnOf = [&](const QString &issueKey) {
            for (const BoardColumn &column : board.columns())
                for (const JiraIssue &issue : column.issues)
                    if (issue.key == issueKey)
                        return column;
            return BoardColumn();
        };
        const BoardColumn home = columnOf(key);
        const QStringList order = [&] {
            QStringList keys;
            for (const JiraIssue &issue : home.issues)
                keys.append(issue.key);
            return keys;
        }();
        const qsizetype place = order.indexOf(key);
        QVERIFY(place > 0);
        const QString status = statusOf(session);

        const bool drag = kind == u"drag";
        const QByteArray method = drag ? "POST" : "PUT";
        const QString write = drag
            ? session.site.platformPattern(QStringLiteral("issue/%1/transitions").arg(key))
            : session.site.agilePattern(QStringLiteral("issue/rank"));
        // A rank is sent once more before its outcome counts as not known.
        session.server.injectFault(method, write, {.status = 502}, drag ? 1 : 2);
        failReadsOnceWritten(session, method);

        const auto shownItem = [&](const QString &name) {
            return findItem(window->contentItem(), [&](QQuickItem *item) {
                return item->objectName() == name && item->isVisible();
            });
        };
        QQuickItem *card = shownItem(QStringLiteral("card:") + key);
        QVERIFY(card);
        QPointF drop;
        if (drag) {
            QQuickItem *target = findItem(window->contentItem(), [](QQuickItem *item) {
                return item->property("columnId").toString() == u"Selected for Development"
                    && item->property("rows").isValid();
            });
            QVERIFY(target);
            drop = target->mapToScene(QPointF(target->width() / 2, 20));
        } else {
            // On the upper half of the card above it: before that card.
            QQuickItem *above = shownItem(QStringLiteral("card:") + order.at(place - 1));
            QVERIFY(above);
            drop = above->mapToScene(QPointF(above->width() / 2, above->height() * 0.25));
        }
        dragCard(window, card, drop);
        QTRY_VERIFY_WITH_TIMEOUT(board.moveOutcomeUnknown(), 30000);
        QCOMPARE(session.server.receivedRequests(method, write).size(), drag ? 1 : 2);

        askToQuit(session, window);
        chooseWaitThenQuit(session);
        if (QTest::currentTestFailed())
            return;

        session.server.clearFaults();
        refreshBoard(session);
        const auto told = [&] {
            QQuickItem *text = shownItem(QStringLiteral("moveAlertText"));
            return text ? text->property("text").toString() : QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            told().endsWith("Jira did not make the change; try again.") || leaving(session), 15000);
        QVERIFY2(!leaving(session), "the application quit with the move not made");
        QTRY_VERIFY(!question(session)->isVisible());
        QVERIFY2(told().startsWith("Failed to move issue: "), qPrintable(told()));
        QVERIFY(findItem(window->contentItem(), [](QQuickItem *item) {
            return item->isVisible() && item->property("text").toString() == u"Cannot Move Issue";
        }));
        QCOMPARE(statusOf(session), status);
        QCOMPARE(columnOf(key).id, home.id);
        QStringList shownOrder;
        for (const JiraIssue &issue : columnOf(key).issues)
            shownOrder.append(issue.key);
        QCOMPARE(shownOrder, order);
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

    // A summary edit that never reached Jira (502, and 502 again), its "not known" notice dismissed
    // with a click: once Jira answers, Ctrl+R reads the issue back and the panel says the change
    // was not made, in red, with the typed summary still in its field.
    void aChangeNotMadeIsToldAfterItsNoticeWasDismissed()
    {
        DemoSession session(chosenBoard());
        openIssue(session);
        if (QTest::currentTestFailed())
            return;
        const QString update = session.site.platformPattern(QStringLiteral("issue/") + key);
        session.server.injectFault("PUT", update, {.status = 502}, 2);
        const QString typed = QStringLiteral("Typed summary Q1");
        saveSummaryNotKnown(session, typed);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(session.server.receivedRequests("PUT", update).size(), 2);

        click(session, QStringLiteral("dismissButton"));
        QTRY_VERIFY(!shown(session, QStringLiteral("saveErrorText")));
        QTest::keyClick(session.window(), Qt::Key_R, Qt::ControlModifier);

        QTRY_VERIFY_WITH_TIMEOUT(shown(session, QStringLiteral("saveErrorText")), 15000);
        const QString told = shownText(session, QStringLiteral("saveErrorText"));
        QVERIFY2(told.startsWith("Failed to save: ")
                     && told.endsWith("Jira did not make the change; try again."),
                 qPrintable(told));
        QCOMPARE(shownText(session, QStringLiteral("summaryField")), typed);
        QVERIFY2(drawnInRed(session, shown(session, QStringLiteral("saveErrorText"))),
                 "the message is not drawn");
    }

    // A summary edit that never reached Jira (502, and 502 again), typed into its field: Ctrl+Q
    // asks, and the user clicks "Wait and Quit". Once Jira answers, the read-back finds the old
    // summary: the application stays, the question goes, and the panel says the change was not
    // made with the typed summary still in its field, to be tried again.
    void waitingForAChangeNotMadeEndsWithoutQuitting()
    {
        DemoSession session(chosenBoard());
        openIssue(session);
        if (QTest::currentTestFailed())
            return;
        const QString update = session.site.platformPattern(QStringLiteral("issue/") + key);
        session.server.injectFault("PUT", update, {.status = 502}, 2);
        failReadsOnceWritten(session, "PUT");
        const QString typed = QStringLiteral("Typed summary Q1");
        saveSummaryNotKnown(session, typed);
        if (QTest::currentTestFailed())
            return;

        askToQuit(session, session.window());
        chooseWaitThenQuit(session);
        if (QTest::currentTestFailed())
            return;

        session.server.clearFaults();
        refreshBoard(session);
        QTRY_VERIFY_WITH_TIMEOUT(shownText(session, QStringLiteral("saveErrorText"))
                                         .endsWith("Jira did not make the change; try again.")
                                     || leaving(session),
                                 15000);
        QVERIFY2(!leaving(session), "the application quit with the change not made");
        QTRY_VERIFY(!question(session)->isVisible());
        QCOMPARE(shownText(session, QStringLiteral("summaryField")), typed);
        QVERIFY(session.site.issue(key)[QLatin1String("fields")][QLatin1String("summary")].toString()
                != typed);
    }

    void waitingForAWriteNotMadeEndsWithoutQuitting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path"); // below the platform API
        QTest::addColumn<QString>("message"); // the item that tells it, where the write was made
        QTest::addColumn<QString>("told"); // how the message begins
        QTest::newRow("comment") << "comment"
                                 << "issue/ORB-14/comment"
                                 << "commentError"
                                 << "Failed to add comment: ";
        QTest::newRow("upload") << "upload"
                                << "issue/ORB-14/attachments"
                                << "saveErrorText"
                                << "Failed to upload never-reached.txt: ";
        QTest::newRow("create") << "create"
                                << "issue"
                                << "errorText"
                                << "Failed to create issue: ";
    }

    // A comment posted, a file dropped on the panel and uploaded with its button, or an issue
    // typed into the create sheet and created with its button: the write never reached Jira
    // (502), and every read fails after it. Ctrl+Q asks, the user clicks "Wait and Quit", and
    // Jira answers again with nothing more written. The write is looked for again by itself and
    // found not made: the application stays, the question goes, and where the user made it the
    // window says Jira did not make it, with the file or the summary still there to try again.
    void waitingForAWriteNotMadeEndsWithoutQuitting()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(QString, told);
        DemoSession session(chosenBoard());
        openIssue(session);
        if (QTest::currentTestFailed())
            return;
        const QString write = session.site.platformPattern(path);
        session.server.injectFault("POST", write, {.status = 502});
        failReadsOnceWritten(session, "POST");
        const qsizetype comments = session.site.comments(key).size();

        QTemporaryDir folder;
        const QString filename = QStringLiteral("never-reached.txt");
        const QString summary = QStringLiteral("Typed while the gateway failed");
        QPointer<QQuickWindow> window = session.window();
        std::optional<QCoro::Task<test::Outcome<bool>>> posted;
        if (kind == u"comment") {
            posted = test::capture(
                detail(session)->addCommentTo(key, textDocument(QStringLiteral("Never reached Jira"))));
        } else if (kind == u"upload") {
            QFile file(folder.filePath(filename));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Never reached Jira") > 0);
            file.close();
            detail(session)->pendingAttachments()->addFiles({QUrl::fromLocalFile(file.fileName())});
            click(session, QStringLiteral("uploadAttachments"));
        } else {
            window = sheetOpenedWithCtrlN(session);
            QVERIFY(window);
            waitUntilLoaded(window);
            if (QTest::currentTestFailed())
                return;
            typeInto(window, summary);
            fillRequiredFields(window->property("viewModel").value<CreateIssueViewModel *>(), session.site);
            clickShown(window, shownItem(window, QStringLiteral("createButton")));
        }
        if (QTest::currentTestFailed())
            return;
        const auto shownMessage = [&] {
            QQuickItem *item = window ? shownItem(window, message) : nullptr;
            return item ? item->property("text").toString() : QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(shownMessage().contains("not known"), 30000);

        askToQuit(session, session.window());
        chooseWaitThenQuit(session);
        if (QTest::currentTestFailed())
            return;

        session.server.clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(
            shownMessage().endsWith("Jira did not make the change; try again.") || leaving(session), 60000);
        QVERIFY2(!leaving(session), "the application quit with the write not made");
        QTRY_VERIFY(!question(session)->isVisible());
        QVERIFY2(shownMessage().startsWith(told), qPrintable(shownMessage()));
        if (kind == u"upload")
            QCOMPARE(shownText(session, QStringLiteral("pendingFileName")), filename);
        else if (kind == u"create")
            QCOMPARE(propertyOf(window ? shownItem(window, QStringLiteral("summaryField")) : nullptr, "text")
                         .toString(),
                     summary);
        QCOMPARE(session.site.comments(key).size(), comments);
        QCOMPARE(session.server.receivedRequests("POST", write).size(), 1);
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
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestUnknownOutcome test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_unknownoutcome.moc"
