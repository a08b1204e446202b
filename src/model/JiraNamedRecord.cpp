/*
 * Converts the id, name and optional description of a record, one template body serving both
 * resolutions and components.
 */
#include "JiraNamedRecord.h"

#include "JsonWriter.h"

namespace quillmere {

template<typename Tag>
JiraNamedRecord<Tag> JiraNamedRecord<Tag>::fromJson(const JsonReader &json)
{
    return {
        .id = json.decode<QString>("id"),
        .name = json.decode<QString>("name"),
        .description = json.decodeIfPresent<QString>("description"),
    };
}

template<typename Tag>
QJsonValue JiraNamedRecord<Tag>::toJson() const
{
    return JsonObjectWriter().set("id", id).set("name", name).setIfPresent("description", description);
}

// A further tag must be instantiated here as well, since the member definitions are not visible
// through the header.
template struct JiraNamedRecord<JiraResolutionTag>;
template struct JiraNamedRecord<JiraComponentTag>;

} // namespace quillmere
