/*
 * Drives the whole main window through synthetic mouse and key events and reads the outcome back
 * from the item tree, the view models, the editor's web page and the requests the fake server
 * received. Every helper is static and takes the session, so no state is kept here between calls.
 * Waiting comes before acting: openIssue() sizes the window and loads the board before
 * selectCard(), and clicks compute their point after the layout has settled. A failed check
 * returns from its helper alone unless Qt Test is set to throw, so a caller goes on after it.
 */
#include "MainWindowTestCase.h"

#include "BoardViewModel.h"
#include "EditorPage.h"
#include "IssueDetailViewModel.h"
#include "MainViewModel.h"
#include "SentText.h"
#include "TestBounds.h"
#include "TipTapCoordinator.h"

#include <QQuickStyle>
#include <QtQuickTest/quicktest.h>

#include <tuple>

namespace quillmere {

namespace {
// A Loader's status once its item is made: Loader.Ready.
constexpr int panelMade = 1;
} // namespace

void MainWindowTestCase::initTestCase()
{
    // Qt Quick Controls takes its style before the first QML that imports it is loaded. Qt Test
    // runs this slot once, ahead of the test functions, which is early enough as long as no
    // session is made sooner.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

QVariantMap MainWindowTestCase::chosenBoard()
{
    return {{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
            {QStringLiteral("selectedBoardId"), 1}};
}

QQuickItem *MainWindowTestCase::item(const DemoSession &session, const QString &name)
{
    // Visibility is not checked here, unlike in shown(), so callers that click the result test it
    // themselves.
    return findItemByName(session.window()->contentItem(), name);
}

MainViewModel *MainWindowTestCase::mainViewModel(const DemoSession &session)
{
    return qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
}

IssueDetailViewModel *MainWindowTestCase::detailViewModel(const DemoSession &session)
{
    return mainViewModel(session)->issueDetailViewModel();
}

QRectF MainWindowTestCase::sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool MainWindowTestCase::isReachable(const DemoSession &session, QQuickItem *item)
{
    if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    // The whole rectangle has to fit: in a window 1800 wide, an item at x 1700 with width 120 ends
    // at 1820 and is not reachable, though most of it can be seen.
    const QRectF window(QPointF(), session.window()->contentItem()->size());
    return window.contains(sceneRect(item));
}

void MainWindowTestCase::resize(const DemoSession &session, int width, int height)
{
    session.window()->resize(width, height);
    QVERIFY(QTest::qWaitForWindowExposed(session.window()));
    // The window system may apply the new size later, so the width is polled rather than read
    // once.
    QTRY_COMPARE(session.window()->width(), width);
}

void MainWindowTestCase::click(const DemoSession &session, QQuickItem *target, Qt::MouseButton button)
{
    QVERIFY(target);
    // The point is halfway across but 8 below the top edge: for a target of 200 by 90 it is (100,
    // 8). A tall item whose lower part is outside the window is still hit.
    QTest::mouseClick(session.window(), button, {},
                      target->mapToScene(QPointF(target->width() / 2, 8)).toPoint());
}

QQuickItem *MainWindowTestCase::builtCard(const DemoSession &session, const QString &key)
{
    QQuickItem *card = nullptr;
    // The search runs anew on each poll and leaves its last find in `card`; when the wait times
    // out the result is null, which selectCard() checks.
    return QTest::qWaitFor([&] { return (card = item(session, QStringLiteral("card:") + key)) != nullptr; })
        ? card
        : nullptr;
}

void MainWindowTestCase::waitUntilSettled(const DemoSession &session)
{
    // A change of view (a filter ticked off, a search cleared) lays cards out anew when it has
    // been worked out: a card found before that is clicked where another one comes.
    QTRY_VERIFY(!session.board()->isWorkingOutView());
    QTRY_VERIFY(boardColumnsBuilt(session.window()->contentItem()));
    // Positions are assigned during polish, so a point mapped to the scene before it could belong
    // to the old layout.
    QVERIFY(QQuickTest::qWaitForPolish(session.window()));
}

void MainWindowTestCase::selectCard(const DemoSession &session, const QString &key)
{
    // Found once the view is worked out: until then the list may hand the card's row to another
    // issue.
    waitUntilSettled(session);
    QQuickItem *card = builtCard(session, key);
    QVERIFY(card);
    QTRY_VERIFY(card->isVisible() && card->height() > 0);
    // The waits above run the event loop, in which the board may change again. Settling once more
    // and then comparing the name makes sure that this item still stands for `key` before it is
    // clicked.
    waitUntilSettled(session);
    QCOMPARE(card->objectName(), QStringLiteral("card:") + key);
    click(session, card);
    // The selection shows that the click reached the right card, not just that it was sent.
    QTRY_COMPARE(session.board()->property("selectedIssueKey").toString(), key);
}

void MainWindowTestCase::openIssue(const DemoSession &session, const QString &key)
{
    resize(session, 1800, 1400);
    QVERIFY(session.waitForBoard());
    QVERIFY(QTest::qWaitForWindowActive(session.window()));
    selectCard(session, key);
    // The key is compared along with the loading flags below, because the flags alone could also
    // be false before this issue has begun to load.
    IssueDetailViewModel *detail = detailViewModel(session);
    QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == key && !detail->isLoadingIssue()
                                 && !detail->isLoadingComments(),
                             testBound(10000));
    // The panel's rows are made over the frames after it opens: its boxes are clicked once it is
    // done, and stay where they are.
    QTRY_VERIFY_WITH_TIMEOUT(propertyOf(item(session, QStringLiteral("issueContentLoader")), "status").toInt()
                                 == panelMade,
                             testBound(10000));
    QVERIFY(QQuickTest::qWaitForPolish(session.window()));
}

QQuickItem *MainWindowTestCase::shown(const DemoSession &session, const QString &path)
{
    QQuickItem *found = session.window()->contentItem();
    for (const QString &name : path.split(u'/')) {
        // Each name is searched for from the item found for the one before: "row/name" first finds
        // a visible "row", then a visible "name" from there. A miss ends the walk with null, as
        // there is nothing left to search in.
        found = findItem(found,
                         [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
        if (!found)
            break;
    }
    return found;
}

void MainWindowTestCase::clickShown(const DemoSession &session, const QString &name, bool twice)
{
    // Looked up again on every poll, so an item replaced during the wait is not the one clicked.
    QQuickItem *target = nullptr;
    // Where the window draws it: an item just made sits where its layout has not put it yet,
    // maybe under another one just made.
    QTRY_VERIFY2_WITH_TIMEOUT((target = shown(session, name)) && isReachable(session, target)
                                  && !QQuickTest::qIsPolishScheduled(session.window()),
                              qPrintable(name), testBound(10000));
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    if (twice)
        QTest::mouseDClick(session.window(), Qt::LeftButton, {}, centre);
    else
        QTest::mouseClick(session.window(), Qt::LeftButton, {}, centre);
}

QQuickItem *MainWindowTestCase::shownOnceMade(const DemoSession &session, const QString &path)
{
    QQuickItem *found = nullptr;
    // Null when the bound passes: the caller says what it waited for.
    std::ignore = QTest::qWaitFor([&] { return (found = shown(session, path)) != nullptr; }, testBound(5000));
    return found;
}

void MainWindowTestCase::clickInTurn(const DemoSession &session, const QStringList &names)
{
    QString previous;
    for (const QString &name : names) {
        // The double click comes on top of the single one already sent: for {"a", "a"} the first
        // entry clicks once and the second sends a full double click.
        clickShown(session, name, name == previous);
        previous = name;
    }
}

void MainWindowTestCase::type(const DemoSession &session, const QString &text)
{
    // The keys go to whichever item has the focus, so the caller sets it first. Characters have to
    // be in Latin-1, since toLatin1() turns others into 0.
    for (const QChar character : text) {
        if (character == u'\n')
            QTest::keyClick(session.window(), Qt::Key_Return);
        else if (character == u'\b')
            QTest::keyClick(session.window(), Qt::Key_Backspace);
        else
            QTest::keyClick(session.window(), character.toLatin1());
    }
}

QVariant MainWindowTestCase::inEditorPage(const DemoSession &session, const QString &editorName,
                                          const QString &script)
{
    QQuickItem *editor = shown(session, editorName);
    auto *coordinator = editor ? editor->findChild<TipTapCoordinator *>() : nullptr;
    if (!coordinator || !coordinator->isReady() || !coordinator->navigationComplete())
        return {};
    // Waiting for the page's answer runs an event loop, so the window goes on handling events
    // meanwhile. A script that fails gives an invalid value, the same as a page that is not ready.
    const EditorPage::Result result = QCoro::waitFor(coordinator->page()->evaluate(script));
    return result.ok ? result.value : QVariant();
}

QString MainWindowTestCase::whyEditorNotReady(const DemoSession &session, const QString &editorName)
{
    // The checks go from the box to its page to the focus, and the first that fails is the one
    // reported. The focused item is read for the message alone; with none, it reads "the keys go
    // to  ()".
    QQuickItem *box = shown(session, editorName);
    if (!box)
        return QStringLiteral("no editor is shown");
    if (!box->property("pageUsable").toBool())
        return QStringLiteral("its page is not ready");
    if (propertyOf(shown(session, QStringLiteral("editorKeyHolder")), "handingOver").toBool())
        return QStringLiteral("it is handing its held keys to the page");
    QQuickItem *focused = session.window()->activeFocusItem();
    if (!box->findChild<QQuickItem *>(QStringLiteral("editorWebView"))->hasActiveFocus())
        return QStringLiteral("the keys go to %1 (%2)")
            .arg(focused ? focused->objectName() : QString(),
                 focused ? QString::fromLatin1(focused->metaObject()->className()) : QString());
    return {};
}

QString MainWindowTestCase::editorText(const DemoSession &session, const QString &editorName)
{
    // An invalid result becomes an empty string, so empty can mean a page that is not ready as
    // well as a document without text.
    return inEditorPage(session, editorName,
                        QStringLiteral("document.querySelector('.ProseMirror').innerText"))
        .toString()
        .trimmed();
}

void MainWindowTestCase::clickBelowTheText(const DemoSession &session, const QString &editorName)
{
    // The document needs some text: with an empty one this wait runs to its bound and fails.
    QTRY_VERIFY_WITH_TIMEOUT(!editorText(session, editorName).isEmpty(), testBound(30000));
    QQuickItem *box = shown(session, editorName);
    // For a box of 400 by 120 the click is at (200, 114), 6 above the bottom edge.
    QTest::mouseClick(session.window(), Qt::LeftButton, {},
                      box->mapToScene(QPointF(box->width() / 2, box->height() - 6)).toPoint());
}

QStringList MainWindowTestCase::postedComments(const DemoSession &session, const QString &key)
{
    QStringList texts;
    // Each matching request adds an entry and repeats are kept, so a comment posted twice is
    // listed twice.
    for (const auto &request : session.server.receivedRequests(
             "POST", session.site.platformPattern(QStringLiteral("issue/%1/comment").arg(key))))
        texts.append(sentText(request.json(), {QStringLiteral("body")}));
    return texts;
}

QStringList MainWindowTestCase::savedDescriptions(const DemoSession &session, const QString &key)
{
    QStringList texts;
    // A PUT to the issue is listed whichever fields it carries, so the list's length counts saves
    // of the issue, not of the description alone.
    for (const auto &request : session.server.receivedRequests(
             "PUT", session.site.platformPattern(QStringLiteral("issue/%1").arg(key))))
        texts.append(sentText(request.json(), {QStringLiteral("fields"), QStringLiteral("description")}));
    return texts;
}

} // namespace quillmere
