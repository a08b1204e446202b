#pragma once

#include <QGuiApplication>
#include <QQuickWindow>
#include <QWheelEvent>

namespace quillmere {

// One notch of the wheel at `at`, away from the user (`angle` 120) or towards them (-120), a
// moment after the last: the view under it scrolls by each notch, as by a hand turning it, not
// by one quick run of notches.
inline void turnWheel(QQuickWindow *window, QPointF at, int angle)
{
    static quint64 notchedAt = 0;
    notchedAt += 250;
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    wheel.setTimestamp(notchedAt);
    QGuiApplication::sendEvent(window, &wheel);
}

inline void turnWheelDown(QQuickWindow *window, QPointF at)
{
    turnWheel(window, at, -120);
}

inline void turnWheelUp(QQuickWindow *window, QPointF at)
{
    turnWheel(window, at, 120);
}

} // namespace quillmere
