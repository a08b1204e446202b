#pragma once

// Quitting the whole application while changes are on their way to Jira, as a user does: Ctrl+Q,
// the question it asks, and "Wait and Quit"; the moves that leave such changes behind; and a fake Jira Cloud
// whose reads fail once a write went out, so that whether Jira made it cannot be looked up until the faults
// are cleared.
#include "AppState.h"
#include "ContinuousSleep.h"
#include "DemoSession.h"
#include "FakeJiraServer.h"
#include "PanelDriving.h"
#include "QuickItemSearch.h"
#include "RelookSchedule.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <utility>

namespace quillmere {

// Jira's retries and the lookups for writes it has not confirmed come ten times sooner, so that a
// test waits seconds, not minutes, for what they bring, and a test that fails, fails soon.
inline void quickenLookups(DemoSession &session)
{
    static constexpr int pace = 10;
    RelookSchedule::setPaceForTests(pace);
    session.app().appState()->apiClient().setSleeper([](Seconds wait, CancellationToken cancellation) {
        return continuousSleep(wait / pace, cancellation);
    });
}

// The quit question's window.
inline QQuickWindow *question(const DemoSession &session)
{
    return session.window()->findChild<QQuickWindow *>(QStringLiteral("quitConfirmation"));
}

inline QString questionText(const DemoSession &session)
{
    return propertyOf(
               findItemByName(question(session)->contentItem(), QStringLiteral("quitConfirmationMessage")),
               "text")
        .toString();
}

// Set once the application quits.
inline bool leaving(const DemoSession &session)
{
    return propertyOf(session.window(), "leaving").toBool();
}

// From the moment the first `method` request arrives, every read fails with 503: whether Jira
// made the write cannot be looked up.
inline void failReadsOnceWritten(DemoSession &session, const QByteArray &method)
{
    auto sent = std::make_shared<bool>(false);
    QObject::connect(&session.server, &FakeJiraServer::requestReceived, &session.server,
                     [&server = session.server, method, sent](const QByteArray &received) {
                         if (received == method && !std::exchange(*sent, true))
                             server.injectFault("GET", QStringLiteral(".*"), {.status = 503}, 100000);
                     });
}

// Ctrl+Q in `window`, which asks first rather than quitting.
inline void askToQuit(const DemoSession &session, QQuickWindow *window)
{
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(question(session)->isVisible() || leaving(session));
    QVERIFY2(!leaving(session), "the application quit at once");
}

// "Wait and Quit" clicked in the quit question, which then says it waits.
inline void chooseWaitThenQuit(const DemoSession &session)
{
    QQuickItem *wait = findItemByName(question(session)->contentItem(), QStringLiteral("waitThenQuitButton"));
    QVERIFY(wait);
    clickItem(question(session), wait);
    QTRY_COMPARE(questionText(session),
                 QStringLiteral("Waiting for your changes to reach Jira; Quillmere quits when they have."));
}

// The main window wide enough for every column of the board, active, with its columns built.
inline void showWideBoard(DemoSession &session)
{
    QQuickWindow *window = session.window();
    window->resize(2000, 900);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(session.waitForBoard());
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_VERIFY(boardColumnsBuilt(window->contentItem()));
}

// A card dragged with the mouse from a point near its top left corner to `drop`, in steps.
inline void dragCard(QQuickWindow *window, QQuickItem *card, const QPointF &drop)
{
    const QPoint press = card->mapToScene(QPointF(30, 12)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, press);
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(window, (press + (drop - QPointF(press)) * step / 20.0).toPoint());
    QTest::mouseMove(window, drop.toPoint() + QPoint(0, 1));
    QTest::mouseRelease(window, Qt::LeftButton, {}, drop.toPoint() + QPoint(0, 1));
}

// Ctrl+Q in the main window, made active first: the question is asked, and the user waits.
inline void askThenWaitToQuit(const DemoSession &session)
{
    session.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(session.window()));
    QTest::keyClick(session.window(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(question(session)->isVisible() || leaving(session));
    QVERIFY2(!leaving(session), "the application quit at once");
    chooseWaitThenQuit(session);
}

} // namespace quillmere
