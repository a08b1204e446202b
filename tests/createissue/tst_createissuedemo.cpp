// The whole application against the fake Jira Cloud: the toolbar opens the sheet, an issue of
// each type of the sample project is created through it and shows on the board, opened.
#include "AppCommands.h"
#include "BoardViewModel.h"
#include "CreateIssueViewModel.h"
#include "DemoSession.h"
#include "LateEditorPage.h"
#include "PendingAttachmentListModel.h"
#include "SheetDriving.h"
#include "TestBounds.h"
#include "TipTapCoordinator.h"
#include "VideoDownload.h"
#include "WebEngineStartup.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQuickStyle>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

// Chooses the issue type Task in a loaded sheet and waits for its fields.
void chooseTask(CreateIssueViewModel *model)
{
    for (const JiraIssueType &type : model->issueTypes()) {
        if (type.name == QLatin1String("Task"))
            model->setSelectedIssueType(type);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!model->isLoadingMeta(), 10000);
}

// Puts the keyboard focus into the page of the sheet's description editor once it is ready.
void focusDescriptionEditor(QQuickWindow *sheet)
{
    QVERIFY(sheet);
    QQuickItem *editor = findItemByName(sheet->contentItem(), QStringLiteral("descriptionEditor"));
    QVERIFY(editor);
    auto *coordinator = editor->findChild<TipTapCoordinator *>();
    QVERIFY(coordinator);
    QTRY_VERIFY_WITH_TIMEOUT(coordinator->isReady() && coordinator->navigationComplete(), 30000);
    auto *webView = editor->findChild<QQuickItem *>(QStringLiteral("editorWebView"));
    QVERIFY(webView);
    webView->forceActiveFocus();
    const auto focused = [coordinator] {
        const EditorPage::Result result = QCoro::waitFor(coordinator->page()->evaluate(
            QStringLiteral("window.editorAPI.focus(); "
                           "document.activeElement.classList.contains('ProseMirror')")));
        return result.ok && result.value.toBool();
    };
    QTRY_VERIFY_WITH_TIMEOUT(focused(), 10000);
}

// The visible, laid-out item of the window that shows `text`.
QQuickItem *shownText(QQuickWindow *window, const QString &text)
{
    return findItem(window->contentItem(), [&](QQuickItem *item) {
        return item->property("text").toString() == text && item->isVisible() && !item->size().isEmpty();
    });
}

bool boardHolds(const BoardViewModel &board, const QString &key)
{
    for (const BoardColumn &column : board.columns()) {
        for (const JiraIssue &issue : column.issues) {
            if (issue.key == key)
                return true;
        }
    }
    return false;
}

} // namespace

class TestCreateIssueDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }
    void eachTypeIsCreatedAndShown_data();
    void eachTypeIsCreatedAndShown();
    void descriptionAndAttachmentsAreSent();
    void escapeAndCancelCloseTheSheet();
    void escapeClosesOnlyAnOpenPopup_data();
    void escapeClosesOnlyAnOpenPopup();
    void keysTypedAsTheSheetOpens_data();
    void keysTypedAsTheSheetOpens();
    void anOpenPickerTakesTheKeys_data();
    void anOpenPickerTakesTheKeys();
    void theSheetLoadsAfterAVideoWasWatched();
    void newIssueNeedsAProject();
    void quittingWhileAnIssueIsCreatedAsks_data();
    void quittingWhileAnIssueIsCreatedAsks();
    void aSheetClosedDuringTheCreateStepsAside_data();
    void aSheetClosedDuringTheCreateStepsAside();
    void keysTypedBeforeTheDescriptionPageIsReadyAreSent_data();
    void keysTypedBeforeTheDescriptionPageIsReadyAreSent();
};

void TestCreateIssueDemo::eachTypeIsCreatedAndShown_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::newRow("Epic") << "Epic";
    QTest::newRow("Story") << "Story";
    QTest::newRow("Task") << "Task";
    QTest::newRow("Bug") << "Bug";
    QTest::newRow("Sub-task") << "Sub-task";
}

