/*
 * Records a file's path, size and time from its metadata, for a later comparison.
 */
#include "LocalFile.h"

#include <QFileInfo>

namespace quillmere {

std::optional<LocalFile> LocalFile::at(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return std::nullopt;
    // The absolute path still holds if the working directory changes.
    return LocalFile {info.absoluteFilePath(), info.size(), info.lastModified()};
}

QString LocalFile::name() const
{
    return QFileInfo(path).fileName();
}

} // namespace quillmere
