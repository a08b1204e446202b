#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace quillmere {

// A file the user chose to attach, held in memory until its form uploads or discards it.
struct PendingAttachment
{
    QUuid id = QUuid::createUuid();
    QString filename;
    QByteArray data;
    std::optional<QString> mimeType; // absent: derived from the file name on upload
    std::optional<QByteArray> previewImage; // shown while waiting, never uploaded
};

} // namespace quillmere
