/*
 * Turns a failure kind and optional reason into the user's message. The constructor builds m_what
 * through userMessage(), which reads m_kind and m_reason, so both must be initialised first.
 */
#include "TokenStoreError.h"

namespace quillmere {

TokenStoreError::TokenStoreError(Kind kind, QString reason)
    : m_kind(kind)
    , m_reason(std::move(reason))
    , m_what(userMessage().toUtf8())
{
}

QString TokenStoreError::userMessage() const
{
    switch (m_kind) {
    case Kind::NoDataDirectory:
        return QStringLiteral("The sign-in could not be saved: no data directory is available.");
    case Kind::WriteFailed:
        return QStringLiteral("The sign-in could not be saved: %1").arg(m_reason);
    }
    return {};
}

} // namespace quillmere
