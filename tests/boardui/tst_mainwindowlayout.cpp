#include "ADFDocument.h"
#include "AppSettings.h"
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "EditorPage.h"
#include "HeldAnswers.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "MainViewModel.h"
#include "TipTapCoordinator.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

// The main window as a user sees it at the sizes it allows: what stays reachable, what the
// keyboard and the mouse do, and what the window says after the session ends.
class TestMainWindowLayout : public QObject
{
    Q_OBJECT

private:
    static QVariantMap chosenBoard()
    {
        return {{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                {QStringLiteral("selectedBoardId"), 1}};
    }

    static QQuickItem *item(const DemoSession &session, const QString &name)
    {
        return findItemByName(session.window()->contentItem(), name);
    }

    static MainViewModel *mainViewModel(const DemoSession &session)
    {
        return qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
    }

    // The item's rectangle in the window.
    static QRectF sceneRect(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // Shown and wholly inside the window's content.
    static bool isReachable(const DemoSession &session, QQuickItem *item)
    {
        if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
            return false;
        const QRectF window(QPointF(), session.window()->contentItem()->size());
        return window.contains(sceneRect(item));
    }

    static void resize(const DemoSession &session, int width, int height)
    {
        session.window()->resize(width, height);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QTRY_COMPARE(session.window()->width(), width);
    }

    static void click(const DemoSession &session, QQuickItem *target, Qt::MouseButton button = Qt::LeftButton)
    {
        QVERIFY(target);
        QTest::mouseClick(session.window(), button, {},
                          target->mapToScene(QPointF(target->width() / 2, 8)).toPoint());
    }

    // The column lists build their cards after the columns arrive: the card once it is built.
    static QQuickItem *builtCard(const DemoSession &session, const QString &key)
    {
        QQuickItem *card = nullptr;
        return QTest::qWaitFor(
                   [&] { return (card = item(session, QStringLiteral("card:") + key)) != nullptr; })
            ? card
            : nullptr;
    }

    // Waits until the board has built its columns with the cards in sight, and the window has
    // laid everything out.
    static void waitUntilSettled(const DemoSession &session)
    {
        QTRY_VERIFY(boardColumnsBuilt(session.window()->contentItem()));
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
    }

    static void selectCard(const DemoSession &session, const QString &key)
    {
        QQuickItem *card = builtCard(session, key);
        QVERIFY(card);
        QTRY_VERIFY(card->isVisible() && card->height() > 0);
        waitUntilSettled(session);
        click(session, card);
        QTRY_COMPARE(session.board()->property("selectedIssueKey").toString(), key);
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void hiddenSidebarLeavesItsShowButtonReachable_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("minimum window") << 900;
        QTest::newRow("default window") << 1200;
        QTest::newRow("wide window") << 2000;
    }

    void hiddenSidebarLeavesItsShowButtonReachable()
    {
        QFETCH(int, width);
        DemoSession session(chosenBoard());
        resize(session, width, 700);
        QVERIFY(session.waitForBoard());
        QQuickItem *firstToolbarItem = item(session, QStringLiteral("groupingButton"));
        QVERIFY(firstToolbarItem);
        waitUntilSettled(session);
        const double toolbarStart = sceneRect(firstToolbarItem).left();

        click(session, item(session, QStringLiteral("hideSidebar")));
        QTRY_VERIFY(!session.app().appState()->settings()->sidebarVisible());
        QQuickItem *showButton = item(session, QStringLiteral("showSidebar"));
        QTRY_VERIFY(isReachable(session, showButton));
        QTRY_VERIFY(sceneRect(firstToolbarItem).left() >= sceneRect(showButton).right());

        click(session, showButton);
        QTRY_VERIFY(session.app().appState()->settings()->sidebarVisible());
        QTRY_VERIFY(!showButton->isVisible());
        QTRY_COMPARE(sceneRect(firstToolbarItem).left(), toolbarStart);
    }

    void viewMenuTogglesTheSidebarAndShowsShortcuts()
    {
        DemoSession session(chosenBoard());
        resize(session, 1200, 800);
        QVERIFY(session.waitForBoard());
        AppSettings *settings = session.app().appState()->settings();

        QTest::keyClick(session.window(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(!settings->sidebarVisible());
        QTRY_VERIFY(isReachable(session, item(session, QStringLiteral("showSidebar"))));
        QTest::keyClick(session.window(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(settings->sidebarVisible());

        // The menu lists each command with its keys.
        QQuickItem *viewMenu = findItem(session.window()->contentItem(), [](QQuickItem *candidate) {
            return candidate->property("text").toString() == QLatin1String("&View");
        });
        QVERIFY(viewMenu);
        QTest::mouseClick(session.window(), Qt::LeftButton, {},
                          viewMenu->mapToScene(QPointF(10, 10)).toPoint());
        QStringList shortcuts;
        QTRY_VERIFY([&] {
            shortcuts.clear();
            findItem(session.window()->contentItem(), [&](QQuickItem *candidate) {
                if (candidate->objectName() == QLatin1String("shortcut") && candidate->isVisible())
                    shortcuts.append(candidate->property("text").toString());
                return false;
            });
            return shortcuts.contains(QStringLiteral("Ctrl+R"));
        }());
        QVERIFY2(shortcuts.contains(QStringLiteral("Ctrl+Alt+S")), qPrintable(shortcuts.join(u',')));
    }

    void detailPanelStaysInsideTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("minimum window") << 900 << 600;
        QTest::newRow("default window") << 1200 << 800;
    }

    void detailPanelStaysInsideTheWindow()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        DemoSession session(chosenBoard());
        resize(session, width, height);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-6"));

        QTRY_VERIFY(isReachable(session, item(session, QStringLiteral("closeDetail"))));
        QTRY_VERIFY(isReachable(session, item(session, QStringLiteral("issueKey"))));
    }

    // The sidebar hidden when the app last quit: a card still opens its detail panel.
    void detailPanelOpensAfterAStartWithTheSidebarHidden()
    {
        QVariantMap preferences = chosenBoard();
        preferences.insert(QStringLiteral("ui.sidebarVisible"), false);
        DemoSession session(preferences);
        QVERIFY(session.waitForBoard());
        QCOMPARE(propertyOf(item(session, QStringLiteral("sidebarColumn")), "visible"), QVariant(false));
        selectCard(session, QStringLiteral("ORB-6"));
        QTRY_VERIFY(isReachable(session, item(session, QStringLiteral("closeDetail"))));
        QTRY_VERIFY(isReachable(session, item(session, QStringLiteral("issueKey"))));
    }

    // Typing a search neither grows the toolbar nor moves the board.
    void searchTextKeepsTheToolbarStill()
    {
        DemoSession session(chosenBoard());
        resize(session, 1200, 800);
        QVERIFY(session.waitForBoard());
        QQuickItem *search = item(session, QStringLiteral("searchField"));
        QQuickItem *board = item(session, QStringLiteral("boardState"));
        QVERIFY(search && board);
        waitUntilSettled(session);
        const QRectF boardBefore = sceneRect(board);
        emit session.app().commands()->focusSearch();
        QTRY_VERIFY(search->hasActiveFocus());
        QTest::keyClick(session.window(), 'r');
        QTRY_VERIFY(item(session, QStringLiteral("clearSearchButton")));
        waitUntilSettled(session);
        QCOMPARE(sceneRect(board), boardBefore);
    }

    // At the smallest window, with the sidebar shown, every toolbar button is whole.
    void toolbarFitsTheMinimumWindow()
    {
        DemoSession session(chosenBoard());
        resize(session, 900, 630);
        QVERIFY(session.waitForBoard());
        QVERIFY(propertyOf(item(session, QStringLiteral("sidebarColumn")), "visible").toBool());
        waitUntilSettled(session);
        QQuickItem *column = item(session, QStringLiteral("detailColumn"));
        QVERIFY(column);
        const QRectF detail = sceneRect(column);
        for (const char *name :
             {"groupingButton", "searchField", "refreshButton", "newIssueButton", "settingsButton"}) {
            QQuickItem *button = item(session, QLatin1String(name));
            QVERIFY2(isReachable(session, button), name);
            QVERIFY2(detail.contains(sceneRect(button)), name);
        }
    }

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

    // The visible item of this name in the window; "row/name" looks inside the row.
    static QQuickItem *shown(const DemoSession &session, const QString &path)
    {
        QQuickItem *found = session.window()->contentItem();
        for (const QString &name : path.split(u'/')) {
            found = findItem(
                found, [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
            if (!found)
                break;
        }
        return found;
    }

    static IssueDetailViewModel *detailViewModel(const DemoSession &session)
    {
        return mainViewModel(session)->issueDetailViewModel();
    }

    // Clicks the named item in its middle, once it is shown in the window.
    static void clickShown(const DemoSession &session, const QString &name, bool twice = false)
    {
        QQuickItem *target = nullptr;
        QTRY_VERIFY2_WITH_TIMEOUT((target = shown(session, name)) && isReachable(session, target),
                                  qPrintable(name), 10000);
        const QPoint centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        if (twice)
            QTest::mouseDClick(session.window(), Qt::LeftButton, {}, centre);
        else
            QTest::mouseClick(session.window(), Qt::LeftButton, {}, centre);
    }

    // Clicks the named items in turn; a name twice in a row is a double click.
    static void clickInTurn(const DemoSession &session, const QStringList &names)
    {
        QString previous;
        for (const QString &name : names) {
            clickShown(session, name, name == previous);
            previous = name;
        }
    }

    // The text's keys; "\n" is Return, "\b" Backspace.
    static void type(const DemoSession &session, const QString &text)
    {
        for (const QChar character : text) {
            if (character == u'\n')
                QTest::keyClick(session.window(), Qt::Key_Return);
            else if (character == u'\b')
                QTest::keyClick(session.window(), Qt::Key_Backspace);
            else
                QTest::keyClick(session.window(), character.toLatin1());
        }
    }

    // What the page of the named editor runs `script` to; invalid while there is no such page.
    static QVariant inEditorPage(const DemoSession &session, const QString &editorName, const QString &script)
    {
        QQuickItem *editor = shown(session, editorName);
        auto *coordinator = editor ? editor->findChild<TipTapCoordinator *>() : nullptr;
        if (!coordinator || !coordinator->isReady() || !coordinator->navigationComplete())
            return {};
        const EditorPage::Result result = QCoro::waitFor(coordinator->page()->evaluate(script));
        return result.ok ? result.value : QVariant();
    }

    // The text the named editor's page draws.
    static QString editorText(const DemoSession &session, const QString &editorName)
    {
        return inEditorPage(session, editorName,
                            QStringLiteral("document.querySelector('.ProseMirror').innerText"))
            .toString()
            .trimmed();
    }

    // Once the named editor's page shows its document, a click in its box below the text, which
    // puts the caret at the end.
    static void clickBelowTheText(const DemoSession &session, const QString &editorName)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!editorText(session, editorName).isEmpty(), 30000);
        QQuickItem *box = shown(session, editorName);
        QTest::mouseClick(session.window(), Qt::LeftButton, {},
                          box->mapToScene(QPointF(box->width() / 2, box->height() - 6)).toPoint());
    }

    // The comments posted to `key`, by the text of their bodies.
    static QStringList postedComments(const DemoSession &session, const QString &key)
    {
        QStringList texts;
        for (const auto &request : session.server.receivedRequests(
                 "POST", session.site.platformPattern(QStringLiteral("issue/%1/comment").arg(key))))
            texts.append(
                ADFDocument::fromJson(JsonReader(request.json().toObject().value(QLatin1String("body"))))
                    .plainText());
        return texts;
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

    void keptCommentDraftIsShownAndSent_data()
    {
        QTest::addColumn<bool>("closedWithEscape");
        // Shown after the panel closed, before ORB-8 again.
        QTest::addColumn<QStringList>("between");
        QTest::newRow("Escape, ORB-8 again") << true << QStringList();
        QTest::newRow("close button, ORB-5, ORB-8") << false << QStringList {QStringLiteral("ORB-5")};
    }

    // A draft kept while the panel was closed is in the box when the issue opens again, and
    // "Add Comment" posts what the box shows; an issue without a draft shows its empty box with
    // "Add Comment" off.
    void keptCommentDraftIsShownAndSent()
    {
        QFETCH(bool, closedWithEscape);
        QFETCH(QStringList, between);
        DemoSession session(chosenBoard());
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-8"));
        clickShown(session, QStringLiteral("commentPlaceholder"));
        type(session, QStringLiteral("Entwurf zwei"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, QStringLiteral("commentEditorView")) == "Entwurf zwei",
                                 30000);

        if (closedWithEscape)
            QTest::keyClick(session.window(), Qt::Key_Escape);
        else
            clickShown(session, QStringLiteral("closeDetail"));
        QTRY_VERIFY(!session.board()->selectedIssueKey());
        // The closed panel goes once its editor's page has been read one last time.
        QTRY_VERIFY(!findItemByName(session.window()->contentItem(), QStringLiteral("issueDetail")));

        for (const QString &key : std::as_const(between)) {
            selectCard(session, key);
            QTRY_VERIFY(shown(session, QStringLiteral("commentPlaceholder")));
            QCOMPARE(propertyOf(shown(session, QStringLiteral("addComment")), "enabled"), QVariant(false));
        }
        selectCard(session, QStringLiteral("ORB-8"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, QStringLiteral("commentEditorView")) == "Entwurf zwei",
                                 30000);
        QVERIFY(!shown(session, QStringLiteral("commentPlaceholder")));
        QVERIFY(isReachable(session, shown(session, QStringLiteral("commentEditorView"))));

        clickShown(session, QStringLiteral("addComment"));
        QTRY_COMPARE(postedComments(session, QStringLiteral("ORB-8")),
                     QStringList {QStringLiteral("Entwurf zwei")});
        for (const QString &key : std::as_const(between))
            QCOMPARE(postedComments(session, key), QStringList());
    }

    // The description edited when the panel was closed by its button is edited still when the
    // issue opens again: the editor shows the draft, Save saves it.
    void keptDescriptionEditIsShownAndSaved()
    {
        DemoSession session(chosenBoard());
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-6"));
        clickShown(session, QStringLiteral("editDescription"));
        const QString editor = QStringLiteral("descriptionEditorView");
        clickBelowTheText(session, editor);
        type(session, QStringLiteral(" neu"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).endsWith(" neu"), 30000);

        clickShown(session, QStringLiteral("closeDetail"));
        QTRY_VERIFY(!session.board()->selectedIssueKey());
        selectCard(session, QStringLiteral("ORB-6"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).endsWith(" neu"), 30000);
        QVERIFY(isReachable(session, shown(session, editor)));

        clickShown(session, QStringLiteral("saveDescription"));
        const QString update = session.site.platformPattern(QStringLiteral("issue/ORB-6"));
        QTRY_COMPARE_WITH_TIMEOUT(session.server.receivedRequests("PUT", update).size(), 1, 10000);
        const QJsonValue description = session.server.receivedRequests("PUT", update)
                                           .first()
                                           .json()[QLatin1String("fields")][QLatin1String("description")];
        QVERIFY(ADFDocument::fromJson(JsonReader(description)).plainText().endsWith(QLatin1String(" neu")));
    }

    void typedKeysAreKept_data()
    {
        QTest::addColumn<QString>("editor");
        // What the user does next, at once: "Escape", "close", "ORB-4" (another issue, and back),
        // "Ctrl+Enter, quit", "Add Comment", "Add Comment, ORB-4" (and another issue) or "Save".
        QTest::addColumn<QString>("then");
        // The page took the keys itself but has not told them yet; else it is not ready at all.
        QTest::addColumn<bool>("pageReady");
        const QString comment = QStringLiteral("commentEditorView");
        const QString description = QStringLiteral("descriptionEditorView");
        QTest::newRow("comment, Escape") << comment << QStringLiteral("Escape") << false;
        QTest::newRow("comment, another issue") << comment << QStringLiteral("ORB-4") << false;
        QTest::newRow("comment, Ctrl+Enter, quit") << comment << QStringLiteral("Ctrl+Enter, quit") << false;
        QTest::newRow("comment, Add Comment") << comment << QStringLiteral("Add Comment") << false;
        QTest::newRow("description, close button") << description << QStringLiteral("close") << false;
        QTest::newRow("description, another issue") << description << QStringLiteral("ORB-4") << false;
        QTest::newRow("description, Ctrl+Enter, quit")
            << description << QStringLiteral("Ctrl+Enter, quit") << false;
        QTest::newRow("ready comment, Escape") << comment << QStringLiteral("Escape") << true;
        QTest::newRow("ready comment, close button") << comment << QStringLiteral("close") << true;
        QTest::newRow("ready comment, another issue") << comment << QStringLiteral("ORB-4") << true;
        QTest::newRow("ready description, close button") << description << QStringLiteral("close") << true;
        QTest::newRow("ready description, another issue") << description << QStringLiteral("ORB-4") << true;
        QTest::newRow("ready comment, Add Comment") << comment << QStringLiteral("Add Comment") << true;
        QTest::newRow("ready comment, Add Comment, another issue")
            << comment << QStringLiteral("Add Comment, ORB-4") << true;
        QTest::newRow("ready description, Save") << description << QStringLiteral("Save") << true;
    }

    // Keys typed into an editor are what the box holds, whether its page is not ready yet or
    // took them and has not told them yet: the panel closed, another issue shown or the text
    // sent at once, they are kept with the issue they were typed for, shown again and sent once,
    // never given to another issue; a send on its way makes quitting ask.
    void typedKeysAreKept()
    {
        QFETCH(QString, editor);
        QFETCH(QString, then);
        QFETCH(bool, pageReady);
        const bool comment = editor == u"commentEditorView";
        const QString typed = QStringLiteral("Entwurf zwei");
        const QString key = QStringLiteral("ORB-8");
        DemoSession session(chosenBoard());
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        QVERIFY(QTest::qWaitForWindowActive(session.window()));
        selectCard(session, key);
        // The issue as shown once it and its comments are there: the box stays where it is.
        IssueDetailViewModel *detail = detailViewModel(session);
        QTRY_VERIFY_WITH_TIMEOUT(!detail->isLoadingIssue() && !detail->isLoadingComments(), 10000);
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        clickShown(session,
                   comment ? QStringLiteral("commentPlaceholder") : QStringLiteral("editDescription"));
        if (pageReady) {
            // The caret is in the page, at the end of its document.
            QQuickItem *box = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (box = shown(session, editor)) && box->property("pageUsable").toBool()
                    && !propertyOf(shown(session, QStringLiteral("editorKeyHolder")), "handingOver").toBool()
                    && box->findChild<QQuickItem *>(QStringLiteral("editorWebView"))->hasActiveFocus(),
                30000);
        }
        // "Add Comment" takes a draft the page told: its first word, before the page is late.
        const qsizetype told = pageReady && then.startsWith(u"Add Comment") ? typed.indexOf(u' ') : 0;
        type(session, typed.left(told));
        if (told > 0)
            QTRY_VERIFY_WITH_TIMEOUT(
                propertyOf(shown(session, QStringLiteral("addComment")), "enabled").toBool(), 30000);
        QPointer<LateEditorPage> late = new LateEditorPage(shown(session, editor));
        QVERIFY2(pageReady || late->isHolding(), "the page was ready before it could be made late");
        type(session, typed.mid(told));
        if (pageReady)
            QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).endsWith(typed), 30000);
        else // The box shows its document with the keys after it.
            QTRY_VERIFY(
                propertyOf(shown(session, QStringLiteral("heldKeys")), "text").toString().endsWith(typed));

        const QString update = session.site.platformPattern(QStringLiteral("issue/") + key);
        const auto sent = [&]() -> QStringList {
            if (comment)
                return postedComments(session, key);
            QStringList texts;
            for (const auto &request : session.server.receivedRequests("PUT", update))
                texts.append(
                    ADFDocument::fromJson(
                        JsonReader(request.json()[QLatin1String("fields")][QLatin1String("description")]))
                        .plainText());
            return texts;
        };
        if (then == u"Ctrl+Enter, quit") {
            session.server.injectFault(
                comment ? "POST" : "PUT",
                comment ? session.site.platformPattern(QStringLiteral("issue/%1/comment").arg(key)) : update,
                {.delay = std::chrono::milliseconds(5000)});
            QTest::keyClick(session.window(), Qt::Key_Return, Qt::ControlModifier);
            QTRY_COMPARE_WITH_TIMEOUT(sent().size(), 1, 10000);
            // The box shows what is on its way while the page is not there.
            QVERIFY(
                propertyOf(shown(session, QStringLiteral("heldKeys")), "text").toString().endsWith(typed));
            QTest::keyClick(session.window(), Qt::Key_Q, Qt::ControlModifier);
            auto *question = session.window()->findChild<QQuickWindow *>(QStringLiteral("quitConfirmation"));
            QVERIFY(question);
            QTRY_VERIFY(question->isVisible());
            const QString message =
                propertyOf(findItemByName(question->contentItem(), QStringLiteral("quitConfirmationMessage")),
                           "text")
                    .toString();
            QVERIFY2(message.startsWith(comment ? QStringLiteral("The comment on ORB-8 ")
                                                : QStringLiteral("The edit of ORB-8 ")),
                     qPrintable(message));
            QQuickItem *stay = findItemByName(question->contentItem(), QStringLiteral("keepOpenButton"));
            QVERIFY(stay);
            QTest::mouseClick(question, Qt::LeftButton, {},
                              stay->mapToScene(QPointF(stay->width() / 2, stay->height() / 2)).toPoint());
            QTRY_VERIFY(!question->isVisible());
        } else if (then.startsWith(u"Add Comment") || then == u"Save") {
            clickShown(session, comment ? QStringLiteral("addComment") : QStringLiteral("saveDescription"));
            if (then.endsWith(u"ORB-4"))
                selectCard(session, QStringLiteral("ORB-4"));
            QTRY_COMPARE_WITH_TIMEOUT(sent().size(), 1, 10000);
            QCOMPARE(postedComments(session, QStringLiteral("ORB-4")), QStringList());
        } else {
            if (then == u"Escape")
                QTest::keyClick(session.window(), Qt::Key_Escape);
            else if (then == u"close")
                clickShown(session, QStringLiteral("closeDetail"));
            else
                selectCard(session, then);
            if (then == u"ORB-4") {
                // The box of the issue now shown holds nothing of it, also once its page is there.
                if (late)
                    late->release();
                if (comment) {
                    QQuickItem *box = nullptr;
                    QTRY_VERIFY_WITH_TIMEOUT(
                        (box = shown(session, editor)) && box->property("pageUsable").toBool()
                            && !propertyOf(shown(session, QStringLiteral("editorKeyHolder")), "handingOver")
                                    .toBool(),
                        30000);
                    QCOMPARE(editorText(session, editor), QString());
                }
                QTRY_COMPARE(propertyOf(shown(session, QStringLiteral("addComment")), "enabled"),
                             QVariant(false));
            } else {
                QTRY_VERIFY(!session.board()->selectedIssueKey());
            }
            selectCard(session, key);
            QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).endsWith(typed), 30000);
            QCOMPARE(editorText(session, editor).count(typed), 1);
            clickShown(session, comment ? QStringLiteral("addComment") : QStringLiteral("saveDescription"));
            QTRY_COMPARE_WITH_TIMEOUT(sent().size(), 1, 10000);
            QCOMPARE(postedComments(session, QStringLiteral("ORB-4")), QStringList());
        }
        QVERIFY2(sent().constFirst().endsWith(typed) && sent().constFirst().count(typed) == 1,
                 qPrintable(sent().constFirst()));
        if (comment)
            QCOMPARE(sent(), QStringList {typed});
    }

