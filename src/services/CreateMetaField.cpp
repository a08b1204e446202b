/*
 * Reads the description of one field from JSON and writes it back under the same member names.
 * Only `required` and `name` are read with decode(); the other eight may be absent, stay unset
 * then, and are written through setIfPresent().
 */
#include "CreateMetaField.h"

#include "JsonWriter.h"

namespace quillmere {

CreateMetaField CreateMetaField::fromJson(const JsonReader &json)
{
    CreateMetaField field;
    field.required = json.decode<bool>("required");
    field.schema = json.decodeIfPresent<CreateMetaFieldSchema>("schema");
    field.name = json.decode<QString>("name");
    field.fieldId = json.decodeIfPresent<QString>("fieldId");
    field.key = json.decodeIfPresent<QString>("key");
    field.hasDefaultValue = json.decodeIfPresent<bool>("hasDefaultValue");
    // The check keeps absent and empty apart: without the member `operations` stays unset, while
    // [] gives a list with no entries.
    if (const auto operations = json.decodeIfPresent<QList<QString>>("operations"))
        field.operations = QStringList(*operations);
    field.allowedValues = json.decodeIfPresent<QList<AllowedValue>>("allowedValues");
    field.autoCompleteUrl = json.decodeIfPresent<QString>("autoCompleteUrl");
    field.defaultValue = json.decodeIfPresent<AnyCodableValue>("defaultValue");
    return field;
}

QJsonValue CreateMetaField::toJson() const
{
    return JsonObjectWriter()
        .set("required", required)
        .setIfPresent("schema", schema)
        .set("name", name)
        .setIfPresent("fieldId", fieldId)
        .setIfPresent("key", key)
        .setIfPresent("hasDefaultValue", hasDefaultValue)
        .setIfPresent("operations", operations)
        .setIfPresent("allowedValues", allowedValues)
        .setIfPresent("autoCompleteUrl", autoCompleteUrl)
        .setIfPresent("defaultValue", defaultValue);
}

} // namespace quillmere
