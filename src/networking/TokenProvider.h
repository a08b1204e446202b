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
};

} // namespace quillmere
