#pragma once

#include "CancellationToken.h"

#include <QObject>
#include <QPointer>

namespace quillmere {

// Kept by a coroutine of `owner` across its co_awaits. A reply or a decoding that ends after the
// owner was destroyed still resumes the coroutine, which must then end before it touches the
// owner: with CancellationError, as the requests of a destroyed client end.
class OwnerGuard
{
public:
    explicit OwnerGuard(const QObject *owner)
        : m_owner(owner)
    {
    }

    void ensureAlive() const
    {
        if (!m_owner)
            throw CancellationError();
    }

private:
    QPointer<const QObject> m_owner;
};

} // namespace quillmere
