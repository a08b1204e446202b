/*
 * Starts the application against the fake Jira Cloud, has one kind of request refused with a very
 * long reason, and checks by simulated mouse and wheel that the reason can be read and answered.
 * addPlaceRows() supplies the data rows; answerInReach() runs one: it sets the fault, brings up
 * the failure, measures it, then presses the answering control and checks the effect. The
 * measuring helpers work in scene coordinates, so items, clips and window compare directly. A
 * failed check returns from its own function alone, hence the QTest::currentTestFailed() before
 * the answer is given.
 */
#pragma once

// Jira's longest reasons in every place the board window shows one, in the whole application at
// a normal window size, and in the settings window and the create sheet at the size they open
// with: the control that answers the failure stays whole inside the window and takes a click,
// and the reason is drawn within the window's width with its lines apart, all of it brought into
// sight by the wheel.
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "FakeJiraServer.h"
#include "LongErrorMessage.h"
#include "QuickItemSearch.h"
#include "SheetDriving.h"
#include "WheelTurns.h"

#include <QGuiApplication>
#include <QObject>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <cmath>
#include <initializer_list>

namespace quillmere {

// Declares no test function of its own: the helpers are protected and static for a derived class,
// whose data function calls addPlaceRows() and whose test function calls answerInReach().
class LongErrorMessagesTestCase : public QObject
{
    Q_OBJECT

protected:
    static QRectF sceneRect(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // Where a text is drawn: its box, or further where its lines run past the box.
    static QRectF drawnRect(const QQuickItem *text)
    {
        // The larger of box and content counts in each direction: a box 300 wide whose text is 420
        // wide gives 420. The rectangle starts at the item's origin, so text running out to the
        // left or above is not covered.
        return text->mapRectToScene(QRectF(0, 0, qMax(text->width(), text->property("contentWidth").toReal()),
                                           qMax(text->height(), text->property("contentHeight").toReal())));
    }

    static QRectF windowRect(const QQuickWindow *window)
    {
        return QRectF(0, 0, window->width(), window->height());
    }

    // Where the window shows `item`: its box cut to the window and to every clipping item around it.
    static QRectF inSight(QQuickItem *item, const QRectF &drawn)
    {
        // `drawn` must be in scene coordinates. An area from y 0 to 500 inside a clipping item
        // that spans 100 to 300 comes out as 100 to 300. The walk starts at the parent, so the
        // item's own clip is not applied. When nothing is left the result is an empty rectangle at
        // 0,0.
        QRectF area = drawn.intersected(windowRect(item->window()));
        for (QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
            if (around->clip())
                area = area.intersected(sceneRect(around));
        }
        return area;
    }

    static QString placed(const QRectF &area)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    }

