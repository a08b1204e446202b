#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QString>

class QWindow;

// The queue of what the windowing system reads (keys, clicks) before Qt Gui delivers it. Qt
// ships its declaration only with its private headers, which are not installed here; these are
// the calls of it we make, declared as Qt declares them.
class QWindowSystemInterface
{
public:
    // Everything read and not delivered yet is delivered now, in order.
    static bool flushWindowSystemEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    static int windowSystemEventsQueued();

    // A key queued as a platform queues the keys it reads: delivered the next time the event
    // loop runs. The tests type with it.
    struct AsynchronousDelivery;
    template<typename Delivery>
    static bool handleKeyEvent(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                               const QString &text, bool autorepeat, ushort count);
};
