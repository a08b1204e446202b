/*
 * Converts a workflow transition, its target status and its screen fields to and from JSON. The
 * target goes through JiraStatus, and the fields are read as a map whose values go through
 * TransitionField.
 */
#include "JiraTransition.h"

#include "JsonWriter.h"

namespace quillmere {

JiraTransition::TransitionField JiraTransition::TransitionField::fromJson(const JsonReader &json)
{
    // A field has to say whether it is required. Its allowed values stay raw, since their shape is
    // not fixed to one type here.
    return {
        .required = json.decode<bool>("required"),
        .name = json.decodeIfPresent<QString>("name"),
        .operations = json.decodeIfPresent<QList<QString>>("operations"),
        .allowedValues = json.decodeIfPresent<QList<AnyCodableValue>>("allowedValues"),
    };
}

QJsonValue JiraTransition::TransitionField::toJson() const
{
    return JsonObjectWriter()
        .set("required", required)
        .setIfPresent("name", name)
        .setIfPresent("operations", operations)
        .setIfPresent("allowedValues", allowedValues);
}

JiraTransition JiraTransition::fromJson(const JsonReader &json)
{
    // The target status is required, so whatever JiraStatus requires is required of the transition
    // too: an id and a name. The four flags stay optional, which lets callers tell an unsent flag
    // from false.
    return {
        .id = json.decode<QString>("id"),
        .name = json.decode<QString>("name"),
        .to = json.decode<JiraStatus>("to"),
        .hasScreen = json.decodeIfPresent<bool>("hasScreen"),
        .isGlobal = json.decodeIfPresent<bool>("isGlobal"),
        .isInitial = json.decodeIfPresent<bool>("isInitial"),
        .isConditional = json.decodeIfPresent<bool>("isConditional"),
        .fields = json.decodeIfPresent<QHash<QString, TransitionField>>("fields"),
    };
}

QJsonValue JiraTransition::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .set("name", name)
        .set("to", to)
        .setIfPresent("hasScreen", hasScreen)
        .setIfPresent("isGlobal", isGlobal)
        .setIfPresent("isInitial", isInitial)
        .setIfPresent("isConditional", isConditional)
        .setIfPresent("fields", fields);
}

} // namespace quillmere
