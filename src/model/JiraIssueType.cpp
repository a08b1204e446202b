/*
 * Converts an issue type to and from JSON and hashes it, so that it can be held in a hashed set.
 */
#include "JiraIssueType.h"

#include "JsonWriter.h"

#include <QHashFunctions>

namespace quillmere {

namespace {

// A presence marker first, so an absent field and a present one never hash alike by accident.
template<typename T>
size_t combineOptional(size_t seed, const std::optional<T> &value)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, value.has_value());
    // With no value, the marker false is the last thing mixed in; a present number 0 mixes in true
    // and then the hash of 0, so the two take different paths.
    return value ? combine(seed, *value) : seed;
}

} // namespace

JiraIssueType JiraIssueType::fromJson(const JsonReader &json)
{
    // Unlike the other flags and numbers here, "subtask" is required; the member's default of
    // false applies to a type built in code, not to JSON lacking the key.
    return {
        .id = json.decode<QString>("id"),
        .name = json.decode<QString>("name"),
        .description = json.decodeIfPresent<QString>("description"),
        .iconUrl = json.decodeIfPresent<QString>("iconUrl"),
        .subtask = json.decode<bool>("subtask"),
        .avatarId = json.decodeIfPresent<qint64>("avatarId"),
        .hierarchyLevel = json.decodeIfPresent<qint64>("hierarchyLevel"),
    };
}

QJsonValue JiraIssueType::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .set("name", name)
        .setIfPresent("description", description)
        .setIfPresent("iconUrl", iconUrl)
        .set("subtask", subtask)
        .setIfPresent("avatarId", avatarId)
        .setIfPresent("hierarchyLevel", hierarchyLevel);
}

// Covers the same seven members as the defaulted operator==, so equal types get equal hashes for
// the same seed. A member excluded from equality must be dropped here too.
size_t qHash(const JiraIssueType &type, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, type.id);
    seed = combine(seed, type.name);
    seed = combineOptional(seed, type.description);
    seed = combineOptional(seed, type.iconUrl);
    seed = combine(seed, type.subtask);
    seed = combineOptional(seed, type.avatarId);
    return combineOptional(seed, type.hierarchyLevel);
}

} // namespace quillmere
