/*
 * Reads and writes the type description that a create field carries. Only `type` is read as
 * required; the other four stay unset when absent and go through setIfPresent(), so {"type":
 * "string"} is written back with that one member.
 */
#include "CreateMetaFieldSchema.h"

#include "JsonWriter.h"

namespace quillmere {

CreateMetaFieldSchema CreateMetaFieldSchema::fromJson(const JsonReader &json)
{
    CreateMetaFieldSchema schema;
    schema.type = json.decode<QString>("type");
    schema.items = json.decodeIfPresent<QString>("items");
    schema.system = json.decodeIfPresent<QString>("system");
    schema.custom = json.decodeIfPresent<QString>("custom");
    schema.customId = json.decodeIfPresent<qint64>("customId");
    return schema;
}

QJsonValue CreateMetaFieldSchema::toJson() const
{
    return JsonObjectWriter()
        .set("type", type)
        .setIfPresent("items", items)
        .setIfPresent("system", system)
        .setIfPresent("custom", custom)
        .setIfPresent("customId", customId);
}

} // namespace quillmere
