#include "CancellationToken.h"

namespace quillmere {

void CancellationNotifier::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelled();
}

CancellationToken::CancellationToken()
    : m_notifier(std::make_shared<CancellationNotifier>())
{
}

QString CancellationError::userMessage() const
{
    return QString::fromUtf8(what());
}

} // namespace quillmere