void TestCreateIssueDemo::eachTypeIsCreatedAndShown()
{
    QFETCH(QString, typeName);
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1}});
    QVERIFY(session.waitForBoard());
    QQuickItem *newIssue = findItemByName(session.window()->contentItem(), QStringLiteral("newIssueButton"));
    QVERIFY(newIssue);
    QTest::mouseClick(session.window(), Qt::LeftButton, {},
                      newIssue->mapToScene(QPointF(newIssue->width() / 2, newIssue->height() / 2)).toPoint());
    QQuickWindow *sheet = nullptr;
    QTRY_VERIFY((sheet = sheetWindow()));
    auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    QVERIFY(model);
    QTRY_VERIFY_WITH_TIMEOUT(model->createMeta() && !model->isLoadingMeta(), 10000);

    for (const JiraIssueType &type : model->issueTypes()) {
        if (type.name == typeName)
            model->setSelectedIssueType(type);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!model->isLoadingMeta(), 10000);
    QCOMPARE(model->selectedIssueType()->name, typeName);
    fillRequiredFields(model, session.site);

    QQuickItem *summary = findItemByName(sheet->contentItem(), QStringLiteral("summaryField"));
    QVERIFY(summary);
    summary->forceActiveFocus();
    const QString text = QStringLiteral("New ") + typeName;
    for (const QChar c : text)
        QTest::keyClick(sheet, c.toLatin1());
    QQuickItem *create = findItemByName(sheet->contentItem(), QStringLiteral("createButton"));
    QVERIFY(create);
    QTRY_VERIFY(create->isEnabled());
    QTest::mouseClick(sheet, Qt::LeftButton, {},
                      create->mapToScene(QPointF(create->width() / 2, create->height() / 2)).toPoint());

    QTRY_VERIFY_WITH_TIMEOUT(!sheetWindow(), 10000);
    QTRY_VERIFY(!session.app().commands()->showCreateIssueSheet());
    const QString key = session.board()->selectedIssueKey().value_or(QString());
    QVERIFY(key.startsWith(QLatin1String("ORB-")));
    QCOMPARE(session.site.issue(key)[QLatin1String("fields")][QLatin1String("summary")].toString(),
             QStringLiteral("New ") + typeName);
    QTRY_VERIFY_WITH_TIMEOUT(boardHolds(*session.board(), key), 10000);
}

// A description typed into the sheet's editor page and a file to attach reach the new issue.
void TestCreateIssueDemo::descriptionAndAttachmentsAreSent()
{
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1}});
    QVERIFY(session.waitForBoard());
    session.app().commands()->setShowCreateIssueSheet(true);
    QQuickWindow *sheet = nullptr;
    QTRY_VERIFY((sheet = sheetWindow()));
    waitUntilLoaded(sheet);
    auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    QVERIFY(model);
    chooseTask(model);
    model->pendingAttachmentList()->append(
        PendingAttachmentListModel::fromData(QStringLiteral("notes.txt"), QByteArrayLiteral("hello")));

    // The user types the summary, clicks once into the description and types on at once: the
    // keys go where the click put them.
    const auto clickInto = [sheet](QQuickItem *item) {
        QTest::mouseClick(sheet, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    QQuickItem *summary = findItemByName(sheet->contentItem(), QStringLiteral("summaryField"));
    QQuickItem *descriptionEditor = findItemByName(sheet->contentItem(), QStringLiteral("descriptionEditor"));
    QVERIFY(summary && descriptionEditor);
    clickInto(summary);
    typeInto(sheet, QStringLiteral("With notes"));
    clickInto(descriptionEditor);
    typeInto(sheet, QStringLiteral("Steps: Straße öffnen"));
    QTRY_COMPARE_WITH_TIMEOUT(model->description() ? model->description()->plainText() : QString(),
                              QStringLiteral("Steps: Straße öffnen"), 15000);
    QCOMPARE(model->summary(), QStringLiteral("With notes"));

    QQuickItem *create = findItemByName(sheet->contentItem(), QStringLiteral("createButton"));
    QVERIFY(create);
    QTRY_VERIFY(create->isEnabled());
    QTest::mouseClick(sheet, Qt::LeftButton, {},
                      create->mapToScene(QPointF(create->width() / 2, create->height() / 2)).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(!sheetWindow(), 10000);

    const QString key = session.board()->selectedIssueKey().value_or(QString());
    QVERIFY(key.startsWith(QLatin1String("ORB-")));
    const QJsonObject fields = session.site.issue(key)[QLatin1String("fields")].toObject();
    const QJsonObject description = fields[QLatin1String("description")].toObject();
    QCOMPARE(description[QLatin1String("type")].toString(), QStringLiteral("doc"));
    QCOMPARE(description[QLatin1String("content")][0][QLatin1String("content")][0][QLatin1String("text")]
                 .toString(),
             QStringLiteral("Steps: Straße öffnen"));
    QCOMPARE(fields[QLatin1String("attachment")][0][QLatin1String("filename")].toString(),
             QStringLiteral("notes.txt"));
}

void TestCreateIssueDemo::escapeAndCancelCloseTheSheet()
{
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1}});
    QVERIFY(session.waitForBoard());
    AppCommands &commands = *session.app().commands();

    commands.setShowCreateIssueSheet(true);
    QTRY_VERIFY(sheetWindow());
    sheetWindow()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(sheetWindow()));
    waitUntilLoaded(sheetWindow());
    QTest::keyClick(sheetWindow(), Qt::Key_Escape);
    QTRY_VERIFY(!sheetWindow());
    QTRY_VERIFY(!commands.showCreateIssueSheet());

    // The command opens it again, with a new form.
    commands.setShowCreateIssueSheet(true);
    QTRY_VERIFY(sheetWindow());
    waitUntilLoaded(sheetWindow());
    QQuickItem *cancel = findItemByName(sheetWindow()->contentItem(), QStringLiteral("cancelButton"));
    QVERIFY(cancel);
    QTest::mouseClick(sheetWindow(), Qt::LeftButton, {},
                      cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
    QTRY_VERIFY(!sheetWindow());
    QTRY_VERIFY(!commands.showCreateIssueSheet());
    QVERIFY(session.board()->selectedIssueKey() == std::nullopt);

    // Escape in the description editor closes it as well.
    commands.setShowCreateIssueSheet(true);
    QTRY_VERIFY(sheetWindow());
    sheetWindow()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(sheetWindow()));
    waitUntilLoaded(sheetWindow());
    focusDescriptionEditor(sheetWindow());
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(sheetWindow(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!sheetWindow(), 5000);
    QTRY_VERIFY(!commands.showCreateIssueSheet());
}

