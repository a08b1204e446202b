#pragma once

#include "EditorBridge.h"
#include "TipTapCoordinator.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>

namespace quillmere {

// An editor page that a busy machine makes late: what the page of the editor view `editor`
// tells the application ("ready" first of all) waits until release(), and meanwhile the view
// takes the keys itself. Goes with the view.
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
            else
                m_coordinator->handleMessage(message);
        });
    }

    // Held from the start: the page had said nothing yet.
    bool isHolding() const { return m_coordinator && !m_coordinator->isReady(); }

    void release()
    {
        m_late = false;
        for (const QString &message : std::exchange(m_messages, {}))
            m_coordinator->handleMessage(message);
    }

private:
    QPointer<TipTapCoordinator> m_coordinator;
    bool m_late = true;
    QStringList m_messages;
};

} // namespace quillmere
