#include "LenientCommentBody.h"

namespace quillmere {

LenientCommentBody LenientCommentBody::decode(const JsonReader &json, const char *key)
{
    // Only an object can be a document and only a string is plain text: the shape picks the one
    // reading to try, so a plain or missing text costs no thrown failure.
    if (!json.contains(key))
        return {};
    const JsonReader value = json.member(key);
    if (value.value().isString())
        return {.plainText = value.toString()};
    if (!value.isObject())
        return {};
    try {
        return {.document = value.decode<ADFDocument>()};
    } catch (const DecodingError &) {
    }
    return {};
}

} // namespace quillmere
