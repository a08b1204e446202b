/*
 * Converts create metadata between JSON and a map of fields. Reading turns the service's array
 * into a hash keyed by field id, or by key where no id is given, and takes the paging numbers as
 * they come. Writing puts an object in place of the array.
 */
#include "CreateMetaResponse.h"

#include "JsonWriter.h"

#include <QJsonObject>

namespace quillmere {

CreateMetaResponse CreateMetaResponse::fromJson(const JsonReader &json)
{
    CreateMetaResponse response;
    for (const CreateMetaField &field : json.decode<QList<CreateMetaField>>("fields")) {
        // A field with neither id nor key cannot be addressed; a later entry replaces an earlier one.
        const std::optional<QString> key = field.fieldId ? field.fieldId : field.key;
        if (key)
            response.fields.insert(*key, field);
    }
    // Each stays empty when the service leaves it out. FieldService then judges the last page by
    // its length, because an empty total gives it nothing to count towards.
    response.maxResults = json.decodeIfPresent<qint64>("maxResults");
    response.startAt = json.decodeIfPresent<qint64>("startAt");
    response.total = json.decodeIfPresent<qint64>("total");
    return response;
}

QJsonValue CreateMetaResponse::toJson() const
{
    QJsonObject fieldObject;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        fieldObject.insert(it.key(), it.value().toJson());
    QJsonObject object = JsonObjectWriter()
                             .setIfPresent("maxResults", maxResults)
                             .setIfPresent("startAt", startAt)
                             .setIfPresent("total", total)
                             .object();
    object.insert(QStringLiteral("fields"), fieldObject);
    return object;
}

} // namespace quillmere