void TestCreateIssueDemo::escapeClosesOnlyAnOpenPopup_data()
{
    QTest::addColumn<QString>("typeName");
    // Clicked in this order.
    QTest::addColumn<QStringList>("clicks");
    QTest::newRow("calendar") << "Epic" << QStringList {u"setDate"_s, u"openCalendar"_s};
    QTest::newRow("assignee") << "Epic" << QStringList {u"assigneeButton"_s};
    QTest::newRow("user field") << "Epic" << QStringList {u"userButton"_s};
    QTest::newRow("parent") << "Story" << QStringList {u"type:ParentChoiceButton"_s};
    QTest::newRow("issue types") << "Epic" << QStringList {u"issueTypePicker"_s};
}

// Escape with a popup open closes only the popup: the sheet and what was typed stay, and the
// next Escape closes the sheet.
void TestCreateIssueDemo::escapeClosesOnlyAnOpenPopup()
{
    QFETCH(QString, typeName);
    QFETCH(QStringList, clicks);
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1}});
    QVERIFY(session.waitForBoard());
    session.app().commands()->setShowCreateIssueSheet(true);
    QTRY_VERIFY(sheetWindow());
    QQuickWindow *sheet = sheetWindow();
    sheet->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    waitUntilLoaded(sheet);
    auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    for (const JiraIssueType &type : model->issueTypes()) {
        if (type.name == typeName)
            model->setSelectedIssueType(type);
    }
    QTRY_VERIFY_WITH_TIMEOUT(model->createMeta() && !model->isLoadingMeta(), 10000);
    clickShown(sheet, shownItem(sheet, u"summaryField"_s));
    for (const char letter : {'K', 'e', 'p', 't'})
        QTest::keyClick(sheet, letter);
    QCOMPARE(model->summary(), u"Kept"_s);

    for (const QString &name : std::as_const(clicks)) {
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = shownItem(sheet, name)), qPrintable(name));
        clickShown(sheet, item);
    }
    QTRY_VERIFY_WITH_TIMEOUT(openPopups(sheet) == 1, 10000);

    // The sheet goes when Escape closes it, and its view model with it.
    const QPointer<QQuickWindow> open(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTRY_VERIFY(!open || openPopups(open) == 0);
    // The window takes the key as it comes: had it closed the sheet too, that is done by now.
    QVERIFY2(open && sheetWindow(), "Escape closed the sheet");
    QCOMPARE(model->summary(), u"Kept"_s);

    QTest::keyClick(sheet, Qt::Key_Escape);
    QTRY_VERIFY(!sheetWindow());
}

