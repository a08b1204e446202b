#include "WindowPopups.h"

#include <QKeyEvent>
#include <QMetaEnum>
#include <QQuickWindow>

#include <algorithm>

namespace quillmere {

namespace {

// A popup's item stands in the overlay while the popup is shown; the popup owns it. Tool tips
// come and go with the pointer and take no keys.
QObject *popupOf(const QQuickItem *item)
{
    QObject *owner = item->parent();
    return owner && owner->inherits("QQuickPopup") && !owner->inherits("QQuickToolTip") ? owner : nullptr;
}

bool closesOnEscape(const QObject *popup)
{
    const QMetaObject *type = popup->metaObject();
    const QMetaEnum policy = type->enumerator(type->indexOfEnumerator("ClosePolicy"));
    return popup->property("closePolicy").toInt() & policy.keyToValue("CloseOnEscape");
}

} // namespace

void WindowPopups::setOverlay(QQuickItem *overlay)
{
    if (m_overlay == overlay)
        return;
    if (m_overlay)
        disconnect(m_overlay, nullptr, this, nullptr);
    if (m_window)
        m_window->removeEventFilter(this);
    m_overlay = overlay;
    m_window = overlay ? overlay->window() : nullptr;
    if (m_window)
        m_window->installEventFilter(this);
    if (m_overlay)
        connect(m_overlay, &QQuickItem::childrenChanged, this, &WindowPopups::watchChildren);
    watchChildren();
    emit overlayChanged();
}

QList<QObject *> WindowPopups::openPopups() const
{
    QList<QQuickItem *> items = m_overlay ? m_overlay->childItems() : QList<QQuickItem *>();
    // The overlay stacks its popups by z, then in the order they opened.
    std::stable_sort(items.begin(), items.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    QList<QObject *> popups;
    for (const QQuickItem *item : std::as_const(items)) {
        if (QObject *popup = popupOf(item); popup && item->isVisible())
            popups.append(popup);
    }
    return popups;
}

void WindowPopups::watchChildren()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_childConnections))
        disconnect(connection);
    m_childConnections.clear();
    if (m_overlay) {
        for (QQuickItem *item : m_overlay->childItems())
            m_childConnections.append(
                connect(item, &QQuickItem::visibleChanged, this, &WindowPopups::update));
    }
    update();
}

void WindowPopups::update()
{
    const bool anyOpen = !openPopups().isEmpty();
    if (m_anyOpen == anyOpen)
        return;
    m_anyOpen = anyOpen;
    emit anyOpenChanged();
}

// Escape reaches the window's items once no focused popup and no shortcut took it.
bool WindowPopups::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
        return QObject::eventFilter(watched, event);
    const QList<QObject *> popups = openPopups();
    if (popups.isEmpty() || !closesOnEscape(popups.constLast()))
        return false;
    QMetaObject::invokeMethod(popups.constLast(), "close");
    return true;
}

} // namespace quillmere
