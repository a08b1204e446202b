#include "AddCommentRequest.h"

#include "JsonWriter.h"

namespace quillmere {

AddCommentRequest AddCommentRequest::fromJson(const JsonReader &json)
{
    return {json.decode<ADFDocument>("body")};
}

QJsonValue AddCommentRequest::toJson() const
{
    return JsonObjectWriter().set("body", body);
}

} // namespace quillmere
