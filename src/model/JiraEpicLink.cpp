#include "JiraEpicLink.h"

#include "JsonWriter.h"

namespace quillmere {

namespace {

std::optional<QString> epicId(const JsonReader &json)
{
    if (!json.containsNonNull("id"))
        return std::nullopt;
    const JsonReader id = json.member("id");
    if (id.value().isDouble())
        return QString::number(id.toInt64());
    return id.toString();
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
    return JsonObjectWriter()
        .setIfPresent("id", id)
        .setIfPresent("key", key)
        .setIfPresent("name", name)
        .setIfPresent("summary", summary)
        .setIfPresent("color", color);
}

} // namespace quillmere
