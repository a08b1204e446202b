#include "MultipartFormData.h"

#include <QUuid>

namespace quillmere {

namespace {

QByteArray quoted(const QString &text)
{
    QByteArray escaped;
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
    const QByteArray crlf = "\r\n";
    const QByteArray delimiter = "--" + boundary.toUtf8();
    QByteArray body;
    for (const Part &part : parts) {
        body += delimiter + crlf;
        body += "Content-Disposition: form-data; name=" + quoted(part.name);
        if (part.filename)
            body += "; filename=" + quoted(*part.filename);
        body += crlf;
        if (part.contentType)
            body += "Content-Type: " + part.contentType->toUtf8() + crlf;
        body += crlf;
        body += part.data;
        body += crlf;
    }
    body += delimiter + "--" + crlf;
    return body;
}

} // namespace quillmere
