/*
 * Maps the token endpoint's JSON keys to the struct's members, using the required form of decode
 * for each, so a refresh answer needs refresh_token too.
 */
#include "TokenResponse.h"

namespace quillmere {

TokenResponse TokenResponse::fromJson(const JsonReader &json)
{
    TokenResponse response;
    response.accessToken = json.decode<QString>("access_token");
    response.refreshToken = json.decode<QString>("refresh_token");
    response.expiresIn = json.decode<qint64>("expires_in");
    response.tokenType = json.decode<QString>("token_type");
    response.scope = json.decode<QString>("scope");
    return response;
}

} // namespace quillmere