void TestCreateIssueDemo::keysTypedAsTheSheetOpens_data()
{
    // Held back while the keys are typed, so they meet the sheet still loading its fields.
    QTest::addColumn<QString>("heldRequest");
    // Clicked before typing; none for the focus as the sheet opens with.
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("landsIn");
    QTest::newRow("issue types loading") << u"project/ORB"_s << QString() << u"summary"_s;
    QTest::newRow("create metadata loading")
        << u"issue/createmeta/ORB/issuetypes/[^/]+"_s << QString() << u"summary"_s;
    QTest::newRow("fields shown") << QString() << QString() << u"summary"_s;
    QTest::newRow("description clicked as the fields show")
        << QString() << u"descriptionEditor"_s << u"description"_s;
}

// Ctrl+N, then typing at once: with no click the keys go into the summary, also while the
// fields load, and so do those typed once the form shows; a click into the description as the
// form shows sends them there. The issue is created with them.
void TestCreateIssueDemo::keysTypedAsTheSheetOpens()
{
    QFETCH(QString, heldRequest);
    QFETCH(QString, clicked);
    QFETCH(QString, landsIn);
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1}});
    QVERIFY(session.waitForBoard());
    session.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(session.window()));
    if (!heldRequest.isEmpty())
        session.server.injectFault("GET", session.site.platformPattern(heldRequest),
                                   {.delay = std::chrono::milliseconds(3000)});

    QTest::keyClick(session.window(), Qt::Key_N, Qt::ControlModifier);
    QQuickWindow *sheet = nullptr;
    QTRY_VERIFY((sheet = sheetWindow()));
    auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    QVERIFY(model);
    if (heldRequest.isEmpty())
        waitUntilLoaded(sheet);
    if (!clicked.isEmpty())
        clickShown(sheet, shownItem(sheet, clicked));
    typeInto(sheet, u"Gleich getippt"_s);
    if (!heldRequest.isEmpty())
        QVERIFY2(shownItem(sheet, u"loadingFields"_s), "the fields were there before the keys");

    waitUntilLoaded(sheet);
    typeInto(sheet, u" und weiter"_s);
    const QString typed = u"Gleich getippt und weiter"_s;
    if (landsIn == u"summary") {
        QCOMPARE(shownItem(sheet, u"summaryField"_s)->property("text").toString(), typed);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(model->description() ? model->description()->plainText() : QString(), typed,
                                  15000);
        QCOMPARE(model->summary(), QString());
        clickShown(sheet, shownItem(sheet, u"summaryField"_s));
        typeInto(sheet, u"Titel"_s);
    }
    fillRequiredFields(model, session.site);
    const QJsonObject fields = createdFields(session, sheet);
    QCOMPARE(fields[u"summary"].toString(), landsIn == u"summary" ? typed : u"Titel"_s);
    const QString description = fields[u"description"].isObject()
        ? JsonReader(fields[u"description"]).decode<ADFDocument>().plainText()
        : QString();
    QCOMPARE(description, landsIn == u"description" ? typed : QString());
}

void TestCreateIssueDemo::anOpenPickerTakesTheKeys_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("searchField");
    QTest::newRow("assignee") << "Epic" << u"assigneeButton"_s << u"userSearch"_s;
    QTest::newRow("user field") << "Epic" << u"userButton"_s << u"userSearch"_s;
    QTest::newRow("parent") << "Story" << u"type:ParentChoiceButton"_s << u"parentFilter"_s;
}

// Keys typed at once into a picker just opened go into its search field, not into the summary
// typed before; after Escape closed it, the issue is created with the summary as typed.
void TestCreateIssueDemo::anOpenPickerTakesTheKeys()
{
    QFETCH(QString, typeName);
    QFETCH(QString, button);
    QFETCH(QString, searchField);
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1}});
    QVERIFY(session.waitForBoard());
    session.app().commands()->setShowCreateIssueSheet(true);
    QTRY_VERIFY(sheetWindow());
    QQuickWindow *sheet = sheetWindow();
    sheet->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    waitUntilLoaded(sheet);
    auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    for (const JiraIssueType &type : model->issueTypes()) {
        if (type.name == typeName)
            model->setSelectedIssueType(type);
    }
    QTRY_VERIFY_WITH_TIMEOUT(model->createMeta() && !model->isLoadingMeta(), 10000);
    fillRequiredFields(model, session.site);
    clickShown(sheet, shownItem(sheet, u"summaryField"_s));
    typeInto(sheet, u"Kept"_s);

    QQuickItem *opener = nullptr;
    QTRY_VERIFY((opener = shownItem(sheet, button)));
    clickShown(sheet, opener);
    typeInto(sheet, u"Off"_s);
    QQuickItem *field = shownItem(sheet, searchField);
    QVERIFY(field);
    QCOMPARE(field->property("text").toString(), u"Off"_s);
    QCOMPARE(model->summary(), u"Kept"_s);

    QTest::keyClick(sheet, Qt::Key_Escape);
    QTRY_COMPARE(openPopups(sheet), 0);
    QCOMPARE(createdFields(session, sheet)[u"summary"].toString(), u"Kept"_s);
}

