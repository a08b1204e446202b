// The whole application against the fake Jira Cloud: the toolbar opens the sheet, an issue of
// each type of the sample project is created through it and shows on the board, opened.
#include "AppCommands.h"
#include "BoardViewModel.h"
#include "CreateIssueViewModel.h"
#include "DemoSession.h"
#include "PendingAttachmentListModel.h"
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

QQuickWindow *visibleWindow(const QString &title)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->title() == title)
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

QQuickWindow *sheetWindow()
{
    return visibleWindow(QStringLiteral("Create Issue"));
}

// Waits until the sheet's form has loaded and is laid out.
void waitUntilLoaded(QQuickWindow *sheet)
{
    const QPointer<QQuickWindow> window(sheet);
    const auto loaded = [window] {
        if (!window)
            return false;
        auto *model = window->property("viewModel").value<CreateIssueViewModel *>();
        return model && model->createMeta() && !model->isLoadingMeta();
    };
    QTRY_VERIFY_WITH_TIMEOUT(loaded(), 10000);
    QVERIFY(window && QTest::qWaitForWindowExposed(window));
    QVERIFY(QQuickTest::qWaitForPolish(window));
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

// The visible, laid-out item with this name, or of this QML type when the name starts with
// "type:". An item made but not yet laid out has no size, and a press at its corner misses it.
QQuickItem *shownItem(QQuickWindow *window, const QString &name)
{
    return findItem(window->contentItem(), [&](QQuickItem *item) {
        const bool named = name.startsWith(u"type:")
            ? QString::fromLatin1(item->metaObject()->className()).startsWith(name.mid(5))
            : item->objectName() == name;
        return named && item->isVisible() && !item->size().isEmpty();
    });
}

// Scrolls the form until the item is on screen, then clicks it.
void clickShown(QQuickWindow *window, QQuickItem *item)
{
    for (QQuickItem *scroller = item->parentItem(); scroller; scroller = scroller->parentItem()) {
        if (scroller->inherits("QQuickFlickable")) {
            const qreal top =
                item->mapToItem(scroller->property("contentItem").value<QQuickItem *>(), QPointF()).y();
            scroller->setProperty("contentY", qMax(0.0, top - 100));
            break;
        }
    }
    QVERIFY(QQuickTest::qWaitForPolish(window));
    QTest::mouseClick(window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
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
    void theSheetLoadsAfterAVideoWasWatched();
    void newIssueNeedsAProject();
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
    if (model->isRequired(QStringLiteral("customfield_10011")))
        model->setTextValue(QStringLiteral("Checkout"), QStringLiteral("customfield_10011"));
    if (model->isRequired(QStringLiteral("parent")))
        model->setSelectedParent(JsonReader(session.site.issue(QStringLiteral("ORB-1"))).decode<JiraIssue>());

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
    for (const JiraIssueType &type : model->issueTypes()) {
        if (type.name == QLatin1String("Task"))
            model->setSelectedIssueType(type);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!model->isLoadingMeta(), 10000);
    model->pendingAttachmentList()->append(
        PendingAttachmentListModel::fromData(QStringLiteral("notes.txt"), QByteArrayLiteral("hello")));

    // The user types the summary, clicks once into the description and types on at once: the
    // keys go where the click put them.
    const auto clickInto = [sheet](QQuickItem *item) {
        QTest::mouseClick(sheet, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    const auto type = [sheet](const QString &text) {
        for (const QChar character : text) {
            const auto key = Qt::Key(character.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, sheet, key, QString(character), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, sheet, key, QString(character), Qt::NoModifier);
        }
    };
    QQuickItem *summary = findItemByName(sheet->contentItem(), QStringLiteral("summaryField"));
    QQuickItem *descriptionEditor = findItemByName(sheet->contentItem(), QStringLiteral("descriptionEditor"));
    QVERIFY(summary && descriptionEditor);
    clickInto(summary);
    type(QStringLiteral("With notes"));
    clickInto(descriptionEditor);
    type(QStringLiteral("Steps: Straße öffnen"));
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

int main(int argc, char *argv[])
{
    // The sheet's description editor is a web view: its engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestCreateIssueDemo test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_createissuedemo.moc"
