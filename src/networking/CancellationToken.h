#pragma once

#include <QObject>

#include <exception>
#include <memory>

namespace quillmere {

// Emits cancelled() once, when the token it belongs to is cancelled.
class CancellationNotifier : public QObject
{
    Q_OBJECT

public:
    bool isCancelled() const { return m_cancelled; }
    void cancel();

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

// Lets the owner of an operation stop it: an awaited reply is aborted and a wait ends at once.
// Copies share one state, so the operation keeps its copy while the owner cancels through its own.
class CancellationToken
{
public:
    CancellationToken();

    // A token that is cancelled as soon as either of the two is.
    static CancellationToken either(const CancellationToken &a, const CancellationToken &b);

    void cancel() const { m_notifier->cancel(); }
    bool isCancelled() const { return m_notifier->isCancelled(); }
    const CancellationNotifier *notifier() const { return m_notifier.get(); }

private:
    std::shared_ptr<CancellationNotifier> m_notifier;
};

// Thrown in place of a result by an operation whose token was cancelled while it waited.
class CancellationError : public std::exception
{
public:
    QString userMessage() const;
    const char *what() const noexcept override { return "The operation was cancelled."; }
};

} // namespace quillmere