// A video watched in the detail panel's viewer, then the sheet opened again and again with the
// type switched to Bug: the sheet once aborted while loading, on a heap the video's download
// had corrupted.
void TestCreateIssueDemo::theSheetLoadsAfterAVideoWasWatched()
{
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1}});
    QVERIFY(session.waitForBoard());
    session.board()->setSelectedIssueKey(QStringLiteral("ORB-31"));
    const QString video = QStringLiteral("signup-e2e-run.mp4");
    // The tile takes the press. The panel is made over several frames: a tile is pressed once
    // it is laid out, as drawn, not while it has no size yet.
    const auto videoTile = [&]() -> QQuickItem * {
        QQuickItem *name = findItem(session.window()->contentItem(), [&](QQuickItem *item) {
            return item->objectName() == u"attachmentName" && item->property("text").toString() == video
                && item->isVisible();
        });
        for (QQuickItem *item = name; item; item = item->parentItem()) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"AttachmentThumbnailView"))
                return item->size().isEmpty() ? nullptr : item;
        }
        return nullptr;
    };
    QQuickItem *tile = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((tile = videoTile()), 10000);
    QVERIFY(QQuickTest::qWaitForPolish(session.window()));
    QTest::mouseClick(session.window(), Qt::LeftButton, {},
                      tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindow(video), 10000);
    const QPointer<QQuickWindow> viewer = visibleWindow(video);
    QVERIFY(viewer);
    auto *download = viewer->findChild<VideoDownload *>();
    QVERIFY(download);
    QTRY_COMPARE_WITH_TIMEOUT(download->status(), VideoDownload::Status::Ready, 10000);
    viewer->close();
    QTRY_VERIFY(!viewer);

    AppCommands &commands = *session.app().commands();
    for (int opening = 0; opening < 3; ++opening) {
        commands.setShowCreateIssueSheet(true);
        QTRY_VERIFY(sheetWindow());
        waitUntilLoaded(sheetWindow());
        auto *model = sheetWindow()->property("viewModel").value<CreateIssueViewModel *>();
        QVERIFY(model);
        for (const JiraIssueType &type : model->issueTypes()) {
            if (type.name == QLatin1String("Bug"))
                model->setSelectedIssueType(type);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!model->isLoadingMeta(), 10000);
        QVERIFY(model->selectedIssueType());
        QCOMPARE(model->selectedIssueType()->name, QStringLiteral("Bug"));
        QVERIFY(model->createMeta());
        commands.setShowCreateIssueSheet(false);
        QTRY_VERIFY(!sheetWindow());
    }
}

// With no project chosen the toolbar button, the menu and Ctrl+N offer nothing to create in.
void TestCreateIssueDemo::newIssueNeedsAProject()
{
    DemoSession session({});
    QVERIFY(QTest::qWaitForWindowExposed(session.window()));
    QQuickItem *newIssue = nullptr;
    QTRY_VERIFY(
        (newIssue = findItemByName(session.window()->contentItem(), QStringLiteral("newIssueButton"))));
    QTRY_VERIFY(newIssue->isVisible());
    QVERIFY(!newIssue->isEnabled());
    QTest::mouseClick(session.window(), Qt::LeftButton, {},
                      newIssue->mapToScene(QPointF(newIssue->width() / 2, newIssue->height() / 2)).toPoint());
    QTest::keyClick(session.window(), Qt::Key_N, Qt::ControlModifier);
    // The click and the key are handled as they are sent: a sheet asked for is asked for by now.
    QVERIFY(!session.app().commands()->showCreateIssueSheet());
    QVERIFY(!sheetWindow());
}

