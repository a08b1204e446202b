/*
 * Converts the body of adding a comment between JSON and its struct; the marker is written out but
 * not read back.
 */
#include "AddCommentRequest.h"

#include "JsonWriter.h"

namespace quillmere {

AddCommentRequest AddCommentRequest::fromJson(const JsonReader &json)
{
    return {json.decode<ADFDocument>("body"), std::nullopt};
}

QJsonValue AddCommentRequest::toJson() const
{
    QJsonObject object = JsonObjectWriter().set("body", body).object();
    if (marker)
        object.insert(QStringLiteral("properties"), marker->properties());
    return object;
}

} // namespace quillmere
