#include "BoardViewModel.h"
#include "MainWindowTestCase.h"
#include "QuickItemSearch.h"
#include "TestBounds.h"
#include "WindowSystemInput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;

namespace {

// Where the user clicked before pressing a shortcut.
enum class Place {
    DescriptionText,
    CommentText,
    FieldText,
    ColumnBackground,
    SheetSummary,
    SheetLabel,
};

// What a shortcut is seen to do.
enum class Effect {
    SheetOpens,
    BoardReloads,
    SearchTakesTheKeys,
    SettingsOpen,
    SidebarHides,
    PanelCloses,
    SheetCloses,
    AppQuits,
};

QQuickWindow *shownWindow(const QString &title)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->title() == title)
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

QQuickWindow *createSheet()
{
    return shownWindow(QStringLiteral("Create Issue"));
}

// The first read-only text under the named item: a run of a document's text.
QQuickItem *readOnlyText(QQuickItem *within)
{
    return within ? findItem(within,
                             [](QQuickItem *item) {
                                 return item->inherits("QQuickTextEdit") && item->isVisible()
                                     && item->property("readOnly").toBool() && item->width() > 0;
                             })
                  : nullptr;
}

} // namespace

// The window's shortcuts and menu keys, pressed through the X server as a person presses them,
// after a click into a text of an issue, a field's value, an empty part of the board or the
// create sheet: each does what it does after a click anywhere else. A read-only text keeps the
// keys it uses itself, and a click beside it takes the keyboard from it.
class TestWindowShortcuts : public MainWindowTestCase
{
    Q_OBJECT

    WindowSystemInput input;

    QPoint onScreen(QQuickWindow *window, QPointF scenePoint) const
    {
        return window->mapToGlobal(scenePoint.toPoint());
    }

    void clickAt(QQuickWindow *window, QPointF scenePoint) { input.click(onScreen(window, scenePoint)); }

    // A point of the place, in the window that shows it.
    QPointF pointOf(const DemoSession &session, Place place)
    {
        QQuickItem *target = nullptr;
        switch (place) {
        case Place::DescriptionText:
            target = readOnlyText(shown(session, QStringLiteral("descriptionReader")));
            break;
        case Place::CommentText:
            target = readOnlyText(shown(session, QStringLiteral("commentBody")));
            break;
        case Place::FieldText:
            target = shown(session, QStringLiteral("createdRow/fieldValue"));
            break;
        case Place::ColumnBackground: {
            // Below the last card of a column that holds few.
            QQuickItem *column = findItem(session.window()->contentItem(), [](QQuickItem *item) {
                return item->property("columnId").isValid()
                    && item->property("name").toString() == QLatin1String("Selected for Development");
            });
            return column ? column->mapToScene(QPointF(column->width() / 2, column->height() - 40))
                          : QPointF(-1, -1);
        }
        case Place::SheetSummary:
        case Place::SheetLabel:
            QQuickWindow *sheet = createSheet();
            QQuickItem *row =
                sheet ? findItemByName(sheet->contentItem(), QStringLiteral("summaryRow")) : nullptr;
            target = place == Place::SheetSummary
                ? findItemByName(row, QStringLiteral("summaryField"))
                : findItem(row, [](QQuickItem *item) {
                      return item->property("text").toString() == QLatin1String("Summary");
                  });
            break;
        }
        // A little inside the text's first line, on its words.
        return target ? target->mapToScene(
                   QPointF(std::min(12.0, target->width() / 2), std::min(8.0, target->height() / 2)))
                      : QPointF(-1, -1);
    }

    // The place's point once it stays where it is: the panel makes its rows, the description its
    // blocks, over frames, moving what comes below them.
    QPointF settledPoint(const DemoSession &session, Place place, QQuickWindow *window)
    {
        QPointF point(-1, -1);
        int unmoved = 0;
        const bool settled = QTest::qWaitFor(
            [&] {
                const QPointF now = pointOf(session, place);
                unmoved = window->contentItem()->contains(now) && now == point ? unmoved + 1 : 0;
                point = now;
                return unmoved >= 5 && QQuickTest::qWaitForPolish(window);
            },
            testBound(10000));
        return settled ? point : QPointF(-1, -1);
    }

