/*
 * Writes form parts as a multipart body, either whole in memory or as the bytes that go around a
 * file sent later. Both ways share partHead() and closing(), which keeps their framing the same.
 */
#include "MultipartFormData.h"

#include <QUuid>

namespace quillmere {

namespace {

QByteArray quoted(const QString &text)
{
    QByteArray escaped;
    // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above, so none matches a case below.
    for (const char byte : text.toUtf8()) {
        switch (byte) {
        case '"':
            escaped += "\\\"";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        case '\r':
            escaped += "%0D";
            break;
        case '\n':
            escaped += "%0A";
            break;
        default:
            escaped += byte;
        }
    }
    return '"' + escaped + '"';
}

} // namespace

QString MultipartFormData::makeBoundary()
{
    return QStringLiteral("Quillmere-Boundary-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QByteArray MultipartFormData::encoded() const
{
    QByteArray body;
    for (const Part &part : parts)
        body += partHead(part) + part.data + "\r\n";
    return body + closing();
}

FileBody MultipartFormData::encodedWith(LocalFile file) const
{
    // The line break that ends the file's data is put before the closing delimiter, as the loop
    // adds none for the last part.
    FileBody body {QByteArray(), std::move(file), "\r\n" + closing()};
    // The last part is told by its address, so an earlier part with equal contents keeps its data.
    for (const Part &part : parts)
        body.head += partHead(part) + (&part == &parts.constLast() ? QByteArray() : part.data + "\r\n");
    return body;
}

QByteArray MultipartFormData::partHead(const Part &part) const
{
    const QByteArray crlf = "\r\n";
    QByteArray head = "--" + boundary.toUtf8() + crlf;
    head += "Content-Disposition: form-data; name=" + quoted(part.name);
    if (part.filename)
        head += "; filename=" + quoted(*part.filename);
    head += crlf;
    if (part.contentType)
        head += "Content-Type: " + part.contentType->toUtf8() + crlf;
    return head + crlf;
}

QByteArray MultipartFormData::closing() const
{
    return "--" + boundary.toUtf8() + "--\r\n";
}

} // namespace quillmere
