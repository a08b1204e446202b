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
#include "WriteNotices.h"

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

    // What a refused or gone write says its issue is: deleted, with nothing left to copy there.
    static QString goneReason()
    {
        return QStringLiteral("%1 is no longer in Jira: it was deleted, or you can no longer see it.")
            .arg(key);
    }

    // What the main window's notice of a write to ORB-14 starts with.
    static QString noticePrefix(bool upload)
    {
        return upload ? QStringLiteral("Failed to upload %1 to %2: ").arg(uploaded, key)
                      : QStringLiteral("Failed to add comment to %1: ").arg(key);
    }

    // On ORB-14's panel: a file listed and uploaded with the panel's button, or a comment typed
    // and posted. The file is written into `folder`.
    static void startWrite(const DemoSession &session, bool upload, const QTemporaryDir &folder)
    {
        if (!upload) {
            CommentComposer *composer = detail(session)->composer();
            composer->setCommentContent(textDocument(commented));
            composer->startSubmitComment();
            return;
        }
        QFile file(folder.filePath(uploaded));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Never reached Jira") > 0);
        file.close();
        detail(session)->pendingAttachments()->addFiles({QUrl::fromLocalFile(file.fileName())});
        click(session, QStringLiteral("uploadAttachments"));
    }

    static inline const QString uploaded = QStringLiteral("never-reached.txt");
    static inline const QString commented = QStringLiteral("Never reached Jira");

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
        QTRY_VERIFY_WITH_TIMEOUT((sheet = sheetWindow()), testBound(10000));
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTRY_COMPARE_WITH_TIMEOUT(
            propertyOf(shownItem(sheet, QStringLiteral("summaryField")), "text").toString(), summary,
            testBound(10000));
        QVERIFY2(sheetError().startsWith("Failed to create issue: ") && sheetError().endsWith(madeHere),
                 qPrintable(sheetError()));
        QVERIFY(!shown(session, QStringLiteral("writeNoticeText")));
        QCOMPARE(session.server.receivedRequests("POST", write).size(), 1);
    }

    // The key of the ORB issue with this summary, or empty.
    static QString keyWithSummary(const DemoSession &session, const QString &summary)
    {
        for (const QString &existing : session.site.rankedKeys()) {
            if (session.site.issue(existing)[QLatin1String("fields")][QLatin1String("summary")].toString()
                == summary)
                return existing;
        }
        return {};
    }

    // Ctrl+N, `summary` typed and Create pressed: Jira answers `status` (making the issue first
    // when `made`) while the project's issues cannot be searched, so the sheet says the outcome is
    // not known. Escape closes the sheet.
    static void createThenClose(DemoSession &session, const QString &summary, int status, bool made)
    {
        session.server.injectFault("POST", session.site.platformPattern(QStringLiteral("issue")),
                                   {.status = status, .actFirst = made});
        session.server.injectFault("GET", session.site.platformPattern(QStringLiteral("search/jql")),
                                   {.status = 503}, 100000);
        QPointer<QQuickWindow> sheet = filledSheet(session, summary);
        QVERIFY(sheet);
        clickShown(sheet, shownItem(sheet, QStringLiteral("createButton")));
        QTRY_VERIFY_WITH_TIMEOUT(propertyOf(shownItem(sheet, QStringLiteral("errorText")), "text")
                                     .toString()
                                     .contains("not known"),
                                 testBound(30000));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheetWindow());
    }

    // Ctrl+N, and `summary` typed into the sheet it opens, with what else the site requires:
    // the sheet, ready for Create; null when it did not open or load.
    static QQuickWindow *filledSheet(const DemoSession &session, const QString &summary)
    {
        QQuickWindow *sheet = sheetOpenedWithCtrlN(session);
        if (!sheet)
            return nullptr;
        waitUntilLoaded(sheet);
        if (QTest::currentTestFailed())
            return nullptr;
        typeInto(sheet, summary);
        fillRequiredFields(sheet->property("viewModel").value<CreateIssueViewModel *>(), session.site);
        return sheet;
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

    // Jira makes the issue and the gateway answers 504 while the project's issues cannot be
    // searched; the user closes the sheet, and Jira answers again. The look made on its own finds
    // the issue made: the board holds its card at once, with auto-refresh off, and nothing is
    // told, since nothing went wrong.
    void aCreateMadeAfterItsSheetClosedShowsOnTheBoardAtOnce()
    {
        DemoSession session(chosenBoard());
        session.window()->resize(2000, 900);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QVERIFY(session.waitForBoard());
        const QString summary = QStringLiteral("Made behind the gateway");
        createThenClose(session, summary, 504, true);
        if (QTest::currentTestFailed())
            return;
        const QString key = keyWithSummary(session, summary);
        QVERIFY(!key.isEmpty());
        QVERIFY(!session.board()->issueData(key).isValid());

        session.server.clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(session.board()->issueData(key).isValid(), testBound(30000));
        QVERIFY(noticeText(session).isEmpty());
        QCOMPARE(session.server.receivedRequests("POST", session.site.platformPattern("issue")).size(), 1);
    }

    // A create not made (502) whose sheet was closed while the project's issues could not be
    // searched; Jira answers again, and the user creates another issue in the project before the
    // first is looked for again. That create's look settles the first: the main window says it
    // was not created, and Show brings its form back.
    void aCreateNotMadeSettledByTheNextCreateIsTold()
    {
        DemoSession session(chosenBoard());
        session.window()->resize(2000, 900);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QVERIFY(session.waitForBoard());
        const QString first = QStringLiteral("Lost at the gateway");
        createThenClose(session, first, 502, false);
        if (QTest::currentTestFailed())
            return;

        const QString second = QStringLiteral("Typed after the outage");
        QPointer<QQuickWindow> sheet = filledSheet(session, second);
        QVERIFY(sheet);
        session.server.clearFaults();
        clickShown(sheet, shownItem(sheet, QStringLiteral("createButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!keyWithSummary(session, second).isEmpty() && !sheetWindow(),
                                 testBound(30000));

        QTRY_VERIFY_WITH_TIMEOUT(!noticeText(session).isEmpty(), testBound(10000));
        QCOMPARE(shownText(session, QStringLiteral("writeNoticeTitle")), QStringLiteral("Issue Not Created"));
        QVERIFY2(noticeText(session).startsWith(
                     QStringLiteral("\u201c%1\u201d was not created in ORB: ").arg(first))
                     && noticeText(session).endsWith(madeHere),
                 qPrintable(noticeText(session)));
        // The sheet leaves the screen before the main window hears that it closed: until then
        // Show is drawn disabled, since the form cannot come back over an open sheet. The user
        // clicks it once it is drawn enabled.
        QTRY_VERIFY_WITH_TIMEOUT(shown(session, QStringLiteral("writeNoticeShow"))
                                     && shown(session, QStringLiteral("writeNoticeShow"))->isEnabled(),
                                 testBound(10000));
        click(session, QStringLiteral("writeNoticeShow"));
        QTRY_VERIFY_WITH_TIMEOUT((sheet = sheetWindow()), testBound(10000));
        QTRY_COMPARE_WITH_TIMEOUT(
            propertyOf(shownItem(sheet, QStringLiteral("summaryField")), "text").toString(), first,
            testBound(10000));
        QVERIFY(keyWithSummary(session, first).isEmpty());
        QCOMPARE(session.server.receivedRequests("POST", session.site.platformPattern("issue")).size(), 2);
    }

    void aRefusedWriteIsToldWhereTheUserIs_data()
    {
        QTest::addColumn<bool>("upload"); // else a comment
        QTest::addColumn<QByteArray>("method"); // of the call Jira refuses
        QTest::addColumn<QString>("path"); // of that call, after the issue's own
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("calls"); // refused in a row: a read is tried again
        QTest::addColumn<QString>("went"); // "ORB-8" opened, the panel "closed" with Escape, or "stayed"
        const QByteArray post("POST");
        QTest::newRow("upload refused") << true << post << "/attachments" << 400 << 1 << "ORB-8";
        QTest::newRow("upload refused, the panel closed")
            << true << post << "/attachments" << 400 << 1 << "closed";
        QTest::newRow("upload refused, its panel shown")
            << true << post << "/attachments" << 400 << 1 << "stayed";
        QTest::newRow("upload, its look first unavailable")
            << true << QByteArray("GET") << "" << 503 << 4 << "ORB-8";
        QTest::newRow("upload, the issue gone") << true << QByteArray("GET") << "" << 404 << 1 << "ORB-8";
        QTest::newRow("comment refused") << false << post << "/comment" << 400 << 1 << "ORB-8";
        QTest::newRow("comment refused, the panel closed")
            << false << post << "/comment" << 400 << 1 << "closed";
        QTest::newRow("comment refused, its panel shown")
            << false << post << "/comment" << 400 << 1 << "stayed";
        QTest::newRow("comment, the issue gone") << false << post << "/comment" << 404 << 1 << "ORB-8";
    }

    // A file or a comment for ORB-14, whose first call Jira answers late, and then refuses. Where
    // the user stayed, the panel says so with the file or the comment kept, and nothing more.
    // Where they opened ORB-8 or closed the panel meanwhile, the main window says so once, and
    // Show opens ORB-14 with the file listed again or the comment back in its composer, with why.
    // An issue gone offers nothing to show and says nothing of what was typed.
    void aRefusedWriteIsToldWhereTheUserIs()
    {
        QFETCH(bool, upload);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, calls);
        QFETCH(QString, went);
        DemoSession session(chosenBoard());
        openIssue(session, key);
        if (QTest::currentTestFailed())
            return;
        const QString refused = session.site.platformPattern(QStringLiteral("issue/") + key + path);
        session.server.injectFault(method, refused,
                                   {.status = status, .delay = std::chrono::milliseconds(testBound(2000))});
        session.server.injectFault(method, refused, {.status = status}, calls - 1);
        QTemporaryDir folder;
        startWrite(session, upload, folder);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!session.server.receivedRequests(method, refused).isEmpty());
        if (went == u"closed") {
            QTest::keyClick(session.window(), Qt::Key_Escape);
            QTRY_VERIFY(!session.board()->selectedIssueKey());
        } else if (went != u"stayed") {
            turnTo(session, went);
        }
        if (QTest::currentTestFailed())
            return;

        if (went == u"stayed") {
            const QString failureShown =
                upload ? QStringLiteral("saveErrorText") : QStringLiteral("commentError");
            QTRY_VERIFY_WITH_TIMEOUT(!shownText(session, failureShown).isEmpty(), testBound(15000));
            QVERIFY2(shownText(session, failureShown)
                         .startsWith(upload ? "Failed to upload " : "Failed to add comment: "),
                     qPrintable(shownText(session, failureShown)));
            if (upload)
                QTRY_COMPARE(shownText(session, QStringLiteral("pendingFileName")), uploaded);
            else
                QCOMPARE(detail(session)->composer()->commentContent()->plainText().trimmed(), commented);
            // Told in the same turn as the file or the draft is kept, had it been told over the
            // window.
            QVERIFY(!session.app().appState()->writeNotices()->hasNotice());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!noticeText(session).isEmpty(), testBound(15000));
        QCOMPARE(shownText(session, QStringLiteral("writeNoticeTitle")),
                 upload ? QStringLiteral("File Not Attached") : QStringLiteral("Comment Not Added"));
        QVERIFY2(noticeText(session).startsWith(noticePrefix(upload)), qPrintable(noticeText(session)));
        if (status == 404) {
            QCOMPARE(noticeText(session), noticePrefix(upload) + goneReason());
            QVERIFY(!shown(session, QStringLiteral("writeNoticeShow")));
            click(session, QStringLiteral("writeNoticeClose"));
            QTRY_VERIFY(!shown(session, QStringLiteral("writeNoticeText")));
            return;
        }
        QVERIFY2(!noticeText(session).contains("not known"), qPrintable(noticeText(session)));

        click(session, QStringLiteral("writeNoticeShow"));
        QTRY_COMPARE(shownText(session, QStringLiteral("issueKey")), key);
        if (upload) {
            QTRY_COMPARE(shownText(session, QStringLiteral("pendingFileName")), uploaded);
        } else {
            QTRY_VERIFY(
                shownText(session, QStringLiteral("commentError")).startsWith("Failed to add comment: "));
            const std::optional<ADFDocument> &back = detail(session)->composer()->commentContent();
            QVERIFY(back);
            QCOMPARE(back->plainText().trimmed(), commented);
        }
        QVERIFY(!shown(session, QStringLiteral("writeNoticeText")));
    }

    void aRefusedFileIsListedWhenItsIssueIsOpenedAgain_data()
    {
        // Cards opened ("close": the panel closed with Escape) while the upload is on its way,
        // and once its refusal was told over the main window and closed there.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        const QString there = QStringLiteral("ORB-8");
        QTest::newRow("ORB-8 and back before the refusal") << QStringList {there, key} << QStringList();
        QTest::newRow("ORB-8 before, back after") << QStringList {there} << QStringList {key};
        QTest::newRow("panel closed before, ORB-8 and back after")
            << QStringList {QStringLiteral("close")} << QStringList {there, key};
    }

    // A file for ORB-14 that Jira refuses late, after the user left ORB-14: whenever they open it
    // again, the file is listed there to upload again, and the panel says why.
    void aRefusedFileIsListedWhenItsIssueIsOpenedAgain()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        DemoSession session(chosenBoard());
        openIssue(session, key);
        if (QTest::currentTestFailed())
            return;
        const QString refused = session.site.platformPattern(QStringLiteral("issue/%1/attachments").arg(key));
        session.server.injectFault("POST", refused,
                                   {.status = 400, .delay = std::chrono::milliseconds(testBound(2000))});
        QTemporaryDir folder;
        startWrite(session, true, folder);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!session.server.receivedRequests("POST", refused).isEmpty());
        const auto go = [&](const QStringList &places) {
            for (const QString &place : places) {
                if (place == u"close") {
                    QTest::keyClick(session.window(), Qt::Key_Escape);
                    QTRY_VERIFY(!session.board()->selectedIssueKey());
                } else {
                    turnTo(session, place);
                }
            }
        };
        go(before);
        if (QTest::currentTestFailed())
            return;
        if (!after.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(!noticeText(session).isEmpty(), testBound(15000));
            click(session, QStringLiteral("writeNoticeClose"));
            QTRY_VERIFY(!shown(session, QStringLiteral("writeNoticeText")));
            go(after);
            if (QTest::currentTestFailed())
                return;
        }

        QTRY_COMPARE(shownText(session, QStringLiteral("issueKey")), key);
        QTRY_COMPARE_WITH_TIMEOUT(shownText(session, QStringLiteral("pendingFileName")), uploaded,
                                  testBound(15000));
        const QString said = shownText(session, QStringLiteral("saveErrorText"));
        QVERIFY2(said.startsWith(QStringLiteral("Failed to upload %1: ").arg(uploaded)), qPrintable(said));
        QVERIFY(noticeText(session).isEmpty());
        QCOMPARE(session.server.receivedRequests("POST", refused).size(), 1);
    }

    void aWriteToAnIssueDeletedMeanwhileEndsTheWait_data()
    {
        QTest::addColumn<bool>("upload"); // else a comment
        QTest::addColumn<bool>("turnedAway"); // the panel shows another issue by then
        QTest::newRow("comment, its panel shown") << false << false;
        QTest::newRow("comment, another issue shown") << false << true;
        QTest::newRow("upload, its panel shown") << true << false;
        QTest::newRow("upload, another issue shown") << true << true;
    }

    // A comment or a file for ORB-14 never reached Jira (502), and every read fails after it;
    // then the issue is deleted in Jira. Ctrl+Q asks, "Wait and Quit", and Jira answers again: the
    // look for the write finds the issue gone, so the wait ends with the application open. The
    // panel showing ORB-14 says it is gone; shown another issue, the main window says so, with
    // nothing to show and nothing said of what was typed.
    void aWriteToAnIssueDeletedMeanwhileEndsTheWait()
    {
        QFETCH(bool, upload);
        QFETCH(bool, turnedAway);
        DemoSession session(chosenBoard());
        quickenLookups(session);
        openIssue(session, key);
        if (QTest::currentTestFailed())
            return;
        const QString write = session.site.platformPattern(
            QStringLiteral("issue/%1/%2")
                .arg(key, upload ? QStringLiteral("attachments") : QStringLiteral("comment")));
        session.server.injectFault("POST", write, {.status = 502});
        failReadsOnceWritten(session, "POST");
        QTemporaryDir folder;
        startWrite(session, upload, folder);
        if (QTest::currentTestFailed())
            return;
        const QString failureShown =
            upload ? QStringLiteral("saveErrorText") : QStringLiteral("commentError");
        QTRY_VERIFY_WITH_TIMEOUT(shownText(session, failureShown).contains("not known"), testBound(30000));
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
        QVERIFY2(!leaving(session), "the application quit with the write not made");

        if (turnedAway) {
            QTRY_VERIFY(!noticeText(session).isEmpty());
            QCOMPARE(noticeText(session), noticePrefix(upload) + goneReason());
            QVERIFY(!shown(session, QStringLiteral("writeNoticeShow")));
            click(session, QStringLiteral("writeNoticeClose"));
            QTRY_VERIFY(!shown(session, QStringLiteral("writeNoticeText")));
        } else {
            const QString gone = QStringLiteral("%1 is no longer in Jira").arg(key);
            QTRY_VERIFY(shownText(session, QStringLiteral("goneNoticeText")).startsWith(gone));
            if (!upload)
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
