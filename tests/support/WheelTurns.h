#pragma once

#include <QGuiApplication>
#include <QQuickWindow>
#include <QWheelEvent>

namespace quillmere {

// One notch of the wheel down at `at`, a moment after the last: the view under it scrolls by
// each notch, as by a hand turning it, not by one quick run of notches.
inline void turnWheelDown(QQuickWindow *window, QPointF at)
{
    static quint64 notchedAt = 0;
    notchedAt += 250;
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    wheel.setTimestamp(notchedAt);
    QGuiApplication::sendEvent(window, &wheel);
}

} // namespace quillmere
