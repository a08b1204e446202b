#include "LenientCommentBody.h"

namespace quillmere {

LenientCommentBody LenientCommentBody::decode(const JsonReader &json, const char *key)
{
    try {
        return {.document = json.decode<ADFDocument>(key)};
    } catch (const DecodingError &) {
    }
    try {
        return {.plainText = json.decode<QString>(key)};
    } catch (const DecodingError &) {
    }
    return {};
}

} // namespace quillmere
