/*
 * Converts an attachment's description between JSON and a struct. Only the id and file name are
 * required; whatever else was absent on reading stays an empty optional and is left out again on
 * writing.
 */
#include "JiraAttachment.h"

#include "JsonWriter.h"

namespace quillmere {

JiraAttachment JiraAttachment::fromJson(const JsonReader &json)
{
    // The members are named in their order of declaration, as designated initializers must be in
    // C++; reordering the struct means reordering this list.
    return {
        .id = json.decode<QString>("id"),
        .filename = json.decode<QString>("filename"),
        .mimeType = json.decodeIfPresent<QString>("mimeType"),
        .size = json.decodeIfPresent<qint64>("size"),
        .author = json.decodeIfPresent<JiraUser>("author"),
        .created = json.decodeIfPresent<QString>("created"),
        .content = json.decodeIfPresent<QString>("content"),
        .thumbnail = json.decodeIfPresent<QString>("thumbnail"),
    };
}

QJsonValue JiraAttachment::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .set("filename", filename)
        .setIfPresent("mimeType", mimeType)
        .setIfPresent("size", size)
        .setIfPresent("author", author)
        .setIfPresent("created", created)
        .setIfPresent("content", content)
        .setIfPresent("thumbnail", thumbnail);
}

} // namespace quillmere
