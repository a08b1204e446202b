#pragma once

#include "JsonReader.h"

#include <QString>

namespace quillmere {

// The token endpoint's answer, for both grants. Every member is required.
struct TokenResponse
{
    QString accessToken;
    QString refreshToken;
    qint64 expiresIn = 0;
    QString tokenType;
    QString scope;

    static TokenResponse fromJson(const JsonReader &json);
};

} // namespace quillmere
