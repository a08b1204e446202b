/*
 * Converts the transition body from and to JSON, leaving the inner object to the nested type.
 */
#include "TransitionRequest.h"

#include "JsonWriter.h"

namespace quillmere {

TransitionRequest::TransitionId TransitionRequest::TransitionId::fromJson(const JsonReader &json)
{
    // The id is read with decode, not decodeIfPresent as for optional members, so it is required.
    return {json.decode<QString>("id")};
}

QJsonValue TransitionRequest::TransitionId::toJson() const
{
    return JsonObjectWriter().set("id", id);
}

TransitionRequest TransitionRequest::fromJson(const JsonReader &json)
{
    return {json.decode<TransitionId>("transition")};
}

QJsonValue TransitionRequest::toJson() const
{
    return JsonObjectWriter().set("transition", transition);
}

} // namespace quillmere
