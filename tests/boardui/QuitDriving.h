#pragma once

// Quitting the whole application while changes are on their way to Jira, as a user does: Ctrl+Q,
// the question it asks, and "Wait and Quit"; and a fake Jira Cloud whose reads fail once a write
// went out, so that whether Jira made it cannot be looked up until the faults are cleared.
#include "DemoSession.h"
#include "FakeJiraServer.h"
#include "PanelDriving.h"
#include "QuickItemSearch.h"

#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <utility>

namespace quillmere {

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

// "Wait and Quit" clicked in the quit question, which then says it waits.
inline void chooseWaitThenQuit(const DemoSession &session)
{
    QQuickItem *wait = findItemByName(question(session)->contentItem(), QStringLiteral("waitThenQuitButton"));
    QVERIFY(wait);
    clickItem(question(session), wait);
    QTRY_COMPARE(questionText(session),
                 QStringLiteral("Waiting for your changes to reach Jira; Quillmere quits when they have."));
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