void TestCreateIssueDemo::quittingWhileAnIssueIsCreatedAsks_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+Q in the sheet") << "shortcut";
    QTest::newRow("main window closed") << "close";
    QTest::newRow("File, Quit") << "menu";
    QTest::newRow("sheet closed, then Ctrl+Q") << "sheet";
}

// Jira answers the create with 429 and "Retry-After: 20": the sheet shows "Creating issue…" while
// the create waits. Every way of quitting asks first, and the question names the issue it would
// lose; staying lets the create go on.
void TestCreateIssueDemo::quittingWhileAnIssueIsCreatedAsks()
{
    QFETCH(QString, how);
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1}});
    QVERIFY(session.waitForBoard());
    QQuickWindow *main = session.window();
    const QString create = session.site.platformPattern(QStringLiteral("issue"));
    session.server.injectFault("POST", create, {.status = 429, .retryAfter = "20"}, 4);

    session.app().commands()->setShowCreateIssueSheet(true);
    QPointer<QQuickWindow> sheet;
    QTRY_VERIFY((sheet = sheetWindow()));
    sheet->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    waitUntilLoaded(sheet);
    auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    QVERIFY(model);
    chooseTask(model);
    QVERIFY(QQuickTest::qWaitForPolish(sheet));
    QQuickItem *summary = shownItem(sheet, QStringLiteral("summaryField"));
    QVERIFY(summary);
    clickShown(sheet, summary);
    for (const QChar c : QStringLiteral("Lost on quit"))
        QTest::keyClick(sheet, c.toLatin1());
    QQuickItem *createButton = shownItem(sheet, QStringLiteral("createButton"));
    QVERIFY(createButton);
    QTRY_VERIFY(createButton->isEnabled());
    clickShown(sheet, createButton);
    QTRY_COMPARE(session.server.receivedRequests("POST", create).size(), 1);
    QVERIFY(model->isSubmitting());
    auto *question = main->findChild<QQuickWindow *>(QStringLiteral("quitConfirmation"));
    QVERIFY(question);

    if (how == "shortcut") {
        // The focus stays where the press on Create left it.
        sheet->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QTest::keyClick(sheet, Qt::Key_Q, Qt::ControlModifier);
    } else if (how == "close") {
        // The window manager's close reaches the main window only while no modal window blocks
        // it (Qt drops it otherwise); it is then the window's own close.
        QCOMPARE(QGuiApplication::modalWindow(), nullptr);
        QVERIFY(!main->close());
    } else if (how == "menu") {
        QQuickItem *fileMenu = findItem(main->contentItem(), [](QQuickItem *candidate) {
            return candidate->property("text").toString() == QLatin1String("&File");
        });
        QVERIFY(fileMenu);
        QTest::mouseClick(main, Qt::LeftButton, {}, fileMenu->mapToScene(QPointF(10, 10)).toPoint());
        QQuickItem *quitItem = nullptr;
        QTRY_VERIFY((quitItem = shownText(main, QStringLiteral("Quit"))));
        QVERIFY(QQuickTest::qWaitForPolish(main));
        QTest::mouseClick(
            main, Qt::LeftButton, {},
            quitItem->mapToScene(QPointF(quitItem->width() / 2, quitItem->height() / 2)).toPoint());
    } else {
        // The sheet steps aside while the create goes on; quitting then asks all the same.
        sheet->close();
        QTRY_VERIFY(!sheetWindow());
        QVERIFY(model->isSubmitting());
        main->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
    }

    QTRY_VERIFY(question->isVisible());
    QVERIFY(main->isVisible());
    QQuickItem *message = findItemByName(question->contentItem(), QStringLiteral("quitConfirmationMessage"));
    QVERIFY(message);
    // Until Jira's refusal is in, the create was sent and not answered, and may have been made.
    QTRY_COMPARE(
        message->property("text").toString(),
        QStringLiteral(
            "The new issue \u201cLost on quit\u201d has not reached Jira yet. Quitting now loses it."));
    QQuickItem *stay = findItemByName(question->contentItem(), QStringLiteral("keepOpenButton"));
    QVERIFY(stay);
    QTest::mouseClick(question, Qt::LeftButton, {},
                      stay->mapToScene(QPointF(stay->width() / 2, stay->height() / 2)).toPoint());
    QTRY_VERIFY(!question->isVisible());
    QVERIFY(main->isVisible());
    QVERIFY(model->isSubmitting());
}

