/*
 * Converts a site record from and to JSON and derives from it the texts and addresses that may be
 * shown or loaded. The stored strings stay as they were received; the https check is applied when
 * a derived value is asked for.
 */
#include "CloudSite.h"

#include "JsonWriter.h"
#include "ShownName.h"

namespace quillmere {

bool isHttpsUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty();
}

CloudSite CloudSite::fromJson(const JsonReader &json)
{
    CloudSite site;
    site.id = json.decode<QString>("id");
    site.url = json.decode<QString>("url");
    site.name = json.decode<QString>("name");
    site.scopes = json.decode<QList<QString>>("scopes");
    site.avatarUrl = json.decodeIfPresent<QString>("avatarUrl");
    return site;
}

QJsonValue CloudSite::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .set("url", url)
        .set("name", name)
        .set("scopes", QList<QString>(scopes))
        .setIfPresent("avatarUrl", avatarUrl);
}

QString CloudSite::shownName() const
{
    // The qualification is needed: inside the class, plain shownName would find this member
    // instead of the free function.
    return quillmere::shownName(name);
}

QString CloudSite::hostText() const
{
    if (!isHttpsUrl(url))
        return {};
    QString text = url;
    text.remove(QStringLiteral("https://"));
    text.remove(QStringLiteral("http://"));
    return quillmere::shownName(text);
}

QUrl CloudSite::avatarSource() const
{
    if (!avatarUrl || !isHttpsUrl(*avatarUrl))
        return {};
    return QUrl(*avatarUrl);
}

} // namespace quillmere
