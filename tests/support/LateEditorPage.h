#pragma once

#include "EditorBridge.h"
#include "TipTapCoordinator.h"
#include "WebEngineEditorPage.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QTimer>

#include <chrono>

namespace quillmere {

// An editor page that a busy machine makes late: what the page of the editor view `editor`
// tells the application ("ready" first of all) waits until release(), and meanwhile the view
// takes the keys itself. After release(), slowDown() holds back everything the page says and
// answers by a set time, so that each moment of its taking the held keys can be met, and
// stall() holds what it says again. Goes with the view.
class LateEditorPage : public QObject
{
public:
    explicit LateEditorPage(QQuickItem *editor)
        : m_coordinator(editor ? editor->findChild<TipTapCoordinator *>() : nullptr)
    {
        if (!m_coordinator)
            return;
        setParent(m_coordinator);
        EditorBridge *bridge = qobject_cast<EditorBridge *>(m_coordinator->bridge());
        disconnect(bridge, &EditorBridge::messageReceived, m_coordinator, nullptr);
        connect(bridge, &EditorBridge::messageReceived, this, [this](const QString &message) {
            if (m_late)
                m_messages.append(message);
            else if (m_delay.count() > 0)
                QTimer::singleShot(m_delay, this, [this, message] { m_coordinator->handleMessage(message); });
            else
                m_coordinator->handleMessage(message);
        });
    }

    // Held from the start: the page had said nothing yet.
    bool isHolding() const { return m_coordinator && !m_coordinator->isReady(); }
    // The page has said something ("ready" first), which is held.
    bool holdsMessages() const { return !m_messages.isEmpty(); }

    void release()
    {
        m_late = false;
        for (const QString &message : std::exchange(m_messages, {}))
            m_coordinator->handleMessage(message);
    }

    // The page says nothing more until release(): it takes keys, and tells none of it.
    void stall() { m_late = true; }

    // Each message and answer of the page from now on comes `delay` late.
    void slowDown(std::chrono::milliseconds delay)
    {
        m_delay = delay;
        if (auto *page = m_coordinator ? qobject_cast<WebEngineEditorPage *>(m_coordinator->page()) : nullptr)
            page->setAnswerDelay(delay);
    }

private:
    QPointer<TipTapCoordinator> m_coordinator;
    bool m_late = true;
    std::chrono::milliseconds m_delay {0};
    QStringList m_messages;
};

} // namespace quillmere
