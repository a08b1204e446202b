/*
 * Converts a Jira account and its avatar addresses to and from JSON. The account id and display
 * name are required; the rest, the email address included, may be absent and is then left out on
 * writing.
 */
#include "JiraUser.h"

#include "JsonWriter.h"

namespace quillmere {

JiraUser::AvatarUrls JiraUser::AvatarUrls::fromJson(const JsonReader &json)
{
    // The members carry a leading underscore because a C++ identifier cannot start with a digit,
    // while the JSON keys are the bare sizes. Any size may be missing, so code showing an avatar
    // needs a fallback.
    return {
        ._16x16 = json.decodeIfPresent<QString>("16x16"),
        ._24x24 = json.decodeIfPresent<QString>("24x24"),
        ._32x32 = json.decodeIfPresent<QString>("32x32"),
        ._48x48 = json.decodeIfPresent<QString>("48x48"),
    };
}

QJsonValue JiraUser::AvatarUrls::toJson() const
{
    return JsonObjectWriter()
        .setIfPresent("16x16", _16x16)
        .setIfPresent("24x24", _24x24)
        .setIfPresent("32x32", _32x32)
        .setIfPresent("48x48", _48x48);
}

JiraUser JiraUser::fromJson(const JsonReader &json)
{
    // Because "active" is optional, an account sent without it is neither active nor inactive, and
    // callers choose how to treat it.
    return {
        .accountId = json.decode<QString>("accountId"),
        .displayName = json.decode<QString>("displayName"),
        .emailAddress = json.decodeIfPresent<QString>("emailAddress"),
        .active = json.decodeIfPresent<bool>("active"),
        .avatarUrls = json.decodeIfPresent<AvatarUrls>("avatarUrls"),
        .accountType = json.decodeIfPresent<QString>("accountType"),
        .timeZone = json.decodeIfPresent<QString>("timeZone"),
    };
}

QJsonValue JiraUser::toJson() const
{
    return JsonObjectWriter()
        .set("accountId", accountId)
        .set("displayName", displayName)
        .setIfPresent("emailAddress", emailAddress)
        .setIfPresent("active", active)
        .setIfPresent("avatarUrls", avatarUrls)
        .setIfPresent("accountType", accountType)
        .setIfPresent("timeZone", timeZone);
}

} // namespace quillmere
