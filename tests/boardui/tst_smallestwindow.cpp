#include "CommentComposer.h"
#include "IssueDetailViewModel.h"
#include "LongErrorMessage.h"
#include "MainViewModel.h"
#include "MainWindowTestCase.h"
#include "RendererDriving.h"
#include "TipTapCoordinator.h"
#include "WheelTurns.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QtQuickTest/quicktest.h>

#include <optional>

using namespace quillmere;
using namespace Qt::StringLiterals;

// The main window at the smallest size it allows, with the sidebar and the detail panel shown:
// the board's refusals and the panel's comment failure are read in the room left to them, a
// message shown again starts at its top, and Reply shows the composer it puts the caret in.
class TestSmallestWindow : public MainWindowTestCase
{
    Q_OBJECT

private:
    // `key` opened in the panel on the wide board, then the window made as small as it goes,
    // with the panel at its top.
    static void openInTheSmallestWindow(const DemoSession &session, const QString &key)
    {
        openIssue(session, key);
        if (QTest::currentTestFailed())
            return;
        resize(session, session.window()->minimumWidth(), session.window()->minimumHeight());
        QTRY_COMPARE(session.window()->contentItem()->width(), qreal(session.window()->minimumWidth()));
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        QVERIFY(propertyOf(item(session, u"sidebarColumn"_s), "visible").toBool());
    }

    // The panel's scrolling list, resting.
    static QQuickItem *restingPanel(const DemoSession &session)
    {
        QQuickItem *panel = shown(session, u"issueContent"_s);
        if (!panel || !QTest::qWaitFor([&] { return !panel->property("moving").toBool(); }, 5000)
            || !QQuickTest::qWaitForPolish(session.window()))
            return nullptr;
        return panel;
    }

    static bool inSight(QQuickItem *view, QQuickItem *item)
    {
        return view && item && item->isVisible()
            && sceneRect(view).adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(item));
    }

    // The wheel turned over the panel, a notch at a time, until `target()` is in its sight.
    static void scrollPanelTo(const DemoSession &session, const std::function<QQuickItem *()> &target)
    {
        for (int notch = 0; notch < 60; ++notch) {
            QQuickItem *panel = restingPanel(session);
            QVERIFY(panel);
            if (inSight(panel, target()))
                return;
            turnWheelDown(session.window(), sceneRect(panel).center());
        }
        QFAIL("the wheel does not bring it into the panel's sight");
    }

    // How many pixels the window draws within the part of `text` it shows that are not the
    // colour most of them have: the letters drawn over its background.
    static int inkOf(const DemoSession &session, QQuickItem *text)
    {
        QRectF area = sceneRect(text).intersected(QRectF(QPointF(), session.window()->size()));
        for (QQuickItem *around = text->parentItem(); around; around = around->parentItem()) {
            if (around->clip())
                area = area.intersected(sceneRect(around));
        }
        const QImage drawn = session.window()->grabWindow().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = drawn.devicePixelRatio();
        const QRect pixels =
            QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect().intersected(drawn.rect());
        QHash<QRgb, int> counts;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                ++counts[drawn.pixel(x, y)];
        }
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(background))
                background = it.key();
        }
        int ink = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QRgb pixel = drawn.pixel(x, y);
                ink += qAbs(qGray(pixel) - qGray(background)) > 80;
            }
        }
        return ink;
    }

    // The message is drawn, with room for a dozen letters to a line.
    static void verifyDrawn(const DemoSession &session, QQuickItem *message)
    {
        QQuickItem *text = findItem(
            message, [](QQuickItem *item) { return item->inherits("QQuickText") && item->isVisible(); });
        QVERIFY(text);
        const QFontMetricsF metrics(text->property("font").value<QFont>());
        QVERIFY2(text->width() >= 12 * metrics.averageCharWidth(),
                 qPrintable(u"the text has %1 px to a line"_s.arg(text->width())));
        QVERIFY2(inkOf(session, text) > 40, "no text drawn");
    }

    static QQuickItem *commentRowOf(const DemoSession &session, const QString &commentId)
    {
        return findItem(session.window()->contentItem(), [&](QQuickItem *item) {
            return item->objectName() == "commentRow"_L1 && item->isVisible()
                && item->property("comment").toMap().value(u"id"_s).toString() == commentId;
        });
    }

