/*
 * Carries a cancellation to its listeners through a notifier that copies of a token share;
 * either() chains two tokens into a third, whose own cancellation does not reach back to them.
 */
#include "CancellationToken.h"

namespace quillmere {

void CancellationNotifier::cancel()
{
    if (m_cancelled)
        return;
    // Set before the signal, so a slot that asks isCancelled() gets true and one that calls
    // cancel() again changes nothing.
    m_cancelled = true;
    emit cancelled();
}

CancellationToken::CancellationToken()
    : m_notifier(std::make_shared<CancellationNotifier>())
{
}

CancellationToken CancellationToken::either(const CancellationToken &a, const CancellationToken &b)
{
    CancellationToken combined;
    CancellationNotifier *notifier = combined.m_notifier.get();
    for (const CancellationToken &source : {a, b}) {
        QObject::connect(source.notifier(), &CancellationNotifier::cancelled, notifier,
                         [notifier] { notifier->cancel(); });
        // A source cancelled earlier will not emit again, so the connection alone would miss it.
        if (source.isCancelled())
            notifier->cancel();
    }
    return combined;
}

QString CancellationError::userMessage() const
{
    return QString::fromUtf8(what());
}

} // namespace quillmere
