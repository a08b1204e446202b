/*
 * Reads and writes the object wrapping an issue's transitions; the "transitions" key is required,
 * though its list may be empty.
 */
#include "JiraTransitionsResponse.h"

#include "JsonWriter.h"

namespace quillmere {

JiraTransitionsResponse JiraTransitionsResponse::fromJson(const JsonReader &json)
{
    return {.transitions = json.decode<QList<JiraTransition>>("transitions")};
}

QJsonValue JiraTransitionsResponse::toJson() const
{
    return JsonObjectWriter().set("transitions", transitions);
}

} // namespace quillmere