    static QQuickItem *shown(QQuickItem *root, const QString &name)
    {
        // isVisible() is also false when an ancestor is hidden, so an item inside a closed panel
        // does not count. Callers read null as "not on screen" and look the item up again after a
        // step that may have rebuilt it.
        return findItem(root,
                        [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
    }

    static QQuickItem *shownButton(QQuickItem *root, const QString &text)
    {
        // Finds buttons by their label, for those the test has no object name for. The inherits()
        // test takes in whatever button type the style uses.
        return findItem(root, [&](QQuickItem *item) {
            return item->inherits("QQuickAbstractButton") && item->isVisible()
                && item->property("text").toString() == text;
        });
    }

    // A control the user answers with: drawn whole inside the window, nothing over its box cut off.
    static void verifyInReach(QQuickItem *control, const char *what)
    {
        QVERIFY2(control && control->isVisible() && control->width() > 0, what);
        // Layouts settle during polish; measured earlier, the control could still have its old
        // place or size.
        QVERIFY(QQuickTest::qWaitForPolish(control->window()));
        const QRectF at = sceneRect(control);
        const QRectF seen = inSight(control, at);
        // Half a pixel is allowed for fractional positions. A button 100 wide that starts at x
        // 1200 in a 1280 wide window shows 80, which is under 99.5, and fails.
        QVERIFY2(seen.width() >= at.width() - 0.5 && seen.height() >= at.height() - 0.5,
                 qPrintable(QStringLiteral("%1 at %2, of it in sight %3 in the %4x%5 window")
                                .arg(QLatin1String(what), placed(at), placed(seen))
                                .arg(control->window()->width())
                                .arg(control->window()->height())));
    }

    // Clicks the middle of a control in reach.
    static void press(QQuickItem *control, const char *what)
    {
        verifyInReach(control, what);
        // The check above returns to here even when it failed, perhaps on a null control, which
        // the click below would dereference.
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(control->window(), Qt::LeftButton, {}, sceneRect(control).center().toPoint());
    }

    static void type(QQuickWindow *window, const QString &text)
    {
        // Sends one key click per character. toLatin1() turns anything outside Latin-1 into a
        // zero, so `text` has to stay within that set.
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    }

    // The message takes a bounded room, at most a quarter of its window's height, and leaves the
    // rest to what the user came for.
    static void verifyBounded(QQuickItem *message)
    {
        QVERIFY2(message && message->isVisible(), "no message shown");
        QVERIFY(QQuickTest::qWaitForPolish(message->window()));
        // In a window 800 px tall the message may take up to 200 px.
        const qreal most = message->window()->height() / 4.0;
        QVERIFY2(message->height() <= most,
                 qPrintable(QStringLiteral("the message is %1 px tall in the %2 px tall window")
                                .arg(message->height())
                                .arg(message->window()->height())));
    }

    // The wheel turned over `over`, a notch at a time, until the control is whole in sight; a
    // long reason above it takes no more turns than a short one.
    static void turnUntilInReach(QQuickItem *control, QPointF over, int notches)
    {
        QVERIFY(control);
        QQuickWindow *window = control->window();
        QQuickItem *view = control->parentItem();
        // The nearest scrolling view around the control is needed for its "moving" property, which
        // tells when a turn has ended.
        while (view && !view->inherits("QQuickFlickable"))
            view = view->parentItem();
        QVERIFY(view);
        // Looks before it turns, so a control already in sight takes no notch. With `notches` at 3
        // there are up to three turns and four looks; the fourth look fails the test if the
        // control is still cut off.
        for (int notch = 0;; ++notch) {
            QVERIFY(QQuickTest::qWaitForPolish(window));
            const QRectF at = sceneRect(control);
            const QRectF seen = inSight(control, at);
            if (seen.width() >= at.width() - 0.5 && seen.height() >= at.height() - 0.5)
                return;
            QVERIFY2(notch < notches,
                     qPrintable(
                         QStringLiteral("out of sight after %1 notches, at %2").arg(notch).arg(placed(at))));
            turnWheelDown(window, over);
            // The view glides to where the notch takes it; at its end, the notch moves nothing.
            static_cast<void>(QTest::qWaitFor([&] { return sceneRect(control) != at; }, 200));
            // The next measurement must be taken at rest, or a control gliding past could count as
            // in reach.
            QTRY_VERIFY(!view->property("moving").toBool());
        }
    }

    // The message as drawn: every line Jira sent, apart; within the window's width and its own
    // box; whole lines in sight; the rest brought into sight by the wheel turned over it.
    static void verifyReadable(QQuickItem *message, const QString &said)
    {
        QVERIFY2(message && message->isVisible(), "no message shown");
        QQuickItem *text = findItem(
            message, [](QQuickItem *item) { return item->inherits("QQuickText") && item->isVisible(); });
        QVERIFY(text);
        QQuickWindow *window = text->window();
        QVERIFY(QQuickTest::qWaitForPolish(window));
        const QString drawn = text->property("text").toString();
        // `said` has to appear unbroken, line breaks included, but other words may stand before or
        // after it.
        QVERIFY2(drawn.contains(said),
                 qPrintable(QStringLiteral("Jira's reason not shown as sent, with its lines: \"%1…\"")
                                .arg(drawn.left(160))));
        QVERIFY2(!text->property("truncated").toBool(), "the text is cut short");

        const QRectF box = drawnRect(text);
        QVERIFY2(
            box.left() >= -0.5 && box.right() <= window->width() + 0.5,
            qPrintable(
                QStringLiteral("text at %1 in the %2 px wide window").arg(placed(box)).arg(window->width())));
        const qreal drawnWidth = text->property("contentWidth").toReal();
        // Text wider than its box would be a word that did not wrap, as the row with one word of
        // 5000 letters could give.
        QVERIFY2(
            drawnWidth <= text->width() + 1,
            qPrintable(QStringLiteral("text %1 px wide in a box of %2").arg(drawnWidth).arg(text->width())));

        const int lines = text->property("lineCount").toInt();
        QVERIFY(lines > 0);
        // The average height of a line: 200 lines in a content height of 3200 make 16.
        const qreal line = text->property("contentHeight").toReal() / lines;
        const QRectF seen = inSight(text, box);
        QVERIFY2(seen.height() >= line - 0.5,
                 qPrintable(QStringLiteral("text in sight: %1").arg(placed(seen))));
        // This matters while text continues below the visible part. With lines of 16 and the
        // text's top at 100, a visible bottom at 260 gives a remainder of 0 and passes, while 268
        // gives 8, half a line, and fails. Remainders within a pixel of 0 or of a full line are
        // taken as rounding.
        if (box.bottom() > seen.bottom() + 0.5) {
            const qreal cut = std::fmod(seen.bottom() - box.top(), line);
            QVERIFY2(
                cut < 1 || cut > line - 1,
                qPrintable(
                    QStringLiteral("the last line in sight is cut %1 px into its %2").arg(cut).arg(line)));
        }

        // The point is fixed before the first turn and reused, so the wheel keeps acting on the
        // same spot while the text moves beneath it.
        const QPointF over = seen.center();
        QTest::mouseMove(window, over.toPoint());
        const auto lastLineInSight = [&] {
            return drawnRect(text).bottom() <= inSight(text, drawnRect(text)).bottom() + 0.5;
        };
        // Turned until the last line shows, or the text no longer moves.
        for (int still = 0; still < 5 && !lastLineInSight();) {
            const qreal before = sceneRect(text).top();
            turnWheelDown(window, over);
            const bool moved =
                QTest::qWaitFor([&] { return !qFuzzyCompare(sceneRect(text).top(), before); }, 200);
            still = moved ? 0 : still + 1;
        }
        QVERIFY2(lastLineInSight(),
                 qPrintable(QStringLiteral("the last line out of reach: text at %1, in sight %2")
                                .arg(placed(drawnRect(text)), placed(inSight(text, drawnRect(text))))));
        // The bottom check alone would also pass for a text scrolled away above the window: its
        // bottom is negative and the empty visible area ends at 0. At least a line's height must
        // therefore still show.
        QVERIFY2(inSight(text, drawnRect(text)).height() >= line - 0.5, "the last line not in sight");
    }

    // The rows of answeringControlStaysInReach for these places: Jira's reason of 200 lines, and
    // of one word of 5,000 letters.
    static void addPlaceRows(std::initializer_list<const char *> places)
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("said");
        // Two rows per place, named for instance "refresh notice, 200 lines". The place is also
        // the string answerInReach() compares, so both must be spelled alike.
        for (const char *place : places) {
            QTest::addRow("%s, 200 lines", place) << QString::fromLatin1(place) << manyLinedJiraError(200);
            QTest::addRow("%s, one word of 5000 letters", place)
                << QString::fromLatin1(place) << unbrokenJiraError(5000);
        }
    }

    // Jira refuses with its longest reason; the user reads it and answers it with Dismiss, Retry,
    // OK, the board picker or the editor, each pressed with the mouse to see it act.
    static void answerInReach()
    {
        QFETCH(QString, place);
        QFETCH(QString, said);
        const FakeJiraServer::Fault refused {.status = 400, .errorMessage = said};
        DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                             {QStringLiteral("selectedBoardId"), 1}});
        FakeJiraServer &server = session.server;
        // Refused from the start, until the test lets the next try through.
        if (place == "project list failure")
            server.injectFault("GET", session.site.platformPattern(QStringLiteral("project")), refused, 1000);
        else if (place == "field definitions tip" || place == "settings field list")
            server.injectFault("GET", session.site.platformPattern(QStringLiteral("field")), refused, 1000);
        else if (place == "board load failure")
            server.injectFault("GET", session.site.agilePattern(QStringLiteral("board/1/configuration")),
                               refused, 1000);

