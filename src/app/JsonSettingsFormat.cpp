#include "JsonSettingsFormat.h"

#include "Loggers.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillmere {

bool JsonSettingsFormat::read(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (!document.isObject()) {
        qCWarning(lcSettings, "Preferences file is not a JSON object (%s); using defaults",
                  qPrintable(error.errorString()));
        return false;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), it.value().toVariant());
    return true;
}

bool JsonSettingsFormat::write(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonSettingsFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat("json", JsonSettingsFormat::read, JsonSettingsFormat::write);
    return format;
}

std::unique_ptr<QSettings> openUserPreferences()
{
    return std::make_unique<QSettings>(jsonSettingsFormat(), QSettings::UserScope, "com.quillmere",
                                       "Quillmere");
}

} // namespace quillmere