private slots:
    void refusalsAreReadInTheSmallestWindow_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");
        for (const char *place : {"refresh notice", "move alert"}) {
            QTest::addRow("%s, a short reason", place)
                << QString::fromLatin1(place) << u"The board is being re-indexed."_s;
            QTest::addRow("%s, 200 lines", place) << QString::fromLatin1(place) << manyLinedJiraError(200);
        }
    }

    // Jira refuses a refresh or a move while the board has only the room the sidebar and the
    // panel leave it: the reason is drawn, and the control that answers it is inside its frame.
    void refusalsAreReadInTheSmallestWindow()
    {
        QFETCH(QString, place);
        QFETCH(QString, reason);
        DemoSession session(chosenBoard());
        openInTheSmallestWindow(session, u"ORB-15"_s);
        if (QTest::currentTestFailed())
            return;
        const FakeJiraServer::Fault refused {.status = 400, .errorMessage = reason};
        QQuickItem *frame = nullptr;
        QQuickItem *message = nullptr;
        QQuickItem *answer = nullptr;
        if (place == "refresh notice"_L1) {
            session.server.injectFault("GET", session.site.agilePattern(u"board/1/issue"_s), refused);
            clickShown(session, u"refreshButton"_s);
            QTRY_VERIFY((frame = shown(session, u"loadFailureNotice"_s)));
            message = shown(session, u"loadFailureNotice/loadFailureText"_s);
            answer = shown(session, u"loadFailureNotice/loadFailureRetry"_s);
        } else {
            session.server.injectFault("PUT", session.site.agilePattern(u"issue/rank"_s), refused);
            // ORB-18 dragged below ORB-12, in the part of the Backlog the board shows.
            QQuickItem *card = item(session, u"card:ORB-18"_s);
            QQuickItem *below = item(session, u"card:ORB-12"_s);
            QVERIFY(card && below);
            QVERIFY(QQuickTest::qWaitForPolish(session.window()));
            const QPoint from = card->mapToScene(QPointF(24, card->height() / 2)).toPoint();
            const QPointF to = below->mapToScene(QPointF(24, below->height() * 0.75));
            QTest::mousePress(session.window(), Qt::LeftButton, {}, from);
            for (int step = 1; step <= 20; ++step)
                QTest::mouseMove(session.window(), (from + (to - QPointF(from)) * step / 20.0).toPoint());
            QTest::mouseRelease(session.window(), Qt::LeftButton, {}, to.toPoint());
            QObject *alert = session.window()->findChild<QObject *>(u"moveAlert"_s);
            QVERIFY(alert);
            QTRY_VERIFY(alert->property("opened").toBool());
            frame = alert->property("background").value<QQuickItem *>();
            message = shown(session, u"moveAlertText"_s);
            answer = findItem(alert->property("footer").value<QQuickItem *>(), [](QQuickItem *item) {
                return item->inherits("QQuickAbstractButton") && item->property("text").toString() == "OK"_L1;
            });
            auto *title = alert->property("header").value<QQuickItem *>();
            QVERIFY(title);
            QVERIFY2(!title->property("truncated").toBool(),
                     qPrintable(u"the title is cut short in %1 px"_s.arg(title->width())));
        }
        QVERIFY(frame && message && answer);
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));

        QVERIFY2(isReachable(session, frame), qPrintable(u"%1 outside the window"_s.arg(place)));
        const QRectF inside = sceneRect(frame).adjusted(1, 1, -1, -1);
        QVERIFY2(inside.contains(sceneRect(answer)),
                 qPrintable(u"%1 at %2 px wide, its button runs past it"_s.arg(place).arg(inside.width())));
        verifyDrawn(session, message);
    }

    void aMessageShownAgainStartsAtItsTop_data()
    {
        QTest::addColumn<bool>("sameReason");
        QTest::newRow("the same reason") << true;
        QTest::newRow("another reason") << false;
    }

    // The project list fails with a long reason, the user scrolls it and presses Retry: the
    // failure that comes back is read from its first line.
    void aMessageShownAgainStartsAtItsTop()
    {
        QFETCH(bool, sameReason);
        DemoSession session(chosenBoard());
        const QString projects = session.site.platformPattern(u"project"_s);
        session.server.injectFault("GET", projects, {.status = 400, .errorMessage = manyLinedJiraError(200)},
                                   1000);
        resize(session, session.window()->minimumWidth(), session.window()->minimumHeight());
        QQuickItem *message = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((message = shown(session, u"projectsFailure/loadFailureMessage"_s)), 20000);
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        const QPointF over = sceneRect(message).center();
        QTest::mouseMove(session.window(), over.toPoint());
        for (int notch = 0; notch < 20 && message->property("contentY").toReal() < 100; ++notch) {
            turnWheelDown(session.window(), over);
            QTRY_VERIFY(!message->property("moving").toBool());
        }
        QVERIFY(message->property("contentY").toReal() >= 100);

        if (!sameReason) {
            session.server.clearFaults();
            session.server.injectFault("GET", projects,
                                       {.status = 400, .errorMessage = manyLinedJiraError(150)}, 1000);
        }
        const qsizetype asked = session.server.receivedRequests("GET", projects).size();
        clickShown(session, u"projectsFailure/retryButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(session.server.receivedRequests("GET", projects).size() > asked
                                     && !mainViewModel(session)->isLoadingProjects()
                                     && (message = shown(session, u"projectsFailure/loadFailureMessage"_s)),
                                 20000);
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        QQuickItem *text = findItem(
            message, [](QQuickItem *item) { return item->inherits("QQuickText") && item->isVisible(); });
        QVERIFY(text);
        QVERIFY2(qAbs(sceneRect(text).top() - sceneRect(message).top()) < 0.5,
                 qPrintable(u"the message shows from %1 px into it"_s.arg(sceneRect(message).top()
                                                                          - sceneRect(text).top())));
    }

    void aRefusedCommentKeepsTheComposerInSight_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reason");
        QTest::newRow("200 lines") << u"ORB-8"_s << manyLinedJiraError(200);
        QTest::newRow("one word of 5000 letters") << u"ORB-8"_s << unbrokenJiraError(5000);
        QTest::newRow("no comments yet, 200 lines") << u"ORB-12"_s << manyLinedJiraError(200);
        QTest::newRow("no comments yet, a short reason") << u"ORB-12"_s << u"Comments are closed."_s;
    }

    // Jira refuses a comment with its longest reason, below the comments or where the issue has
    // none yet: the failure takes a bounded room between the draft and "Add Comment", both stay
    // in sight, and the panel does not go back up.
    void aRefusedCommentKeepsTheComposerInSight()
    {
        QFETCH(QString, key);
        QFETCH(QString, reason);
        DemoSession session(chosenBoard());
        openInTheSmallestWindow(session, key);
        if (QTest::currentTestFailed())
            return;
        scrollPanelTo(session, [&] { return shown(session, u"commentPlaceholder"_s); });
        if (QTest::currentTestFailed())
            return;
        clickShown(session, u"commentPlaceholder"_s);
        type(session, u"Kept draft"_s);
        const CommentComposer &composer = *detailViewModel(session)->composer();
        QTRY_VERIFY_WITH_TIMEOUT(
            composer.commentContent() && composer.commentContent()->plainText() == "Kept draft"_L1, 30000);
        session.server.injectFault("POST", session.site.platformPattern(u"issue/%1/comment"_s.arg(key)),
                                   {.status = 400, .errorMessage = reason});
        scrollPanelTo(session, [&] { return shown(session, u"addComment"_s); });
        if (QTest::currentTestFailed())
            return;
        QQuickItem *panel = restingPanel(session);
        QVERIFY(panel);
        const qreal scrolledTo = panel->property("contentY").toReal();

        clickShown(session, u"addComment"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!composer.isSubmittingComment() && composer.commentError(), 30000);
        QVERIFY((panel = restingPanel(session)));
        QVERIFY2(panel->property("contentY").toReal() >= scrolledTo - 0.5,
                 qPrintable(u"the panel went back up from %1 to %2"_s.arg(scrolledTo)
                                .arg(panel->property("contentY").toReal())));
        QQuickItem *error = shown(session, u"commentError"_s);
        QVERIFY(error);
        QVERIFY2(error->height() < 200, qPrintable(u"the failure is %1 px tall"_s.arg(error->height())));
        for (const QString &name : {u"commentEditor"_s, u"addComment"_s})
            QVERIFY2(inSight(panel, shown(session, name)), qPrintable(name + u" out of the panel's sight"_s));
        QVERIFY(sceneRect(error).top() >= sceneRect(panel).top());
        QCOMPARE(composer.commentContent()->plainText(), u"Kept draft"_s);
    }

    void aBoxGivenUpOnShowsItsTextInTheSmallestWindow_data()
    {
        // "ended": the page's renderer ends; "held": it stops, and Add Comment waits for it past
        // the send's bound.
        QTest::addColumn<QString>("page");
        QTest::newRow("the page ended") << u"ended"_s;
        QTest::newRow("the page held through a send") << u"held"_s;
    }

    // The comment box whose page was given up on, in the smallest window: the notice under it,
    // why and that formatting and mentions are off, wraps to several lines in the panel's width,
    // and the text the box keeps is read whole above it, inside the box.
    void aBoxGivenUpOnShowsItsTextInTheSmallestWindow()
    {
        QFETCH(QString, page);
        DemoSession session(chosenBoard());
        openInTheSmallestWindow(session, u"ORB-8"_s);
        if (QTest::currentTestFailed())
            return;
        scrollPanelTo(session, [&] { return shown(session, u"commentPlaceholder"_s); });
        if (QTest::currentTestFailed())
            return;
        clickShown(session, u"commentPlaceholder"_s);
        QQuickItem *box = nullptr;
        QTRY_VERIFY((box = shown(session, u"commentEditorView"_s)));
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, u"commentEditorView"_s)).isEmpty(),
                                  qPrintable(why), 30000);
        const QString typed = u"Kurz notiert\nzweite Zeile"_s;
        type(session, typed);
        auto *coordinator = box->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->document() && !coordinator->holdsUntoldText()
                                     && coordinator->document()->plainText() == typed,
                                 10000);
        std::optional<StoppedRenderer> stopped;
        if (page == u"ended") {
            closePage(box);
        } else {
            stopped.emplace(box);
            QVERIFY(stopped->isStopped());
            scrollPanelTo(session, [&] { return shown(session, u"addComment"_s); });
            clickShown(session, u"addComment"_s);
        }
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(keptShown(box), typed);
        QVERIFY(!noticeShown(box).isEmpty());
        QQuickItem *note = box->findChild<QQuickItem *>(u"plainTextNote"_s);
        QVERIFY(note && note->isVisible());
        scrollPanelTo(session, [&] { return box; });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));

        QQuickItem *notice = box->findChild<QQuickItem *>(u"editorInputNotice"_s);
        const QRectF boxRect = sceneRect(box).adjusted(-0.5, -0.5, 0.5, 0.5);
        QVERIFY2(boxRect.contains(sceneRect(notice)), "the notice runs out of the box");
        QVERIFY2(note->height() > 1.5 * QFontMetricsF(note->property("font").value<QFont>()).height(),
                 "the notice has the room of one line: this is not the width it wraps in");
        // Each line of the kept text is a block the box makes while it has room to show it:
        // both are made, inside what the box shows and clear of the notice, and drawn.
        QQuickItem *held = box->findChild<QQuickItem *>(u"heldKeys"_s);
        QVERIFY(held);
        const auto keptLines = [&] {
            QList<QQuickItem *> lines;
            std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                if (item->inherits("QQuickTextEdit") && item->isVisible() && item->height() > 0)
                    lines.append(item);
                for (QQuickItem *child : item->childItems())
                    collect(child);
            };
            collect(held);
            return lines;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            keptLines().size() == 2,
            qPrintable(u"the box makes %1 of the 2 lines it keeps, in %2 px above its notice"_s
                           .arg(keptLines().size())
                           .arg(sceneRect(notice).top() - sceneRect(box).top())),
            5000);
        for (QQuickItem *text : keptLines()) {
            QRectF room(QPointF(), session.window()->size());
            for (QQuickItem *around = text->parentItem(); around; around = around->parentItem()) {
                if (around->clip())
                    room = room.intersected(sceneRect(around));
            }
            const QRectF line = sceneRect(text);
            QVERIFY2(room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(line),
                     qPrintable(u"the box shows %1 px of a kept line %2 px tall"_s
                                    .arg(room.intersected(line).height())
                                    .arg(line.height())));
            QVERIFY2(!line.intersects(sceneRect(notice)), "the notice covers the kept text");
            QVERIFY2(inkOf(session, text) > 40, "the kept text is not drawn");
        }
    }

    // Reply on the first comment, with the composer below the fold: the panel brings the
    // composer, with the quotation the caret is put under, into sight.
    void replyBringsTheComposerIntoSight()
    {
        DemoSession session(chosenBoard());
        openInTheSmallestWindow(session, u"ORB-8"_s);
        if (QTest::currentTestFailed())
            return;
        const QString first = detailViewModel(session)->comments().first().id;
        const auto reply = [&] {
            QQuickItem *row = commentRowOf(session, first);
            return row ? findItemByName(row, u"replyButton"_s) : nullptr;
        };
        scrollPanelTo(session, reply);
        if (QTest::currentTestFailed())
            return;
        // A notch may take the panel past the fold on a slow machine: back up until only the
        // comment is in sight.
        QQuickItem *panel = nullptr;
        for (int notch = 0; notch < 10; ++notch) {
            panel = restingPanel(session);
            QVERIFY(panel);
            if (!inSight(panel, shown(session, u"commentEditor"_s)))
                break;
            turnWheelUp(session.window(), sceneRect(panel).center());
        }
        QVERIFY(inSight(panel, reply()));
        QVERIFY(!inSight(panel, shown(session, u"commentEditor"_s)));

        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        click(session, reply());
        QTRY_VERIFY(shown(session, u"replyBanner"_s));
        type(session, u"ok"_s);
        QTRY_VERIFY_WITH_TIMEOUT((panel = restingPanel(session))
                                     && inSight(panel, shown(session, u"replyBanner"_s))
                                     && inSight(panel, shown(session, u"commentEditor"_s))
                                     && inSight(panel, shown(session, u"addComment"_s)),
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, u"commentEditorView"_s).endsWith("\nok"_L1), 30000);
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestSmallestWindow>(argc, argv);
}
#include "tst_smallestwindow.moc"
