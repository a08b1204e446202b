/*
 * Runs the real main window on a demo session and checks where its items lie in the scene and how
 * they answer clicks, keys and the wheel. Each test builds its own DemoSession from preferences
 * and waits for the board, so no window state passes from one test to the next. Positions are read
 * once the layout has settled, since they are compared with later ones or used to aim the mouse.
 * What follows an input is polled with the QTRY macros, because settings, view models and scene
 * catch up through the event loop.
 */
#include "AppSettings.h"
#include "BoardViewModel.h"
#include "MainViewModel.h"
#include "MainWindowTestCase.h"

#include <QWheelEvent>

using namespace quillmere;

// The main window as a user sees it at the sizes it allows: what stays reachable, what the
// mouse, the wheel and the menus do, and what the window says after the session ends.
class TestMainWindowLayout : public MainWindowTestCase
{
    Q_OBJECT

private slots:
    // Only the width varies; the test keeps the height at 700, since the sidebar and the toolbar
    // share the window's width.
    void hiddenSidebarLeavesItsShowButtonReachable_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("minimum window") << 900;
        QTest::newRow("default window") << 1200;
        QTest::newRow("wide window") << 2000;
    }

    // Goes there and back: notes where the toolbar starts, hides the sidebar, then shows it again
    // and expects the toolbar at the noted place.
    void hiddenSidebarLeavesItsShowButtonReachable()
    {
        QFETCH(int, width);
        DemoSession session(chosenBoard());
        resize(session, width, 700);
        QVERIFY(session.waitForBoard());
        QQuickItem *firstToolbarItem = item(session, QStringLiteral("groupingButton"));
        QVERIFY(firstToolbarItem);
        // The start noted next is the value the last check returns to; taken while the layout
        // still moves, it could never be met again.
        waitUntilSettled(session);
        const double toolbarStart = sceneRect(firstToolbarItem).left();

        click(session, item(session, QStringLiteral("hideSidebar")));
        QTRY_VERIFY(!session.app().appState()->settings()->sidebarVisible());
        QQuickItem *showButton = item(session, QStringLiteral("showSidebar"));
        QTRY_VERIFY(isReachable(session, showButton));
        // The show button must not cover the toolbar: the first item starts at or beyond the
        // button's right edge.
        QTRY_VERIFY(sceneRect(firstToolbarItem).left() >= sceneRect(showButton).right());

        click(session, showButton);
        QTRY_VERIFY(session.app().appState()->settings()->sidebarVisible());
        QTRY_VERIFY(!showButton->isVisible());
        QTRY_COMPARE(sceneRect(firstToolbarItem).left(), toolbarStart);
    }

    // Tries the sidebar's keys in both directions first, then opens the menu with the mouse and
    // collects the shortcut labels on screen.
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
            // The text property keeps the ampersand that marks the mnemonic, so a search for plain
            // "View" would find nothing.
            return candidate->property("text").toString() == QLatin1String("&View");
        });
        QVERIFY(viewMenu);
        QTest::mouseClick(session.window(), Qt::LeftButton, {},
                          viewMenu->mapToScene(QPointF(10, 10)).toPoint());
        QStringList shortcuts;
        // The lambda runs anew at each poll while the menu opens. It clears the list first, or
        // labels from earlier polls would pile up.
        QTRY_VERIFY([&] {
            shortcuts.clear();
            findItem(session.window()->contentItem(), [&](QQuickItem *candidate) {
                if (candidate->objectName() == QLatin1String("shortcut") && candidate->isVisible())
                    shortcuts.append(candidate->property("text").toString());
                // Never matching keeps the search going through the whole tree, which turns it
                // into a visitor that gathers every visible label.
                return false;
            });
            return shortcuts.contains(QStringLiteral("Ctrl+R"));
        }());
        // Checked once, on the list from the poll that found Ctrl+R; a failure prints the labels
        // that were there.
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

        // The lookup sits inside the macro and is repeated at each poll, so a button that appears
        // only with the opening panel is still found.
        QTRY_VERIFY(isReachable(session, item(session, QStringLiteral("closeDetail"))));
        QTRY_VERIFY(isReachable(session, item(session, QStringLiteral("issueKey"))));
    }

    // The sidebar hidden when the app last quit: a card still opens its detail panel.
    void detailPanelOpensAfterAStartWithTheSidebarHidden()
    {
        QVariantMap preferences = chosenBoard();
        // Set before the session is built, so the window starts without its sidebar instead of
        // hiding it while running.
        preferences.insert(QStringLiteral("ui.sidebarVisible"), false);
        DemoSession session(preferences);
        QVERIFY(session.waitForBoard());
        // Compared as a variant, because an invalid one would also convert to false: the property
        // has to exist and hold false.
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
        // Key events go to the item with active focus, so the letter must wait until the field has
        // it.
        QTRY_VERIFY(search->hasActiveFocus());
        QTest::keyClick(session.window(), 'r');
        // One letter is enough to bring the clear button; the board is measured again only with
        // that button in place.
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
        // The toolbar is held against this column's rectangle: a button passes only if all four of
        // its edges lie inside, so one cut off at the side fails.
        const QRectF detail = sceneRect(column);
        for (const char *name :
             {"groupingButton", "searchField", "refreshButton", "newIssueButton", "settingsButton"}) {
            QQuickItem *button = item(session, QLatin1String(name));
            QVERIFY2(isReachable(session, button), name);
            QVERIFY2(detail.contains(sceneRect(button)), name);
        }
    }

    void emptyColumnCentresItsPlaceholder()
    {
        DemoSession session(chosenBoard());
        resize(session, 2000, 800);
        QVERIFY(session.waitForBoard());
        // A search that leaves Backlog without cards, which is what brings its placeholder up.
        session.board()->setSearchText(QStringLiteral("Unit tests for the replay queue"));
        QQuickItem *column = findItem(session.window()->contentItem(), [](QQuickItem *candidate) {
            // An undeclared property reads as an invalid variant, so asking for rows as well
            // passes over other items that merely carry the column's id.
            return candidate->property("columnId").toString() == QLatin1String("Backlog")
                && candidate->property("rows").isValid();
        });
        QVERIFY(column);
        QQuickItem *placeholder = findItemByName(column, QStringLiteral("emptyPlaceholder"));
        QTRY_VERIFY(placeholder && placeholder->isVisible() && placeholder->width() > 0);
        // Rounded to whole pixels, so that layout fractions do not count: centres at 499.6 and
        // 500.4 both give 500.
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
        // Without content wider than the view there would be nothing to scroll, and the wheel
        // checks below could not pass.
        QTRY_VERIFY(flickable->property("contentWidth").toDouble() > canvas->width());
        waitUntilSettled(session);

        // The columns overflow: the scroll bar stays in sight.
        QQuickItem *scrollBar = findItem(canvas, [](QQuickItem *candidate) {
            return candidate->inherits("QQuickScrollBar")
                && candidate->property("orientation").toInt() == Qt::Horizontal;
        });
        QVERIFY(scrollBar);
        // The policy arrives as a plain number; Qt Quick Controls orders it AsNeeded 0, AlwaysOff
        // 1, AlwaysOn 2.
        constexpr int alwaysOn = 2;
        QTRY_COMPARE(scrollBar->property("policy").toInt(), alwaysOn);
        QVERIFY(scrollBar->isVisible());

        // Over a card, and over the gap below the last card of a column.
        QQuickItem *card = builtCard(session, QStringLiteral("ORB-17"));
        QVERIFY(card);
        const QPointF overCard = card->mapToScene(QPointF(20, 20));
        const QPointF overGap(canvas->mapToScene(QPointF(300, canvas->height() - 30)));
        double lastX = flickable->property("contentX").toDouble();
        // The second place must scroll on from where the first was seen, so lastX moves along with
        // each turn.
        for (const QPointF &at : {overCard, overGap}) {
            // One notch down with Shift held. The horizontal delta is zero, so movement along x
            // has to come from how the board treats Shift.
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
        // The click is aimed at the card's place in the scene, which must no longer be shifting.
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
        // Each grouping settles before the next replaces it, so its lanes are really built. The
        // last one, "none", leaves the board ungrouped for the switch.
        for (const char *strategy : {"epic", "assignee", "parentChild", "none"}) {
            session.board()->setSwimlaneStrategyName(QString::fromLatin1(strategy));
            waitUntilSettled(session);
        }
        mainViewModel(session)->startSelectBoard(2);
        QTRY_COMPARE(mainViewModel(session)->selectedBoardIdValue().toLongLong(), 2);
        // The selected id alone does not show that the second board has loaded, so the test waits
        // for the board again.
        QVERIFY(session.waitForBoard());
    }

    void signingOutGivesTheWindowItsNameBack()
    {
        DemoSession session(chosenBoard());
        QVERIFY(session.waitForBoard());
        // Makes the last comparison mean something: a title that had been the plain name all along
        // would pass it without any change at logout.
        QTRY_VERIFY(session.window()->title() != QStringLiteral("Quillmere"));

        session.app().appState()->authManager()->logout();
        QTRY_COMPARE(session.window()->title(), QStringLiteral("Quillmere"));
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestMainWindowLayout>(argc, argv);
}
#include "tst_mainwindowlayout.moc"