    // ORB-8 in the panel with its description's first words selected by a drag across them (a
    // double click edits it); the description's first run of text, or null.
    QQuickItem *openWithTheFirstWordsSelected(const DemoSession &session)
    {
        openOnDisplay(session, QStringLiteral("ORB-8"));
        if (QTest::currentTestFailed())
            return nullptr;
        const QPointF start = settledPoint(session, Place::DescriptionText, session.window());
        QQuickItem *text = readOnlyText(shown(session, QStringLiteral("descriptionReader")));
        if (!text)
            return nullptr;
        input.press(onScreen(session.window(), start - QPointF(10, 0)));
        for (int step = 1; step <= 4; ++step)
            input.moveTo(onScreen(session.window(), start + QPointF(step * 20, 0)));
        input.release();
        return QTest::qWaitFor([&] { return !text->property("selectedText").toString().isEmpty(); },
                               testBound(5000))
            ? text
            : nullptr;
    }

    // The board with `key` in the panel, the window holding the X server's keyboard focus: on a
    // display without a window manager nothing else gives it.
    void openOnDisplay(const DemoSession &session, const QString &key)
    {
        QVERIFY(QTest::qWaitForWindowExposed(session.window(), testBound(10000)));
        session.window()->requestActivate();
        openIssue(session, key);
    }

    void openSheet(DemoSession &session)
    {
        session.app().commands()->setShowCreateIssueSheet(true);
        QTRY_VERIFY_WITH_TIMEOUT(createSheet() && createSheet()->isExposed(), testBound(10000));
        // Above the main window, as a window manager keeps a dialog over its window.
        createSheet()->raise();
        createSheet()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(createSheet(), testBound(10000)));
        QQuickItem *summary = findItemByName(createSheet()->contentItem(), QStringLiteral("summaryField"));
        QTRY_VERIFY_WITH_TIMEOUT(summary && summary->isVisible() && summary->width() > 0, testBound(10000));
        QVERIFY(QQuickTest::qWaitForPolish(createSheet()));
    }

