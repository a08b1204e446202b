#include "SleepWhileAlive.h"

#include <QPointer>
#include <QTimer>

#include <coroutine>

namespace quillmere {

namespace {

// Resumes its waiter on the timer's time-out or on the owner's end, whichever comes first. The
// waiter then ends, and with it the timer, which drops the other connection.
class TimeOutOrEnd
{
public:
    TimeOutOrEnd(QTimer &timer, QObject *owner)
        : m_timer(timer)
        , m_owner(owner)
    {
    }

    bool await_ready() const noexcept { return !m_owner || !m_timer.isActive(); }

    void await_suspend(std::coroutine_handle<> waiter)
    {
        const auto resume = [waiter] { waiter.resume(); };
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, resume);
        QObject::connect(m_owner, &QObject::destroyed, &m_timer, resume);
    }

    void await_resume() const noexcept { }

private:
    QTimer &m_timer;
    QPointer<QObject> m_owner;
};

} // namespace

QCoro::Task<> sleepWhileAlive(QObject *owner, std::chrono::milliseconds delay)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await TimeOutOrEnd(timer, owner);
}

} // namespace quillmere
