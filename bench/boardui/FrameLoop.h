#pragma once

#include <QQuickWindow>

#include <functional>

namespace quillmere {

// One turn of the event loop with a frame asked for. What was let go with deleteLater() is
// deleted too, as the application's own loop does: processEvents() alone never deletes it here,
// and what the views let go would stay in memory.
void turn(QQuickWindow *window);

// Runs the event loop for `ms` milliseconds, frames included.
void settle(QQuickWindow *window, int ms);

// Milliseconds from now until `done` holds after a frame was shown, or `limitMs` passed.
double untilFrame(QQuickWindow *window, const std::function<bool()> &done, int limitMs = 60000);

} // namespace quillmere