void TestCreateIssueDemo::aSheetClosedDuringTheCreateStepsAside_data()
{
    QTest::addColumn<int>("refusals"); // 429s with Retry-After: 1 before the create goes through
    QTest::addColumn<bool>("made");
    QTest::newRow("made after a wait") << 1 << true;
    QTest::newRow("refused to the end") << 4 << false;
}

// Closed while the create waits out a 429, the sheet goes and the create goes on: the new issue
// opens on the board once Jira made it; when Jira never takes it, the sheet comes back with the
// summary typed and the reason.
void TestCreateIssueDemo::aSheetClosedDuringTheCreateStepsAside()
{
    QFETCH(int, refusals);
    QFETCH(bool, made);
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1}});
    QVERIFY(session.waitForBoard());
    const QString create = session.site.platformPattern(QStringLiteral("issue"));
    session.server.injectFault("POST", create, {.status = 429, .retryAfter = "1"}, refusals);
    session.app().commands()->setShowCreateIssueSheet(true);
    QPointer<QQuickWindow> sheet;
    QTRY_VERIFY((sheet = sheetWindow()));
    sheet->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    waitUntilLoaded(sheet);
    const QPointer<CreateIssueViewModel> model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    QVERIFY(model);
    chooseTask(model);
    QVERIFY(QQuickTest::qWaitForPolish(sheet));
    QQuickItem *summary = shownItem(sheet, QStringLiteral("summaryField"));
    QVERIFY(summary);
    clickShown(sheet, summary);
    for (const QChar c : QStringLiteral("Made while away"))
        QTest::keyClick(sheet, c.toLatin1());
    QQuickItem *createButton = shownItem(sheet, QStringLiteral("createButton"));
    QVERIFY(createButton);
    QTRY_VERIFY(createButton->isEnabled());
    clickShown(sheet, createButton);
    QTRY_COMPARE(session.server.receivedRequests("POST", create).size(), 1);

    sheet->close();
    QTRY_VERIFY(!sheetWindow());
    // Gone at once: the create still waits.
    QVERIFY(model && model->isSubmitting());
    if (made) {
        QTRY_VERIFY_WITH_TIMEOUT(session.board()->selectedIssueKey().has_value(), 10000);
        const QString key = *session.board()->selectedIssueKey();
        QCOMPARE(session.site.issue(key)[QLatin1String("fields")][QLatin1String("summary")].toString(),
                 QStringLiteral("Made while away"));
        QTRY_VERIFY(!session.app().commands()->showCreateIssueSheet());
        QTRY_VERIFY_WITH_TIMEOUT(boardHolds(*session.board(), key), 10000);
        QVERIFY(!sheetWindow());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(sheetWindow(), 10000);
        QCOMPARE(sheetWindow(), sheet.data());
        QVERIFY(model->error()->startsWith("Failed to create issue: "));
        QCOMPARE(propertyOf(shownItem(sheet, QStringLiteral("summaryField")), "text").toString(),
                 QStringLiteral("Made while away"));
        QVERIFY(!session.board()->selectedIssueKey());
    }
    QCOMPARE(session.server.receivedRequests("POST", create).size(), made ? 2 : 4);
}

void TestCreateIssueDemo::keysTypedBeforeTheDescriptionPageIsReadyAreSent_data()
{
    // What follows Create: Ctrl+Q while Jira takes its time, or the sheet's close while Jira
    // refuses; "ready": the page took the keys itself and has not told them yet.
    QTest::addColumn<QString>("then");
    QTest::newRow("quit") << u"quit"_s;
    QTest::newRow("closed, refused") << u"close"_s;
    QTest::newRow("ready page, Create at once") << u"ready"_s;
}

