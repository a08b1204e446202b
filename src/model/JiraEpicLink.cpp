/*
 * Converts the epic reference of an issue between JSON and a struct. Every member is optional, and
 * the id is accepted as a number or a string and held as text.
 */
#include "JiraEpicLink.h"

#include "JsonWriter.h"

namespace quillmere {

namespace {

using namespace Qt::StringLiterals;

// Looks the member up once and passes the position found to the matching decoder, so the type test
// and the decoding see the same value.
std::optional<QString> epicId(const JsonReader &json)
{
    JsonMemberSearch members(json);
    const auto found = members.find("id"_L1);
    // A numeric id such as 10042 becomes "10042". The dereference relies on isDouble() having
    // ruled out an absent or null member.
    if (found != members.end() && found->isDouble())
        return QString::number(*json.decodeFoundIfPresent<qint64>("id", found));
    return json.decodeFoundIfPresent<QString>("id", found);
}

} // namespace

JiraEpicLink::EpicColor JiraEpicLink::EpicColor::fromJson(const JsonReader &json)
{
    return {.key = json.decodeIfPresent<QString>("key")};
}

QJsonValue JiraEpicLink::EpicColor::toJson() const
{
    return JsonObjectWriter().setIfPresent("key", key);
}

JiraEpicLink JiraEpicLink::fromJson(const JsonReader &json)
{
    return {
        .id = epicId(json),
        .key = json.decodeIfPresent<QString>("key"),
        .name = json.decodeIfPresent<QString>("name"),
        .summary = json.decodeIfPresent<QString>("summary"),
        .color = json.decodeIfPresent<EpicColor>("color"),
    };
}

QJsonValue JiraEpicLink::toJson() const
{
    // The id is written as a string even if it arrived as a number; epicId() reads both forms.
    return JsonObjectWriter()
        .setIfPresent("id", id)
        .setIfPresent("key", key)
        .setIfPresent("name", name)
        .setIfPresent("summary", summary)
        .setIfPresent("color", color);
}

} // namespace quillmere
