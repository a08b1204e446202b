#pragma once

#include <QCoroTask>
#include <QString>

namespace quillmere {

// What the REST client needs of authentication: a fresh token before every request.
// Both operations are asked afresh for each request and may throw the provider's own errors.
class TokenProvider
{
public:
    virtual ~TokenProvider() = default;

    // Refreshes the stored access token when it is due; returns at once otherwise.
    virtual QCoro::Task<> refreshTokenIfNeeded() = 0;
    // The stored access token, read without any network call.
    virtual QCoro::Task<QString> currentAccessToken() = 0;
    // The service refused `rejectedToken` before its expiry (revoked, a clock off): renews the
    // session unless that already happened, and gives the token to send now. A provider that
    // cannot renew gives the stored token, and the refusal stands.
    virtual QCoro::Task<QString> renewRejectedToken(QString rejectedToken)
    {
        Q_UNUSED(rejectedToken);
        co_return co_await currentAccessToken();
    }
};

} // namespace quillmere
