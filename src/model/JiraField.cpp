/*
 * Converts a field definition and its nested value schema between JSON and structs. The schema is
 * optional as a whole but has a required member of its own, so a definition may lack a schema, yet
 * a schema may not lack its type.
 */
#include "JiraField.h"

#include "JsonWriter.h"

namespace quillmere {

JiraField::FieldSchema JiraField::FieldSchema::fromJson(const JsonReader &json)
{
    // items stays empty when the service names no element type, so code that handles list values
    // has to allow for that.
    return {
        .type = json.decode<QString>("type"),
        .items = json.decodeIfPresent<QString>("items"),
        .system = json.decodeIfPresent<QString>("system"),
        .custom = json.decodeIfPresent<QString>("custom"),
        .customId = json.decodeIfPresent<qint64>("customId"),
    };
}

QJsonValue JiraField::FieldSchema::toJson() const
{
    return JsonObjectWriter()
        .set("type", type)
        .setIfPresent("items", items)
        .setIfPresent("system", system)
        .setIfPresent("custom", custom)
        .setIfPresent("customId", customId);
}

JiraField JiraField::fromJson(const JsonReader &json)
{
    // custom is required although its default is false, so a definition without the flag is not
    // taken for a system field. The other three flags are optional and keep absent apart from
    // false.
    return {
        .id = json.decode<QString>("id"),
        .name = json.decode<QString>("name"),
        .custom = json.decode<bool>("custom"),
        .searchable = json.decodeIfPresent<bool>("searchable"),
        .navigable = json.decodeIfPresent<bool>("navigable"),
        .orderable = json.decodeIfPresent<bool>("orderable"),
        .schema = json.decodeIfPresent<FieldSchema>("schema"),
        .clauseNames = json.decodeIfPresent<QList<QString>>("clauseNames"),
    };
}

QJsonValue JiraField::toJson() const
{
    // An optional flag holding false is still written, because setIfPresent depends on the
    // optional being filled, not on its value.
    return JsonObjectWriter()
        .set("id", id)
        .set("name", name)
        .set("custom", custom)
        .setIfPresent("searchable", searchable)
        .setIfPresent("navigable", navigable)
        .setIfPresent("orderable", orderable)
        .setIfPresent("schema", schema)
        .setIfPresent("clauseNames", clauseNames);
}

} // namespace quillmere
