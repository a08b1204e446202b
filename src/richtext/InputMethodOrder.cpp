/*
 * Empties Qt's queue of window-system events at the two points where an input method could get
 * ahead of it. The native filter does so before a key press goes on, the object filter before an
 * input-method event is delivered. The latter then sends a copy to whatever has the focus after
 * the flush, and m_delivering lets that copy pass the same filter.
 */
#include "InputMethodOrder.h"

#include "WindowSystemEvents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include <memory>

namespace quillmere {

void InputMethodOrder::install()
{
    // Goes null when the application deletes its child, so a later application gets a filter of
    // its own.
    static QPointer<InputMethodOrder> installed;
    QCoreApplication *application = QCoreApplication::instance();
    if (installed || !application)
        return;
    installed = new InputMethodOrder(application);
    application->installEventFilter(installed);
    application->installNativeEventFilter(installed);
}

bool InputMethodOrder::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // An X11 key press, which the platform gives its input method next: its first byte is the
    // event's type.
    constexpr quint8 keyPress = 2;
    // The top bit only marks an event sent by another client: 0x82 counts as a key press too.
    if (eventType == "xcb_generic_event_t" && (*static_cast<const quint8 *>(message) & 0x7f) == keyPress
        && QWindowSystemInterface::windowSystemEventsQueued() > 0)
        QWindowSystemInterface::flushWindowSystemEvents();
    return false;
}

bool InputMethodOrder::eventFilter(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::InputMethod || m_delivering
        || QWindowSystemInterface::windowSystemEventsQueued() == 0)
        return false;
    // Handlers run by the flush may delete the receiver; it is only the fallback when nothing has
    // the focus.
    QPointer<QObject> meant = receiver;
    const std::unique_ptr<QEvent> delivered(event->clone());
    QWindowSystemInterface::flushWindowSystemEvents();
    QObject *focus = QGuiApplication::focusObject();
    if (QObject *target = focus ? focus : meant.data()) {
        m_delivering = true;
        QCoreApplication::sendEvent(target, delivered.get());
        m_delivering = false;
    }
    // The sender sees the copy's outcome, and true keeps the original from being delivered as
    // well.
    event->setAccepted(delivered->isAccepted());
    return true;
}

} // namespace quillmere
