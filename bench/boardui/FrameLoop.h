#pragma once

#include <QQuickWindow>

#include <functional>
#include <memory>

namespace quillmere {

// One turn of the event loop with a frame asked for. What was let go with deleteLater() is
// deleted too, as the application's own loop does: processEvents() alone never deletes it here,
// and what the views let go would stay in memory.
void turn(QQuickWindow *window);

// Runs the event loop for `ms` milliseconds, frames included.
void settle(QQuickWindow *window, int ms);

// Calls `onFrame` after each frame the window shows, on the window's thread, while it lives. A
// threaded render loop signals a frame from its own thread, so the calls are queued: one can
// arrive after the watch is gone, when what `onFrame` refers to is gone too, and is dropped.
class FrameWatch
{
public:
    FrameWatch(QQuickWindow *window, std::function<void()> onFrame);
    ~FrameWatch();
    FrameWatch(const FrameWatch &) = delete;
    FrameWatch &operator=(const FrameWatch &) = delete;

private:
    std::shared_ptr<bool> m_watching = std::make_shared<bool>(true);
    QMetaObject::Connection m_connection;
};

// As the application runs, asking for no frame: the window draws only what it
// wants to draw. The event loop waits for its next event instead of turning on.
void idle(int ms);
// Until `done` holds, looked at after every event, or `limitMs` passed; for states no frame shows.
void until(const std::function<bool()> &done, int limitMs = 60000);
// Milliseconds from now until `done` holds after a frame was shown, or `limitMs` passed.
double untilShown(QQuickWindow *window, const std::function<bool()> &done, int limitMs = 60000);

} // namespace quillmere