private slots:
    void init() { QVERIFY2(input.isOpen(), "These tests press keys through an X display with XTest."); }

    void aShortcutWorksWhereverTheUserClicked_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<Effect>("effect");

        const QList<std::pair<const char *, Place>> places {
            {"description text", Place::DescriptionText},
            {"comment text", Place::CommentText},
            {"field's value", Place::FieldText},
            {"column's background", Place::ColumnBackground},
        };
        const QList<std::tuple<const char *, QByteArray, Effect>> shortcuts {
            {"Ctrl+N", "Control_L+n", Effect::SheetOpens},
            {"Ctrl+R", "Control_L+r", Effect::BoardReloads},
            {"Ctrl+F", "Control_L+f", Effect::SearchTakesTheKeys},
            {"Ctrl+Comma", "Control_L+comma", Effect::SettingsOpen},
            {"Ctrl+Alt+S", "Control_L+Alt_L+s", Effect::SidebarHides},
            {"Escape", "Escape", Effect::PanelCloses},
            {"Ctrl+Q", "Control_L+q", Effect::AppQuits},
        };
        for (const auto &[where, place] : places) {
            for (const auto &[name, keys, effect] : shortcuts)
                QTest::addRow("%s, %s", where, name) << place << keys << effect;
        }
        // The sheet is a window of its own: the main window's menu keys are not its.
        for (const auto &[where, place] : {std::pair {"sheet's summary", Place::SheetSummary},
                                           std::pair {"sheet's label", Place::SheetLabel}}) {
            QTest::addRow("%s, Escape", where) << place << QByteArray("Escape") << Effect::SheetCloses;
            QTest::addRow("%s, Ctrl+Q", where) << place << QByteArray("Control_L+q") << Effect::AppQuits;
        }
    }

    void aShortcutWorksWhereverTheUserClicked()
    {
        QFETCH(Place, place);
        QFETCH(QByteArray, keys);
        QFETCH(Effect, effect);

        DemoSession session(chosenBoard());
        openOnDisplay(session, QStringLiteral("ORB-8"));
        if (QTest::currentTestFailed())
            return;
        const bool inSheet = place == Place::SheetSummary || place == Place::SheetLabel;
        if (inSheet)
            openSheet(session);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow *window = inSheet ? createSheet() : session.window();

        const QPointF point = settledPoint(session, place, window);
        QVERIFY(window->contentItem()->contains(point));
        clickAt(window, point);
        if (place == Place::DescriptionText || place == Place::CommentText)
            QTRY_VERIFY_WITH_TIMEOUT(window->activeFocusItem()
                                         && window->activeFocusItem()->inherits("QQuickTextEdit"),
                                     testBound(5000));
        QVERIFY(QQuickTest::qWaitForPolish(window));
        QCOMPARE(session.board()->property("selectedIssueKey").toString(), QStringLiteral("ORB-8"));

        const QString issueReads = session.site.agilePattern(QStringLiteral("board/1/issue"));
        const qsizetype readsBefore = session.server.receivedRequests("GET", issueReads).size();
        input.key(keys.constData());

        switch (effect) {
        case Effect::SheetOpens:
            QTRY_VERIFY_WITH_TIMEOUT(createSheet(), testBound(10000));
            break;
        case Effect::BoardReloads:
            QTRY_VERIFY_WITH_TIMEOUT(session.server.receivedRequests("GET", issueReads).size() > readsBefore,
                                     testBound(10000));
            break;
        case Effect::SearchTakesTheKeys: {
            QQuickItem *search = item(session, QStringLiteral("searchField"));
            QTRY_VERIFY_WITH_TIMEOUT(search->hasActiveFocus(), testBound(5000));
            for (const char *letter : {"O", "R", "B"})
                input.key((QByteArray("Shift_L+") + letter).constData());
            QTRY_COMPARE_WITH_TIMEOUT(search->property("text").toString(), QStringLiteral("ORB"),
                                      testBound(5000));
            break;
        }
        case Effect::SettingsOpen:
            QTRY_VERIFY_WITH_TIMEOUT(shownWindow(QStringLiteral("Settings")), testBound(10000));
            break;
        case Effect::SidebarHides:
            QTRY_VERIFY_WITH_TIMEOUT(!shown(session, QStringLiteral("sidebarColumn")), testBound(5000));
            break;
        case Effect::PanelCloses:
            QTRY_VERIFY_WITH_TIMEOUT(session.board()->property("selectedIssueKey").toString().isEmpty(),
                                     testBound(5000));
            break;
        case Effect::SheetCloses:
            QTRY_VERIFY_WITH_TIMEOUT(!createSheet(), testBound(5000));
            break;
        case Effect::AppQuits:
            QTRY_VERIFY_WITH_TIMEOUT(propertyOf(session.window(), "leaving").toBool(), testBound(5000));
            break;
        }
    }

    // Words picked with the mouse are copied by Ctrl+C, the text keeping the key.
    void aSelectedTextStillCopies()
    {
        DemoSession session(chosenBoard());
        QQuickItem *text = openWithTheFirstWordsSelected(session);
        QVERIFY(text);
        const QString selected = text->property("selectedText").toString();
        QGuiApplication::clipboard()->clear();

        input.key("Control_L+c");
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), selected, testBound(5000));
        QCOMPARE(session.board()->property("selectedIssueKey").toString(), QStringLiteral("ORB-8"));
    }

    // A click on an empty part of the board takes the keyboard from the text and ends its
    // selection, which the window then no longer draws.
    void aClickBesideTheTextTakesTheKeyboardFromIt()
    {
        DemoSession session(chosenBoard());
        QQuickItem *text = openWithTheFirstWordsSelected(session);
        QVERIFY(text);
        const QRect textArea = text->mapRectToScene(QRectF(0, 0, text->width(), 16)).toRect();
        const QColor highlight = text->property("selectionColor").value<QColor>();
        const auto highlighted = [&] {
            const QImage shot = session.window()->grabWindow().copy(textArea);
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    if (shot.pixelColor(x, y) == highlight)
                        return true;
                }
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(highlighted(), testBound(5000));

        clickAt(session.window(), settledPoint(session, Place::ColumnBackground, session.window()));
        QTRY_VERIFY_WITH_TIMEOUT(session.window()->activeFocusItem() != text, testBound(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!highlighted(), testBound(5000));
        QCOMPARE(session.board()->property("selectedIssueKey").toString(), QStringLiteral("ORB-8"));
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestWindowShortcuts>(argc, argv);
}

#include "tst_windowshortcuts.moc"
