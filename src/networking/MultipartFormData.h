#pragma once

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
};

} // namespace quillmere
