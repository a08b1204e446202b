#pragma once

#include <QSettings>

#include <memory>

namespace quillmere {

// A QSettings format that keeps the preferences in one JSON object, so booleans, numbers and
// lists come back with the types they were stored with (INI turns them all into strings and
// loses one-element and empty lists).
QSettings::Format jsonSettingsFormat();

// Preferences in the JSON format at `path`, readable by the user alone, free of a lock that a
// crash left behind.
std::unique_ptr<QSettings> openPreferences(const QString &path);
// The user's standard preferences: ~/.config/com.quillmere/Quillmere.json.
std::unique_ptr<QSettings> openUserPreferences();

namespace JsonSettingsFormat {
bool read(QIODevice &device, QSettings::SettingsMap &map);
bool write(QIODevice &device, const QSettings::SettingsMap &map);
} // namespace JsonSettingsFormat

} // namespace quillmere
