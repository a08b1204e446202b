/*
 * Converts the bare array of field definitions: decode without a member name reads the reader's
 * own value.
 */
#include "JiraFieldsResponse.h"

#include "JsonWriter.h"

namespace quillmere {

JiraFieldsResponse JiraFieldsResponse::fromJson(const JsonReader &json)
{
    return {.fields = json.decode<QList<JiraField>>()};
}

QJsonValue JiraFieldsResponse::toJson() const
{
    return toJsonValue(fields);
}

} // namespace quillmere
