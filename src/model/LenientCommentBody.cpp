#include "LenientCommentBody.h"

namespace quillmere {

LenientCommentBody LenientCommentBody::decode(const JsonReader &json, const char *key)
{
    // Only an object can be a document and only a string is plain text: the shape picks the one
    // reading to try, so a plain or missing text costs no thrown failure.
    if (!json.isObject())
        return {};
    JsonMemberSearch members(json);
    const auto found = members.find(QLatin1StringView(key));
    if (found == members.end())
        return {};
    if (found->isString())
        return {.plainText = found->toString()};
    if (!found->isObject())
        return {};
    try {
        return {.document = json.decodeFoundIfPresent<ADFDocument>(key, found)};
    } catch (const DecodingError &) {
    }
    return {};
}

} // namespace quillmere
