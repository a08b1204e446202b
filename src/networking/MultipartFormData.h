#pragma once

#include "FileBody.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// A multipart/form-data body.
struct MultipartFormData
{
    struct Part
    {
        QString name;
        std::optional<QString> filename;
        std::optional<QString> contentType;
        QByteArray data;
    };

    QString boundary; // without the leading "--"
    QList<Part> parts;

    // "Quillmere-Boundary-" and a new random UUID in upper case: never shared by two bodies.
    static QString makeBoundary();

    // The body bytes. The name and the file name are written as quoted strings: a quotation mark
    // or a backslash is escaped with a backslash, and CR and LF become %0D and %0A, so no value
    // can end its header line or its quotes early.
    QByteArray encoded() const;
    // The body with `file` as the data of the last part, in place of that part's own: the bytes
    // before the file and after it, the file itself read only as it is sent.
    FileBody encodedWith(LocalFile file) const;

private:
    // The delimiter and the headers of a part, up to its data.
    QByteArray partHead(const Part &part) const;
    QByteArray closing() const;
};

} // namespace quillmere