    void editorOpenedTakesTheKeysAtOnce_data()
    {
        QTest::addColumn<QString>("key");
        // Clicked in this order (a name twice: a double click), then the keys are typed at once.
        QTest::addColumn<QStringList>("clicks");
        // Shown before the keys are typed: what the editor offers once its answer came.
        QTest::addColumn<QString>("waitFor");
        QTest::addColumn<QString>("typed");
        // The item that shows the keys' outcome, its property ("page text": what the editor page
        // draws), and what that shows.
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QRegularExpression>("expected");
        const QString summary = QStringLiteral("summaryRow/readContent");
        const QString storyPoints = QStringLiteral("storyPointsRow/readContent");
        const QString labels = QStringLiteral("labelsRow/readContent");
        const QString fixVersions = QStringLiteral("fixVersionsRow/readContent");
        const QString dueDate = QStringLiteral("dueDateRow/readContent");
        const QString heading = QStringLiteral("descriptionHeading");
        // The longest label Jira takes.
        const QString longLabel = QString(255, u'q');
        QTest::newRow("summary") << "ORB-8" << QStringList {summary, summary} << QString() << " neu"
                                 << "summaryField" << QByteArray("text")
                                 << QRegularExpression(" online neu$");
        QTest::newRow("story points, saved with Return")
            << "ORB-8" << QStringList {storyPoints, storyPoints} << QString() << "\b7\n"
            << "storyPointsValue" << QByteArray("text") << QRegularExpression("^7$");
        QTest::newRow("labels, added with Return")
            << "ORB-8" << QStringList {labels, labels} << QString() << "neu\n"
            << "labelsRow/draftLabel_neu" << QByteArray("text") << QRegularExpression("^neu$");
        QTest::newRow("labels, the longest, the comment box used before")
            << "ORB-8" << QStringList {QStringLiteral("commentPlaceholder"), labels, labels} << QString()
            << longLabel + u'\n' << "labelsRow/draftLabel_" + longLabel << QByteArray("text")
            << QRegularExpression(QStringLiteral("^q{255}$"));
        // The versions are loaded as the editor opens; the first one offered, ticked on the
        // issue, is unticked with the space bar.
        QTest::newRow("fix versions, once loaded")
            << "ORB-8" << QStringList {fixVersions, fixVersions} << "fixVersionsRow/version_10012"
            << " "
            << "fixVersionsRow/version_10012" << QByteArray("checked") << QRegularExpression("^false$");
        QTest::newRow("due date, the calendar opened with the space bar")
            << "ORB-8" << QStringList {dueDate, dueDate} << QString() << " "
            << "monthGrid" << QByteArray("visible") << QRegularExpression("^true$");
        QTest::newRow("due date cleared, set again with the space bar")
            << "ORB-8" << QStringList {dueDate, dueDate, QStringLiteral("dueDateRow/clearDate")} << QString()
            << " "
            << "dueDateRow/datePicker" << QByteArray("visible") << QRegularExpression("^true$");
        QTest::newRow("no due date, set with the space bar")
            << "ORB-6" << QStringList {dueDate, dueDate} << QString() << " "
            << "dueDateRow/datePicker" << QByteArray("visible") << QRegularExpression("^true$");
        QTest::newRow("assignee picker's search")
            << "ORB-8" << QStringList {QStringLiteral("assigneeButton")} << QString() << "Tom"
            << "assigneePicker/searchField" << QByteArray("text") << QRegularExpression("^Tom$");
        QTest::newRow("description, opened on its heading")
            << "ORB-6" << QStringList {heading, heading} << QString() << " neu"
            << "descriptionEditorView" << QByteArray("page text") << QRegularExpression(" neu$");
    }

