#include "BoardViewModel.h"
#include "MainViewModel.h"
#include "MainWindowTestCase.h"

#include <QtQuickTest/quicktest.h>

using namespace quillmere;

// A control of the sidebar or the toolbar picked with the mouse keeps the keyboard only until
// the user clicks on the board or the detail panel: the keys typed after that click change
// nothing that control stands for.
class TestKeysAfterPick : public MainWindowTestCase
{
    Q_OBJECT

    // What the controls of the sidebar and the toolbar stand for, and what a key would open.
    struct Choices
    {
        QVariant project;
        QVariant board;
        QString grouping;
        QString searchText;
        bool refreshing = false;
        int popups = 0;
        bool settingsShown = false;
        bool operator==(const Choices &) const = default;
    };

    static QQuickWindow *settingsWindow(const DemoSession &session)
    {
        return session.window()->findChild<QQuickWindow *>(QStringLiteral("settingsWindow"));
    }

    static Choices choices(const DemoSession &session)
    {
        MainViewModel *main = mainViewModel(session);
        QQuickWindow *settings = settingsWindow(session);
        return {main->property("selectedProjectKey"),
                main->property("selectedBoardId"),
                session.board()->property("swimlaneStrategy").toString(),
                propertyOf(item(session, QStringLiteral("searchField")), "text").toString(),
                session.board()->isLoading(),
                openPopups(session.window()),
                settings && settings->isVisible()};
    }

    static QString describe(const Choices &shown)
    {
        return QStringLiteral(
                   "project %1, board %2, grouping %3, search \"%4\", refreshing %5, popups %6, settings %7")
            .arg(shown.project.toString(), shown.board.toString(), shown.grouping, shown.searchText)
            .arg(shown.refreshing)
            .arg(shown.popups)
            .arg(shown.settingsShown);
    }

    // Clicks the option of an open list or menu that shows `text`.
    static void clickOption(const DemoSession &session, const QString &text)
    {
        QQuickItem *option = nullptr;
        QTRY_VERIFY2((option = findItem(session.window()->contentItem(),
                                        [&](QQuickItem *candidate) {
                                            return candidate->parentItem()
                                                && candidate->parentItem()->inherits("QQuickOverlay")
                                                && candidate->isVisible();
                                        }))
                         && (option = findItem(option,
                                               [&](QQuickItem *candidate) {
                                                   return candidate->property("text").toString() == text
                                                       && candidate->isVisible();
                                               })),
                     qPrintable(text));
        QTest::mouseClick(session.window(), Qt::LeftButton, {},
                          option->mapToScene(QPointF(option->width() / 2, option->height() / 2)).toPoint());
    }

    // Clicks the named controls in turn, one click each; "option:" names an option of the list
    // or menu open, and "close settings" closes the settings window as its title bar does.
    static void pick(const DemoSession &session, const QStringList &clicks)
    {
        const QString option = QStringLiteral("option:");
        for (const QString &click : clicks) {
            if (click.startsWith(option)) {
                clickOption(session, click.mid(option.size()));
            } else if (click == u"close settings") {
                QTRY_VERIFY(settingsWindow(session) && settingsWindow(session)->isVisible());
                settingsWindow(session)->close();
                QTRY_VERIFY(!settingsWindow(session)->isVisible());
                session.window()->requestActivate();
                QVERIFY(QTest::qWaitForWindowActive(session.window()));
            } else {
                clickShown(session, click);
            }
            if (QTest::currentTestFailed())
                return;
            // What the click changed is laid out before the next control is looked for: a row
            // of the assignee filter moves as the list under it changes.
            QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        }
        QTRY_COMPARE(openPopups(session.window()), 0);
        QTRY_VERIFY(!session.board()->isLoading());
    }

    // Clicks somewhere on the board or in the panel that takes no keys: a card, a part of the
    // panel without a control, the issue's description, or the board beside its columns.
    static void clickElsewhere(const DemoSession &session, const QString &where)
    {
        if (where == u"card") {
            selectCard(session, QStringLiteral("ORB-8"));
            QTRY_VERIFY_WITH_TIMEOUT(shown(session, QStringLiteral("descriptionReader")), 10000);
            QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        } else if (where == u"board") {
            QQuickItem *board = shown(session, QStringLiteral("boardState"));
            QVERIFY(board);
            QTest::mouseClick(session.window(), Qt::LeftButton, {},
                              board->mapToScene(QPointF(6, board->height() / 2)).toPoint());
            QTRY_VERIFY(!session.board()->selectedIssueKey());
        } else {
            QQuickItem *target = shown(session, where);
            QVERIFY2(target, qPrintable(where));
            QTest::mouseClick(session.window(), Qt::LeftButton, {},
                              target->mapToScene(QPointF(4, 4)).toPoint());
        }
    }

private slots:
    void keysAfterAClickElsewhereChangeNothing_data()
    {
        // The clicks of the pick; "option:" clicks an option of the list or menu open.
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("project picker")
            << QStringList {QStringLiteral("projectPicker"), QStringLiteral("option:Orbelle App (ORB)")};
        QTest::newRow("board picker")
            << QStringList {QStringLiteral("boardPicker"), QStringLiteral("option:ORB board")};
        QTest::newRow("grouping menu")
            << QStringList {QStringLiteral("groupingButton"), QStringLiteral("option:By Epic")};
        QTest::newRow("assignee filter")
            << QStringList {QStringLiteral("userFilterButton"), QStringLiteral("unassignedRow"),
                            QStringLiteral("unassignedRow"), QStringLiteral("userFilterButton")};
        QTest::newRow("search field") << QStringList {QStringLiteral("searchField")};
        QTest::newRow("refresh button") << QStringList {QStringLiteral("refreshButton")};
        QTest::newRow("settings button")
            << QStringList {QStringLiteral("settingsButton"), QStringLiteral("close settings")};
    }

    // After the pick, a click on a card, on the panel, on the description or beside the columns,
    // then Up, Down and Space: the project, the board, the grouping and the search stay, no
    // list or window opens and nothing reloads.
    void keysAfterAClickElsewhereChangeNothing()
    {
        QFETCH(QStringList, clicks);
        DemoSession session(chosenBoard());
        resize(session, 1800, 1000);
        QVERIFY(session.waitForBoard());
        QVERIFY(QTest::qWaitForWindowActive(session.window()));
        waitUntilSettled(session);
        for (const QString &where : {QStringLiteral("card"), QStringLiteral("issueKey"),
                                     QStringLiteral("descriptionReader"), QStringLiteral("board")}) {
            pick(session, clicks);
            clickElsewhere(session, where);
            if (QTest::currentTestFailed())
                return;
            const Choices before = choices(session);
            const QVariant selected = session.board()->property("selectedIssueKey");
            for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Space}) {
                QTest::keyClick(session.window(), key);
                const Choices after = choices(session);
                QVERIFY2(after == before,
                         qPrintable(QStringLiteral("after a click on %1 and key %2: %3")
                                        .arg(where)
                                        .arg(key)
                                        .arg(describe(after))));
                QCOMPARE(session.board()->property("selectedIssueKey"), selected);
            }
        }
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestKeysAfterPick>(argc, argv);
}
#include "tst_keysafterpick.moc"