        QQuickWindow *window = session.window();
        QVERIFY(window);
        window->resize(1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Resizing may take effect late, and positions measured against the old width would be
        // wrong.
        QTRY_COMPARE(window->contentItem()->width(), 1280.0);
        QQuickItem *root = window->contentItem();
        // After a failed board load the awaited columns would not come. The two places left out
        // wait for their own failure item instead.
        if (place != "board load failure" && place != "project list failure")
            QVERIFY(session.waitForBoard());

        if (place == "save banner") {
            press(shown(root, QStringLiteral("card:ORB-14")), "the card");
            // Waits for the issue to open before the fault is set, so that the edit below goes to
            // the issue whose PUT is refused.
            QTRY_COMPARE(propertyOf(shown(root, QStringLiteral("issueKey")), "text").toString(),
                         QStringLiteral("ORB-14"));
            server.injectFault("PUT", session.site.platformPattern(QStringLiteral("issue/ORB-14")), refused);
            QQuickItem *summary = nullptr;
            // The lookup is repeated inside the condition because the item may not exist at first;
            // the assignment keeps the one found for use afterwards.
            QTRY_VERIFY((summary = shown(root, QStringLiteral("summaryText"))));
            QVERIFY(QQuickTest::qWaitForPolish(window));
            QTest::mouseDClick(window, Qt::LeftButton, {}, summary->mapToScene(QPointF(10, 10)).toPoint());
            QQuickItem *field = nullptr;
            QTRY_VERIFY((field = shown(root, QStringLiteral("summaryField"))) && field->hasActiveFocus());
            // Typed without clearing the field, so the words join the old summary, and Return then
            // sends the edit that is refused.
            type(window, QStringLiteral(" kept"));
            QTest::keyClick(window, Qt::Key_Return);

            QQuickItem *banner = nullptr;
            QTRY_VERIFY((banner = shown(root, QStringLiteral("saveErrorBanner"))));
            verifyInReach(shown(banner, QStringLiteral("dismissButton")), "Dismiss");
            // The editor has to stay open beside the banner, with the refused words still in it.
            verifyInReach(shown(root, QStringLiteral("summaryField")), "the summary's editor");
            verifyReadable(shown(banner, QStringLiteral("saveErrorText")), said);
            if (QTest::currentTestFailed())
                return;

            press(shown(root, QStringLiteral("summaryField")), "the summary's editor");
            QTRY_VERIFY(propertyOf(shown(root, QStringLiteral("summaryField")), "activeFocus").toBool());
            QTest::keyClick(window, Qt::Key_End);
            type(window, QStringLiteral(" again"));
            // Ending in " kept again" proves two things: the refused edit was not lost, and the
            // field still takes keys while the banner is up.
            QTRY_VERIFY(propertyOf(shown(root, QStringLiteral("summaryField")), "text")
                            .toString()
                            .endsWith(" kept again"));
            press(shown(root, QStringLiteral("dismissButton")), "Dismiss");
            QTRY_VERIFY(!shown(root, QStringLiteral("saveErrorBanner")));
        } else if (place == "refresh notice") {
            // Set after the board has loaded, so the refresh is refused and not the first load.
            // The board stays on screen with a notice, and the Retry below is expected to succeed
            // without the faults being cleared.
            server.injectFault("GET", session.site.agilePattern(QStringLiteral("board/1/issue")), refused);
            press(shown(root, QStringLiteral("refreshButton")), "the refresh button");
            QQuickItem *notice = nullptr;
            QTRY_VERIFY((notice = shown(root, QStringLiteral("loadFailureNotice"))));
            verifyInReach(shown(notice, QStringLiteral("loadFailureRetry")), "Retry");
            verifyReadable(shown(notice, QStringLiteral("loadFailureText")), said);
            if (QTest::currentTestFailed())
                return;

            press(shown(notice, QStringLiteral("loadFailureRetry")), "Retry");
            QTRY_VERIFY(!shown(root, QStringLiteral("loadFailureNotice")));
            // The notice must be gone because the error was cleared, not merely because it was
            // hidden.
            QVERIFY(!session.board()->error());
        } else if (place == "board load failure") {
            QQuickItem *failed = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((failed = shown(root, QStringLiteral("errorState"))), 20000);
            verifyInReach(shownButton(failed, QStringLiteral("Retry")), "Retry");
            verifyReadable(shown(failed, QStringLiteral("messageDetail")), said);
            if (QTest::currentTestFailed())
                return;

            // The fault set at the start would meet the retry too, so it is lifted first. The
            // board must then load in full.
            server.clearFaults();
            press(shownButton(failed, QStringLiteral("Retry")), "Retry");
            QVERIFY(session.waitForBoard());
        } else if (place == "project list failure") {
            QQuickItem *failure = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((failure = shown(root, QStringLiteral("projectsFailure"))), 20000);
            // With the project list refused, the board picker must still be there and usable, as
            // the steps below try out.
            QTRY_VERIFY(shown(root, QStringLiteral("boardPicker")));
            verifyInReach(shown(failure, QStringLiteral("retryButton")), "Retry");
            verifyInReach(shown(root, QStringLiteral("boardPicker")), "the board picker");
            verifyReadable(shown(failure, QStringLiteral("loadFailureMessage")), said);
            if (QTest::currentTestFailed())
                return;

            QQuickItem *boardPicker = shown(root, QStringLiteral("boardPicker"));
            press(boardPicker, "the board picker");
            QObject *choices = boardPicker->property("popup").value<QObject *>();
            QVERIFY(choices);
            // "opened" turns true once the opening transition is over, and "visible" turns false
            // once the closing one is. Waiting for both keeps the popup from covering the Retry
            // pressed next.
            QTRY_VERIFY(choices->property("opened").toBool());
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY(!choices->property("visible").toBool());
            server.clearFaults();
            press(shown(failure, QStringLiteral("retryButton")), "Retry");
            // The project picker takes the failure's place once the list has arrived.
            QTRY_VERIFY(shown(root, QStringLiteral("projectPicker")));
            QVERIFY(!shown(root, QStringLiteral("projectsFailure")));
        } else if (place == "field definitions tip") {
            QQuickItem *failure = nullptr;
            QTRY_VERIFY((failure = shown(root, QStringLiteral("fieldsFailure"))));
            verifyInReach(failure, "the retrying warning");
            QVERIFY(QQuickTest::qWaitForPolish(window));
            // The pointer comes from the board and rests on the warning.
            QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
            QTest::mouseMove(window, sceneRect(failure).center().toPoint());
            QObject *tip = nullptr;
            // A tooltip is a popup, not an item, so the item search cannot find it; it is looked
            // for among the warning's object children.
            for (QObject *child : failure->children()) {
                if (child->inherits("QQuickToolTip"))
                    tip = child;
            }
            QVERIFY(tip);
            QTRY_VERIFY(tip->property("opened").toBool());
            verifyReadable(tip->property("contentItem").value<QQuickItem *>(), said);
            // Reading turned the wheel over the tip, which must not have closed it.
            QVERIFY(tip->property("visible").toBool());
            if (QTest::currentTestFailed())
                return;

            server.clearFaults();
            // The warning is itself the control that retries, so a click on it has to make it go
            // away.
            press(failure, "the retrying warning");
            QTRY_VERIFY(!shown(root, QStringLiteral("fieldsFailure")));
        } else if (place == "move alert") {
            // Refuses the transition request that dropping the card in another column sends.
            server.injectFault(
                "POST", session.site.platformPattern(QStringLiteral("issue/ORB-17/transitions")), refused);
            QQuickItem *card = nullptr;
            QTRY_VERIFY((card = shown(root, QStringLiteral("card:ORB-17"))) && card->height() > 0);
            // Other items may carry a columnId as well; asking for a "rows" property too picks out
            // the one that holds the column's cards.
            QQuickItem *target = findItem(root, [](QQuickItem *item) {
                return item->property("columnId").toString() == QLatin1String("In Progress")
                    && item->property("rows").isValid();
            });
            QVERIFY(target);
            QVERIFY(QQuickTest::qWaitForPolish(window));
            const QPoint from = card->mapToScene(QPointF(30, 12)).toPoint();
            const QPointF to = target->mapToScene(QPointF(target->width() / 2, 20));
            QTest::mousePress(window, Qt::LeftButton, {}, from);
            // The pointer travels in twenty even steps, since a jump from press to release would
            // not be taken as a drag. From x 100 to x 500 each step is 20 px, and the last lands
            // exactly on `to`.
            for (int step = 1; step <= 20; ++step)
                QTest::mouseMove(window, (from + (to - QPointF(from)) * step / 20.0).toPoint());
            QTest::mouseRelease(window, Qt::LeftButton, {}, to.toPoint());

            QObject *alert = window->findChild<QObject *>(QStringLiteral("moveAlert"));
            QVERIFY(alert);
            QTRY_VERIFY(alert->property("opened").toBool());
            // The dialog's buttons sit in its footer, so OK is searched for there and not in the
            // whole window.
            QQuickItem *buttons = alert->property("footer").value<QQuickItem *>();
            QVERIFY(buttons);
            verifyInReach(shownButton(buttons, QStringLiteral("OK")), "OK");
            verifyReadable(shown(root, QStringLiteral("moveAlertText")), said);
            if (QTest::currentTestFailed())
                return;

            press(shownButton(buttons, QStringLiteral("OK")), "OK");
            QTRY_VERIFY(!alert->property("visible").toBool());
            // Closing the alert must also clear the message in the board's model, or it would be
            // left over for later.
            QVERIFY(session.board()->moveErrorMessage().isEmpty());
        } else if (place == "settings field list") {
            press(shown(root, QStringLiteral("settingsButton")), "the settings button");
            // The settings are a window of their own, so the searches below start from its content
            // item and not from `root`.
            auto *settings = window->findChild<QQuickWindow *>(QStringLiteral("settingsWindow"));
            QVERIFY(settings);
            QTRY_VERIFY(settings->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            QQuickItem *tab = nullptr;
            QTRY_VERIFY((tab = shown(settings->contentItem(), QStringLiteral("tab:Card Appearance"))));
            press(tab, "the Card Appearance tab");
            QQuickItem *failure = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (failure = shown(settings->contentItem(), QStringLiteral("loadFailure"))), 20000);
            QQuickItem *message = shown(failure, QStringLiteral("loadError"));
            verifyBounded(message);
            // Retry is brought into sight by the wheel turned over the switches above it.
            QQuickItem *above = shown(settings->contentItem(), QStringLiteral("showIssueType"));
            QVERIFY(above);
            // Three notches must do, however long the reason is; this works because the message's
            // height is bounded, as checked just before.
            turnUntilInReach(shown(failure, QStringLiteral("retryButton")), sceneRect(above).center(), 3);
            verifyReadable(message, said);
            if (QTest::currentTestFailed())
                return;

            server.clearFaults();
            press(shown(failure, QStringLiteral("retryButton")), "Retry");
            // The lists appearing show that the retry fetched the field definitions.
            QTRY_VERIFY_WITH_TIMEOUT(shown(settings->contentItem(), QStringLiteral("fieldLists")), 20000);
        } else if (place == "create sheet") {
            QQuickWindow *sheet = sheetOpenedWithCtrlN(session);
            QVERIFY(sheet);
            waitUntilLoaded(sheet);
            auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
            QVERIFY(model);
            typeInto(sheet, QStringLiteral("Refused at first"));
            QTRY_COMPARE(model->summary(), QStringLiteral("Refused at first"));
            // Without the required fields filled in, the sheet might not send the request that is
            // to be refused.
            fillRequiredFields(model, session.site);
            const QString create = session.site.platformPattern(QStringLiteral("issue"));
            server.injectFault("POST", create, refused);
            press(shown(sheet->contentItem(), QStringLiteral("createButton")), "Create");

            QQuickItem *message = nullptr;
            // Waiting for the submission to end as well makes sure the text is the outcome of this
            // attempt and that Create can be pressed again.
            QTRY_VERIFY_WITH_TIMEOUT(
                !model->isSubmitting()
                    && (message = shown(sheet->contentItem(), QStringLiteral("errorText"))),
                20000);
            verifyBounded(message);
            verifyInReach(message, "the reason");
            verifyInReach(shown(sheet->contentItem(), QStringLiteral("cancelButton")), "Cancel");
            verifyReadable(message, said);
            if (QTest::currentTestFailed())
                return;

            press(shown(sheet->contentItem(), QStringLiteral("createButton")), "Create");
            // Two requests in all: the refused one and this one. The sheet closing afterwards
            // shows that the second was accepted and that the entries had survived the refusal.
            QTRY_COMPARE_WITH_TIMEOUT(server.receivedRequests("POST", create).size(), 2, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!sheetWindow(), 20000);
        } else {
            // A misspelled place in the data rows fails here instead of passing with nothing
            // tested.
            QFAIL("no such place");
        }
    }

private slots:
    void initTestCase()
    {
        // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, so it
        // is set here, ahead of the first session.
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        // As on the desktop: the pointer resting on a control hovers it, which shows its tooltip.
        QGuiApplication::styleHints()->setUseHoverEffects(true);
    }
};

} // namespace quillmere
