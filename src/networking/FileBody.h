#pragma once

#include "LocalFile.h"

#include <QByteArray>

namespace quillmere {

// A request body with a file inside: `head`, then the file's bytes, read from disk as they
// leave, then `tail`. Every send reads the file afresh.
struct FileBody
{
    QByteArray head;
    LocalFile file;
    QByteArray tail;

    qint64 size() const { return head.size() + file.size + tail.size(); }
};

} // namespace quillmere
