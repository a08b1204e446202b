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
#include "SheetDriving.h"
#include "TaskOutcome.h"
#include "TestBounds.h"
#include "WebEngineStartup.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPointer>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;

// A write whose answer was lost, found not made after the user turned away from where they made
// it, in the whole application worked with the mouse and the keyboard: waiting to quit ends with
// the application open, the user is told over the main window wherever they are, and one click
// brings back what was typed.
class TestUnwatchedWrites : public QObject
{
    Q_OBJECT

private:
    static inline const QString key = QStringLiteral("ORB-14");
    static inline const QString madeHere = QStringLiteral("Jira did not make the change; try again.");

    static QVariantMap chosenBoard()
    {
        return {{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                {QStringLiteral("selectedBoardId"), 1}};
    }

    static IssueDetailViewModel *detail(const DemoSession &session)
    {
        auto *main = qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
        return main ? main->issueDetailViewModel() : nullptr;
    }

    // The board shown wide, with `issueKey` opened in the panel by a click on its card.
    static void openIssue(const DemoSession &session, const QString &issueKey)
    {
        openOnTheBoard(session, issueKey);
        if (!QTest::currentTestFailed())
            QTRY_VERIFY(detail(session)->issue());
    }

    // Another card clicked: the panel shows that issue.
    static void turnTo(const DemoSession &session, const QString &issueKey)
    {
        click(session, QStringLiteral("card:") + issueKey);
        QTRY_VERIFY(session.board()->selectedIssueKey() == issueKey);
    }

    // What the main window's notice of a write not made says; empty while it shows none.
    static QString noticeText(const DemoSession &session)
    {
        return shownText(session, QStringLiteral("writeNoticeText"));
    }

    // Waits until the main window tells a write not made, or the application quit.
    // Ctrl+Q, "Wait and Quit", then Jira answers again: the write is found not made, and the
    // notice of it is shown instead of the application quitting.
    static void waitToQuitUntilTold(DemoSession &session)
    {
        askThenWaitToQuit(session);
        if (QTest::currentTestFailed())
            return;
        session.server.clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(!noticeText(session).isEmpty() || leaving(session), testBound(15000));
        QVERIFY2(!leaving(session), "the application quit with the write not made");
        QTRY_VERIFY(!question(session)->isVisible());
    }

    static ADFDocument textDocument(const QString &text)
    {
        const QJsonObject paragraph {
            {"type", "paragraph"}, {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", text}}}}};
        return JsonReader(QJsonObject {{"version", 1}, {"type", "doc"}, {"content", QJsonArray {paragraph}}})
            .decode<ADFDocument>();
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    // Ctrl+N, a summary typed, Create: the create never reached Jira (502), and every read fails
    // after it, so the sheet says the outcome is not known. Escape closes the sheet, Ctrl+Q asks,
    // the user clicks "Wait and Quit", and Jira answers again. The create is found not made: the
    // application stays, the main window says so, and Show brings the sheet back with the summary
    // and why, to create it again.
    void aCreateNotMadeAfterItsSheetClosedIsToldAndBroughtBack()
    {
        DemoSession session(chosenBoard());
        quickenLookups(session);
        session.window()->resize(1400, 900);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QVERIFY(session.waitForBoard());
        const QString write = session.site.platformPattern(QStringLiteral("issue"));
        session.server.injectFault("POST", write, {.status = 502});
        failReadsOnceWritten(session, "POST");

        const QString summary = QStringLiteral("Typed while the gateway failed");
        QPointer<QQuickWindow> sheet = sheetOpenedWithCtrlN(session);
        QVERIFY(sheet);
        waitUntilLoaded(sheet);
        if (QTest::currentTestFailed())
            return;
        typeInto(sheet, summary);
        fillRequiredFields(sheet->property("viewModel").value<CreateIssueViewModel *>(), session.site);
        clickShown(sheet, shownItem(sheet, QStringLiteral("createButton")));
        const auto sheetError = [&] {
            QQuickItem *item = sheet ? shownItem(sheet, QStringLiteral("errorText")) : nullptr;
            return propertyOf(item, "text").toString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(sheetError().contains("not known"), testBound(30000));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheetWindow());

        waitToQuitUntilTold(session);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(noticeText(session).startsWith(
                     QStringLiteral("\u201c%1\u201d was not created in ORB: ").arg(summary))
                     && noticeText(session).endsWith(madeHere),
                 qPrintable(noticeText(session)));

        click(session, QStringLiteral("writeNoticeShow"));
        QTRY_VERIFY((sheet = sheetWindow()));
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTRY_COMPARE(propertyOf(shownItem(sheet, QStringLiteral("summaryField")), "text").toString(),
                     summary);
        QVERIFY2(sheetError().startsWith("Failed to create issue: ") && sheetError().endsWith(madeHere),
                 qPrintable(sheetError()));
        QVERIFY(!shown(session, QStringLiteral("writeNoticeText")));
        QCOMPARE(session.server.receivedRequests("POST", write).size(), 1);
    }

    // A file dropped on ORB-14's panel and uploaded with its button never reached Jira (502), and
    // every read fails after it. The user opens ORB-8, Ctrl+Q asks, "Wait and Quit", and Jira
    // answers again: the upload is found not made, the application stays, the main window names
    // the file and the issue, and Show opens ORB-14 with the file listed again to upload.
    void anUploadNotMadeWhileAnotherIssueIsShownIsTold()
    {
        DemoSession session(chosenBoard());
        quickenLookups(session);
        openIssue(session, key);
        if (QTest::currentTestFailed())
            return;
        const QString write = session.site.platformPattern(QStringLiteral("issue/%1/attachments").arg(key));
        session.server.injectFault("POST", write, {.status = 502});
        failReadsOnceWritten(session, "POST");
        QTemporaryDir folder;
        const QString filename = QStringLiteral("never-reached.txt");
        QFile file(folder.filePath(filename));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Never reached Jira") > 0);
        file.close();
        detail(session)->pendingAttachments()->addFiles({QUrl::fromLocalFile(file.fileName())});
        click(session, QStringLiteral("uploadAttachments"));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(session, QStringLiteral("saveErrorText")).contains("not known"),
                                 testBound(30000));
        turnTo(session, QStringLiteral("ORB-8"));
        if (QTest::currentTestFailed())
            return;

        waitToQuitUntilTold(session);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(
            noticeText(session).startsWith(QStringLiteral("Failed to upload %1 to %2: ").arg(filename, key))
                && noticeText(session).endsWith(madeHere),
            qPrintable(noticeText(session)));

        click(session, QStringLiteral("writeNoticeShow"));
        QTRY_COMPARE(shownText(session, QStringLiteral("issueKey")), key);
        QTRY_COMPARE(shownText(session, QStringLiteral("pendingFileName")), filename);
        QVERIFY(!shown(session, QStringLiteral("writeNoticeText")));
        QCOMPARE(session.server.receivedRequests("POST", write).size(), 1);
    }

    void aCommentOnAnIssueDeletedMeanwhileEndsTheWait_data()
    {
        QTest::addColumn<bool>("turnedAway"); // the panel shows another issue by then
        QTest::newRow("its panel shown") << false;
        QTest::newRow("another issue shown") << true;
    }

    // A comment posted to ORB-14 never reached Jira (502), and every read fails after it; then the
    // issue is deleted in Jira. Ctrl+Q asks, "Wait and Quit", and Jira answers again: the look for
    // the comment finds the issue gone, so the wait ends with the application open. The panel
    // showing ORB-14 says it is gone and the comment was not added; shown another issue, the main
    // window says so, with nothing to show.
    void aCommentOnAnIssueDeletedMeanwhileEndsTheWait()
    {
        QFETCH(bool, turnedAway);
        DemoSession session(chosenBoard());
        quickenLookups(session);
        openIssue(session, key);
        if (QTest::currentTestFailed())
            return;
        const QString write = session.site.platformPattern(QStringLiteral("issue/%1/comment").arg(key));
        session.server.injectFault("POST", write, {.status = 502});
        failReadsOnceWritten(session, "POST");
        const auto posted = test::capture(
            detail(session)->addCommentTo(key, textDocument(QStringLiteral("Never reached Jira"))));
        QTRY_VERIFY_WITH_TIMEOUT(posted.isReady(), testBound(30000));
        AppState &state = *session.app().appState();
        QVERIFY(!test::run(state.issueService().deleteIssue(key)).error);
        QVERIFY(session.site.issue(key).isEmpty());
        if (turnedAway)
            turnTo(session, QStringLiteral("ORB-8"));
        if (QTest::currentTestFailed())
            return;

        askThenWaitToQuit(session);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(questionText(session),
                 QStringLiteral("Waiting for your changes to reach Jira; Quillmere quits when they have."));
        session.server.clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(!question(session)->isVisible() || leaving(session), testBound(15000));
        QVERIFY2(!leaving(session), "the application quit with the comment not added");

        const QString gone = QStringLiteral("%1 is no longer in Jira").arg(key);
        if (turnedAway) {
            QTRY_VERIFY(!noticeText(session).isEmpty());
            QVERIFY2(noticeText(session).startsWith(
                         QStringLiteral("Failed to add comment to %1: %2").arg(key, gone)),
                     qPrintable(noticeText(session)));
            QVERIFY(!shown(session, QStringLiteral("writeNoticeShow")));
            click(session, QStringLiteral("writeNoticeClose"));
            QTRY_VERIFY(!shown(session, QStringLiteral("writeNoticeText")));
        } else {
            QTRY_VERIFY(shownText(session, QStringLiteral("goneNoticeText")).startsWith(gone));
            QVERIFY2(shownText(session, QStringLiteral("commentError"))
                         .startsWith("Failed to add comment: " + gone),
                     qPrintable(shownText(session, QStringLiteral("commentError"))));
            QVERIFY(noticeText(session).isEmpty());
        }
        QCOMPARE(session.server.receivedRequests("POST", write).size(), 1);
    }
};

int main(int argc, char *argv[])
{
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestUnwatchedWrites test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_unwatchedwrites.moc"