// Keys typed into the description before its page is ready are the description: Create waits for
// the page and sends what it makes of them, quitting meanwhile asks for the new issue, and a sheet
// that comes back after a refusal shows them and sends them once more, once.
void TestCreateIssueDemo::keysTypedBeforeTheDescriptionPageIsReadyAreSent()
{
    QFETCH(QString, then);
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1}});
    QVERIFY(session.waitForBoard());
    QPointer<QQuickWindow> sheet = sheetOpenedWithCtrlN(session);
    QVERIFY(sheet);
    const bool ready = then == u"ready";
    QQuickItem *editor = findItemByName(sheet->contentItem(), u"descriptionEditor"_s);
    QPointer<LateEditorPage> late = ready ? nullptr : new LateEditorPage(editor);
    QVERIFY2(ready || late->isHolding(), "the page was ready before it could be made late");
    waitUntilLoaded(sheet);
    auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    QVERIFY(model);
    chooseTask(model);
    QVERIFY(QQuickTest::qWaitForPolish(sheet));
    clickShown(sheet, shownItem(sheet, u"summaryField"_s));
    typeInto(sheet, u"Titel"_s);
    clickShown(sheet, shownItem(sheet, u"descriptionEditor"_s));
    auto *coordinator = editor->findChild<TipTapCoordinator *>();
    const auto shown = [coordinator] {
        const EditorPage::Result result = QCoro::waitFor(
            coordinator->page()->evaluate(u"document.querySelector('.ProseMirror').innerText"_s));
        return result.ok ? result.value.toString().trimmed() : QString();
    };
    if (ready) {
        QTRY_VERIFY_WITH_TIMEOUT(
            editor->property("pageUsable").toBool()
                && !propertyOf(shownItem(sheet, u"editorKeyHolder"_s), "handingOver").toBool()
                && editor->findChild<QQuickItem *>(u"editorWebView"_s)->hasActiveFocus(),
            30000);
        late = new LateEditorPage(editor);
    }
    const QString typed = u"Entwurf zwei"_s;
    typeInto(sheet, typed);
    if (ready)
        QTRY_COMPARE_WITH_TIMEOUT(shown(), typed, 30000);
    else
        QTRY_COMPARE(propertyOf(shownItem(sheet, u"heldKeys"_s), "text"), QVariant(typed));

    const QString create = session.site.platformPattern(u"issue"_s);
    const auto sentDescription = [&](qsizetype request) {
        const QJsonValue description =
            session.server.receivedRequests("POST", create).value(request).json()[u"fields"][u"description"];
        return description.isObject() ? JsonReader(description).decode<ADFDocument>().plainText() : QString();
    };
    if (ready) {
        clickShown(sheet, shownItem(sheet, u"createButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(session.server.receivedRequests("POST", create).size(), 1, 10000);
        QCOMPARE(sentDescription(0), typed);
        return;
    }
    // Create waits for the page and sends what it makes of the keys: nothing goes before it is there.
    const auto createOnceThePageIsThere = [&] {
        clickShown(sheet, shownItem(sheet, u"createButton"_s));
        QVERIFY(model->isSubmitting());
        QCOMPARE(session.server.receivedRequests("POST", create).size(), 0);
        late->release();
        QTRY_COMPARE_WITH_TIMEOUT(session.server.receivedRequests("POST", create).size(), 1,
                                  testBound(30000));
    };
    if (then == u"quit") {
        session.server.injectFault("POST", create, {.delay = std::chrono::milliseconds(5000)});
        createOnceThePageIsThere();
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(sheet, Qt::Key_Q, Qt::ControlModifier);
        auto *question = session.window()->findChild<QQuickWindow *>(u"quitConfirmation"_s);
        QVERIFY(question);
        QTRY_VERIFY(question->isVisible());
        QCOMPARE(propertyOf(findItemByName(question->contentItem(), u"quitConfirmationMessage"_s), "text"),
                 QVariant(u"The new issue “Titel” may have reached Jira, but Jira has not confirmed it. "
                          "Quitting now may lose it."_s));
        QCOMPARE(sentDescription(0), typed);
        QQuickItem *stay = findItemByName(question->contentItem(), u"keepOpenButton"_s);
        QVERIFY(stay);
        QTest::mouseClick(question, Qt::LeftButton, {},
                          stay->mapToScene(QPointF(stay->width() / 2, stay->height() / 2)).toPoint());
        QTRY_VERIFY(!question->isVisible());
        return;
    }
    session.server.injectFault("POST", create, {.status = 400, .delay = std::chrono::milliseconds(2000)});
    createOnceThePageIsThere();
    if (QTest::currentTestFailed())
        return;
    sheet->close();
    QTRY_VERIFY(!sheet->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), testBound(10000));
    QCOMPARE(sentDescription(0), typed);
    // The sheet comes back with the page showing what was typed, once.
    QTRY_COMPARE_WITH_TIMEOUT(shown(), typed, testBound(30000));
    clickShown(sheet, shownItem(sheet, u"createButton"_s));
    QTRY_COMPARE_WITH_TIMEOUT(session.server.receivedRequests("POST", create).size(), 2, 10000);
    QCOMPARE(sentDescription(1), typed);
}

int main(int argc, char *argv[])
{
    // The sheet's description editor is a web view: its engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestCreateIssueDemo test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_createissuedemo.moc"
