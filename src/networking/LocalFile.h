#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillmere {

// A file on disk as it stood when the user chose it. Its bytes are read only while they are
// sent; a file whose size or time has changed since is no longer the one chosen.
struct LocalFile
{
    QString path;
    qint64 size = 0;
    QDateTime lastModified;

    // The readable regular file at `path` as it stands now, without reading its bytes; nothing
    // when there is none.
    static std::optional<LocalFile> at(const QString &path);

    // The name shown to the user: the last component of the path.
    QString name() const;
    // Still the size and time it had when it was chosen.
    bool isUnchanged() const { return at(path) == *this; }

    bool operator==(const LocalFile &) const = default;
};

} // namespace quillmere
