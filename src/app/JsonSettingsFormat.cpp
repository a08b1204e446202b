#include "JsonSettingsFormat.h"

#include "Loggers.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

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

namespace {

// A crash between creating a lock and writing its owner into it leaves an empty lock, which
// Qt only calls stale after 30 seconds, holding up the first save that long. A live owner
// writes itself in at once, so a lock still unreadable a moment later was abandoned.
void clearAbandonedLock(const QString &lockPath)
{
    QLockFile lock(lockPath);
    if (lock.tryLock(0)) {
        lock.unlock();
        return;
    }
    const auto ownerUnreadable = [&] {
        qint64 pid = 0;
        QString hostname;
        QString application;
        return !lock.getLockInfo(&pid, &hostname, &application);
    };
    if (!ownerUnreadable())
        return;
    QThread::msleep(50);
    if (ownerUnreadable() && lock.removeStaleLockFile())
        qCWarning(lcSettings, "Removed a preferences lock left empty by a crash");
}

} // namespace

std::unique_ptr<QSettings> openPreferences(const QString &path)
{
    // The preferences may hold the OAuth client secret: folder and file are the user's alone.
    // Later saves replace the file and keep its permissions.
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile file(path);
    if (!file.exists())
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    clearAbandonedLock(path + QStringLiteral(".lock"));
    return std::make_unique<QSettings>(path, jsonSettingsFormat());
}

std::unique_ptr<QSettings> openUserPreferences()
{
    return openPreferences(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/com.quillmere/Quillmere.json"));
}

} // namespace quillmere
