#pragma once

#include "UploadData.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace quillmere {

// A file the user chose to attach, kept until its form uploads or discards it: a file on disk
// is read only when it is sent, a pasted image is held in memory.
struct PendingAttachment
{
    QUuid id = QUuid::createUuid();
    QString filename;
    UploadData data;
    std::optional<QString> mimeType; // absent: derived from the file name on upload
    std::optional<QByteArray> previewImage; // of a pasted image: shown while waiting, never uploaded
};

} // namespace quillmere