    // The editor a double click opens (a picker: a click) takes the keys typed at once, as they
    // come, wherever the focus was before: what they do shows in the editor.
    void editorOpenedTakesTheKeysAtOnce()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, clicks);
        QFETCH(QString, waitFor);
        QFETCH(QString, typed);
        QFETCH(QString, shows);
        QFETCH(QByteArray, property);
        QFETCH(QRegularExpression, expected);
        QVariantMap preferences = chosenBoard();
        for (const char *row : {"showLabels", "showFixVersion", "showStoryPoints", "showDueDate"})
            preferences.insert(u"cardConfig."_s + QLatin1String(row), true);
        DemoSession session(preferences);
        resize(session, 1800, 1400);
        // The project's versions come late.
        session.server.injectFault("GET",
                                   session.site.platformPattern(QStringLiteral("project/[^/]+/versions")),
                                   {.delay = std::chrono::milliseconds(1500)});
        QVERIFY(session.waitForBoard());
        selectCard(session, key);
        clickInTurn(session, clicks);
        if (!waitFor.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(shown(session, waitFor), 15000);
        type(session, typed);

        QString outcome;
        QTRY_VERIFY2_WITH_TIMEOUT(expected
                                      .match(outcome = property == "page text"
                                                 ? editorText(session, shows)
                                                 : propertyOf(shown(session, shows), property).toString())
                                      .hasMatch(),
                                  qPrintable(shows + QStringLiteral(" shows \"") + outcome + u'"'),
                                  property == "page text" ? 30000 : 10000);
    }

    void replyIsWrittenUnderItsQuote_data()
    {
        // Typed in the comment box before Reply; empty: the box is not used.
        QTest::addColumn<QString>("draft");
        QTest::newRow("no draft") << QString();
        QTest::newRow("a draft of two lines") << QStringLiteral("Entwurf\nzwei");
    }

    // Reply puts the quote and an empty line above what the box holds; what is typed at once
    // goes on that line, the draft stays whole below it, and "Add Comment" posts it so.
    void replyIsWrittenUnderItsQuote()
    {
        QFETCH(QString, draft);
        DemoSession session(chosenBoard());
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-8"));
        const QString editor = QStringLiteral("commentEditorView");
        if (!draft.isEmpty()) {
            clickShown(session, QStringLiteral("commentPlaceholder"));
            type(session, draft);
            QTRY_VERIFY_WITH_TIMEOUT(
                editorText(session, editor).split(u'\n', Qt::SkipEmptyParts) == draft.split(u'\n'), 30000);
        }
        clickShown(session, QStringLiteral("replyButton"));
        type(session, QStringLiteral("Antwort eins"));

        // The page draws the quote first, then the lines below it.
        QStringList below {QStringLiteral("Antwort eins")};
        if (!draft.isEmpty())
            below.append(draft.split(u'\n'));
        QStringList lines;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (lines = editorText(session, editor).split(u'\n', Qt::SkipEmptyParts)).size() > below.size()
                && lines.first().contains(QStringLiteral(" wrote: "))
                && lines.mid(lines.size() - below.size()) == below,
            qPrintable(lines.join(u'|')), 30000);
        clickShown(session, QStringLiteral("addComment"));
        QTRY_COMPARE_WITH_TIMEOUT(postedComments(session, QStringLiteral("ORB-8")).size(), 1, 10000);
        QVERIFY(postedComments(session, QStringLiteral("ORB-8")).first().endsWith(u'\n' + below.join(u'\n')));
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

    void mentionListGoesWithTheEditorsFocus_data()
    {
        QTest::addColumn<bool>("toSearchField");
        // The page's word that its editor lost the focus comes late: the list goes all the same.
        QTest::addColumn<bool>("pageLate");
        QTest::newRow("closed with Escape") << false << false;
        QTest::newRow("typing in the search field") << true << false;
        QTest::newRow("typing in the search field, the page late") << true << true;
    }

    // The mention list shows while its editor has the focus: it goes when the user types in the
    // board's search field, and the text it was for, shown again when the user comes back to
    // the issue, opens none.
    void mentionListGoesWithTheEditorsFocus()
    {
        QFETCH(bool, toSearchField);
        QFETCH(bool, pageLate);
        DemoSession session(chosenBoard());
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-8"));
        clickShown(session, QStringLiteral("commentPlaceholder"));
        type(session, QStringLiteral("@ma"));
        QTRY_VERIFY_WITH_TIMEOUT(openPopups(session.window()) == 1, 15000);
        QPointer<LateEditorPage> late;
        if (pageLate)
            late = new LateEditorPage(shown(session, QStringLiteral("commentEditorView")));

        // A search every card matches, so the board stays as it was.
        const QString search = toSearchField ? QStringLiteral("ORB") : QString();
        if (toSearchField) {
            clickShown(session, QStringLiteral("searchField"));
            type(session, search);
            QTRY_COMPARE(session.board()->searchText(), search);
        } else {
            QTest::keyClick(session.window(), Qt::Key_Escape);
        }
        QTRY_COMPARE(openPopups(session.window()), 0);
        if (late)
            late->release();
        QCOMPARE(editorText(session, QStringLiteral("commentEditorView")), QStringLiteral("@ma"));

        selectCard(session, QStringLiteral("ORB-4"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, QStringLiteral("commentEditorView")).isEmpty(), 30000);
        selectCard(session, QStringLiteral("ORB-8"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, QStringLiteral("commentEditorView")) == "@ma", 30000);
        // The page suggests nobody for it: no list follows, and no key of the user's picks
        // someone unseen.
        QCOMPARE(inEditorPage(session, QStringLiteral("commentEditorView"),
                              QStringLiteral("document.querySelector('.suggestion') === null")),
                 QVariant(true));
        QCOMPARE(openPopups(session.window()), 0);
    }

    void mentionIsThePersonAskedFor_data()
    {
        QTest::addColumn<bool>("inDescription");
        QTest::addColumn<int>("key");
        // How long the answers to the searches for "", "T" and "Ta" are held, in that order.
        QTest::addColumn<QList<int>>("held");
        QTest::newRow("comment, Return, answers late")
            << false << int(Qt::Key_Return) << QList {300, 300, 1500};
        QTest::newRow("comment, Tab, the newest answer first")
            << false << int(Qt::Key_Tab) << QList {1500, 1200, 300};
        QTest::newRow("description, Return, answers late")
            << true << int(Qt::Key_Return) << QList {300, 300, 1500};
    }

    // "@Ta" typed at once, then Return or Tab while the searches are still on their way: the
    // person inserted, drawn and sent is the one found for "Ta", never one of an earlier
    // search's list, whatever order the answers come in.
    void mentionIsThePersonAskedFor()
    {
        QFETCH(bool, inDescription);
        QFETCH(int, key);
        QFETCH(QList<int>, held);
        DemoSession session(chosenBoard());
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        const QString issue = inDescription ? QStringLiteral("ORB-6") : QStringLiteral("ORB-8");
        const QString editor =
            inDescription ? QStringLiteral("descriptionEditorView") : QStringLiteral("commentEditorView");
        selectCard(session, issue);
        QString before;
        if (inDescription) {
            clickShown(session, QStringLiteral("editDescription"));
            clickBelowTheText(session, editor);
            before = editorText(session, editor) + u' ';
        } else {
            clickShown(session, QStringLiteral("commentPlaceholder"));
        }
        // The page has the caret: the keys go to it as they are typed.
        QTRY_VERIFY_WITH_TIMEOUT(
            shown(session, editor + QStringLiteral("/editorWebView"))
                && shown(session, editor + QStringLiteral("/editorWebView"))->hasActiveFocus(),
            30000);
        const QString search = session.site.platformPattern(QStringLiteral("user/search"));
        for (const int milliseconds : std::as_const(held))
            session.server.injectFault("GET", search, {.delay = std::chrono::milliseconds(milliseconds)});

        type(session, inDescription ? QStringLiteral(" @Ta") : QStringLiteral("@Ta"));
        QTest::keyClick(session.window(), Qt::Key(key));
        const QString inserted = before + QStringLiteral("@Yui Takamori");
        QTRY_COMPARE_WITH_TIMEOUT(editorText(session, editor), inserted, 15000);
        QVERIFY(waitForHeldAnswers(session.server, std::chrono::milliseconds(1500)));
        QCOMPARE(editorText(session, editor), inserted);
        QCOMPARE(openPopups(session.window()), 0);

        // What is sent names the person by account.
        QJsonValue sent;
        if (inDescription) {
            clickShown(session, QStringLiteral("saveDescription"));
            const QString update = session.site.platformPattern(QStringLiteral("issue/ORB-6"));
            QTRY_COMPARE_WITH_TIMEOUT(session.server.receivedRequests("PUT", update).size(), 1, 10000);
            sent = session.server.receivedRequests("PUT", update)
                       .first()
                       .json()[QLatin1String("fields")][QLatin1String("description")];
        } else {
            clickShown(session, QStringLiteral("addComment"));
            const QString post = session.site.platformPattern(QStringLiteral("issue/ORB-8/comment"));
            QTRY_COMPARE_WITH_TIMEOUT(session.server.receivedRequests("POST", post).size(), 1, 10000);
            sent = session.server.receivedRequests("POST", post).first().json()[QLatin1String("body")];
        }
        const QByteArray json = QJsonDocument(sent.toObject()).toJson(QJsonDocument::Compact);
        QVERIFY2(json.contains(R"("id":"712020:c2a5b56c-73ea-40b9-ada6-2b051d4bef6f")")
                     && json.contains(R"("text":"@Yui Takamori")"),
                 json.constData());
    }

    void emptyColumnCentresItsPlaceholder()
    {
        DemoSession session(chosenBoard());
        resize(session, 2000, 800);
        QVERIFY(session.waitForBoard());
        session.board()->setSearchText(QStringLiteral("Unit tests for the replay queue"));
        QQuickItem *column = findItem(session.window()->contentItem(), [](QQuickItem *candidate) {
            return candidate->property("columnId").toString() == QLatin1String("Backlog")
                && candidate->property("rows").isValid();
        });
        QVERIFY(column);
        QQuickItem *placeholder = findItemByName(column, QStringLiteral("emptyPlaceholder"));
        QTRY_VERIFY(placeholder && placeholder->isVisible() && placeholder->width() > 0);
        QTRY_COMPARE(qRound(sceneRect(placeholder).center().x()), qRound(sceneRect(column).center().x()));
    }

    void shiftWheelScrollsTheBoardSideways()
    {
        DemoSession session(chosenBoard());
        resize(session, 1000, 700);
        QVERIFY(session.waitForBoard());
        QQuickItem *canvas = item(session, QStringLiteral("boardState"));
        QVERIFY(canvas);
        QObject *flickable = canvas->property("contentItem").value<QObject *>();
        QVERIFY(flickable);
        QTRY_VERIFY(flickable->property("contentWidth").toDouble() > canvas->width());
        waitUntilSettled(session);

        // The columns overflow: the scroll bar stays in sight.
        QQuickItem *scrollBar = findItem(canvas, [](QQuickItem *candidate) {
            return candidate->inherits("QQuickScrollBar")
                && candidate->property("orientation").toInt() == Qt::Horizontal;
        });
        QVERIFY(scrollBar);
        constexpr int alwaysOn = 2;
        QTRY_COMPARE(scrollBar->property("policy").toInt(), alwaysOn);
        QVERIFY(scrollBar->isVisible());

        // Over a card, and over the gap below the last card of a column.
        QQuickItem *card = builtCard(session, QStringLiteral("ORB-17"));
        QVERIFY(card);
        const QPointF overCard = card->mapToScene(QPointF(20, 20));
        const QPointF overGap(canvas->mapToScene(QPointF(300, canvas->height() - 30)));
        double lastX = flickable->property("contentX").toDouble();
        for (const QPointF &at : {overCard, overGap}) {
            QWheelEvent wheel(at, session.window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::ShiftModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(session.window(), &wheel);
            QTRY_VERIFY(flickable->property("contentX").toDouble() > lastX);
            lastX = flickable->property("contentX").toDouble();
        }
    }

    void rightClickSelectsTheCard()
    {
        DemoSession session(chosenBoard());
        resize(session, 1600, 800);
        QVERIFY(session.waitForBoard());
        QQuickItem *card = builtCard(session, QStringLiteral("ORB-11"));
        QVERIFY(card);
        waitUntilSettled(session);
        click(session, card, Qt::RightButton);
        QTRY_COMPARE(session.board()->property("selectedIssueKey").toString(), QStringLiteral("ORB-11"));
    }

    // Regrouping and switching boards replace every lane and card on screen at once.
    void regroupingAndSwitchingBoardsWarnNothing()
    {
        DemoSession session(chosenBoard());
        resize(session, 1600, 800);
        QVERIFY(session.waitForBoard());
        for (const char *strategy : {"epic", "assignee", "parentChild", "none"}) {
            session.board()->setSwimlaneStrategyName(QString::fromLatin1(strategy));
            waitUntilSettled(session);
        }
        mainViewModel(session)->startSelectBoard(2);
        QTRY_COMPARE(mainViewModel(session)->selectedBoardIdValue().toLongLong(), 2);
        QVERIFY(session.waitForBoard());
    }

    void signingOutGivesTheWindowItsNameBack()
    {
        DemoSession session(chosenBoard());
        QVERIFY(session.waitForBoard());
        QTRY_VERIFY(session.window()->title() != QStringLiteral("Quillmere"));

        session.app().appState()->authManager()->logout();
        QTRY_COMPARE(session.window()->title(), QStringLiteral("Quillmere"));
    }
};

int main(int argc, char *argv[])
{
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestMainWindowLayout test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindowlayout.moc"
