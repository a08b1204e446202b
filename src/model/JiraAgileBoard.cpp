/*
 * Converts an agile board and its location between JSON and structs. Each fromJson has a toJson
 * that uses the same keys, so a key changed in one must change in the other.
 */
#include "JiraAgileBoard.h"

#include "JsonWriter.h"

namespace quillmere {

JiraAgileBoard::BoardLocation JiraAgileBoard::BoardLocation::fromJson(const JsonReader &json)
{
    return {
        .projectId = json.decodeIfPresent<qint64>("projectId"),
        .projectKey = json.decodeIfPresent<QString>("projectKey"),
        .projectName = json.decodeIfPresent<QString>("projectName"),
        .displayName = json.decodeIfPresent<QString>("displayName"),
        .avatarURI = json.decodeIfPresent<QString>("avatarURI"),
    };
}

QJsonValue JiraAgileBoard::BoardLocation::toJson() const
{
    return JsonObjectWriter()
        .setIfPresent("projectId", projectId)
        .setIfPresent("projectKey", projectKey)
        .setIfPresent("projectName", projectName)
        .setIfPresent("displayName", displayName)
        .setIfPresent("avatarURI", avatarURI);
}

JiraAgileBoard JiraAgileBoard::fromJson(const JsonReader &json)
{
    // Braced initialisers run in order, so of several missing required members the id is the first
    // to be looked up. Only the location may be absent.
    return {
        .id = json.decode<qint64>("id"),
        .name = json.decode<QString>("name"),
        .type = json.decode<QString>("type"),
        .location = json.decodeIfPresent<BoardLocation>("location"),
    };
}

QJsonValue JiraAgileBoard::toJson() const
{
    // The chain's result converts to the QJsonValue that is returned.
    return JsonObjectWriter()
        .set("id", id)
        .set("name", name)
        .set("type", type)
        .setIfPresent("location", location);
}

} // namespace quillmere
