#pragma once

#include "DemoSession.h"
#include "WebEngineTestMain.h"

#include <QGuiApplication>
#include <QObject>
#include <QTest>

namespace quillmere {

class IssueDetailViewModel;
class MainViewModel;

// What the tests of the whole main window do as its user: open the chosen board at a size,
// find what it shows, click and type into it, and read what its editors' pages draw and what
// reached the fake Jira Cloud. Each test program of the window derives from it and runs with
// exec(), in the Fusion style the application ships with.
class MainWindowTestCase : public QObject
{
    Q_OBJECT

public:
    // Runs the tests of `Test`: the detail panel's editors are web views, whose engine starts
    // before the application.
    template<typename Test>
    static int exec(int argc, char *argv[])
    {
        return execWithWebEngine<Test>(argc, argv);
    }

protected:
    // The sample site's ORB board, chosen before the application starts.
    static QVariantMap chosenBoard();

    static QQuickItem *item(const DemoSession &session, const QString &name);
    static MainViewModel *mainViewModel(const DemoSession &session);
    static IssueDetailViewModel *detailViewModel(const DemoSession &session);

    // The item's rectangle in the window.
    static QRectF sceneRect(QQuickItem *item);
    // Shown and wholly inside the window's content.
    static bool isReachable(const DemoSession &session, QQuickItem *item);

    static void resize(const DemoSession &session, int width, int height);
    static void click(const DemoSession &session, QQuickItem *target,
                      Qt::MouseButton button = Qt::LeftButton);

    // The column lists build their cards after the columns arrive: the card once it is built.
    static QQuickItem *builtCard(const DemoSession &session, const QString &key);
    // Waits until the board has built its columns with the cards in sight, and the window has
    // laid everything out.
    static void waitUntilSettled(const DemoSession &session);
    static void selectCard(const DemoSession &session, const QString &key);
    // The board, wide and tall, with `key` opened in the detail panel, loaded with its comments and
    // laid out: the panel's boxes stay where they are.
    static void openIssue(const DemoSession &session, const QString &key);

    // The visible item of this name in the window; "row/name" looks inside the row.
    static QQuickItem *shown(const DemoSession &session, const QString &path);
    // Clicks the named item in its middle, once it is shown in the window.
    static void clickShown(const DemoSession &session, const QString &name, bool twice = false);
    // The item `path` names, once it is shown within the bound, as after the click that makes it:
    // on a busy machine the window may take its next frames to show it. Null if it is not.
    static QQuickItem *shownOnceMade(const DemoSession &session, const QString &path);
    // Clicks the named items in turn; a name twice in a row is a double click.
    static void clickInTurn(const DemoSession &session, const QStringList &names);
    // The text's keys; "\n" is Return, "\b" Backspace.
    static void type(const DemoSession &session, const QString &text);

    // What the page of the named editor runs `script` to; invalid while there is no such page.
    static QVariant inEditorPage(const DemoSession &session, const QString &editorName,
                                 const QString &script);
    // What keeps the named editor from taking keys straight into its ready page with the caret
    // in it; empty once nothing does.
    static QString whyEditorNotReady(const DemoSession &session, const QString &editorName);
    // The text the named editor's page draws.
    static QString editorText(const DemoSession &session, const QString &editorName);
    // Once the named editor's page shows its document, a click in its box below the text, which
    // puts the caret at the end.
    static void clickBelowTheText(const DemoSession &session, const QString &editorName);

    // The comments posted to `key`, by the text of their bodies (sentText(): a body without a
    // document reads as what Jira got).
    static QStringList postedComments(const DemoSession &session, const QString &key);
    // The descriptions saved to `key`, by their text, read the same way.
    static QStringList savedDescriptions(const DemoSession &session, const QString &key);

private slots:
    void initTestCase();
};

} // namespace quillmere
