#include "BoardViewModel.h"
#include "FakeJiraServer.h"
#include "PendingAttachmentListModel.h"
#include "QuitDriving.h"
#include "SheetDriving.h"
#include "TaskOutcome.h"
#include "UnknownOutcomeTestCase.h"
#include "WebEngineTestMain.h"
#include "WriteBodies.h"

#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;

// A change whose outcome Jira's answer left unknown, and that Jira did not make: waiting for it
// ends without quitting, and the window says so where the change was made, to be tried again.
class TestChangesNotMade : public UnknownOutcomeTestCase
{
    Q_OBJECT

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

private slots:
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
};

int main(int argc, char *argv[])
{
    return execWithWebEngine<TestChangesNotMade>(argc, argv);
}
#include "tst_changesnotmade.moc"
