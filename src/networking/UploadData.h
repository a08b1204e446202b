#pragma once

#include "LocalFile.h"

#include <QByteArray>

#include <optional>

namespace quillmere {

// The bytes of an upload: held in memory (a pasted image), or a file on disk that is read only
// while it is sent, so that a file of any size never sits in memory.
class UploadData
{
public:
    UploadData() = default;
    UploadData(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    UploadData(LocalFile file)
        : m_file(std::move(file))
    {
    }

    qint64 size() const { return m_file ? m_file->size : m_bytes.size(); }
    // Empty for a file.
    const QByteArray &bytes() const { return m_bytes; }
    const std::optional<LocalFile> &file() const { return m_file; }

    // The same bytes, or the same file as it stood when chosen.
    bool operator==(const UploadData &) const = default;

private:
    QByteArray m_bytes;
    std::optional<LocalFile> m_file;
};

} // namespace quillmere
