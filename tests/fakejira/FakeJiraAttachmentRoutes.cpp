/*
 * Registers the handlers that let a client upload files to an issue and fetch them back. An upload
 * is split into form parts, and each accepted file gets an id under which its bytes and type are
 * kept in m_attachmentContent and m_attachmentTypes, while its description joins the issue's
 * attachment field. A download takes two requests: the platform route checks that the id exists
 * and redirects to the media address, and the media route sends the bytes from the same maps. Both
 * steps build and match the same path shape, so they must change together.
 */
#include "FakeJiraSite.h"

#include <QDateTime>
#include <QRegularExpression>

namespace quillmere {

namespace {

// The filename and contentType stay empty when the part's headers don't give them. The upload
// route tests for both cases.
struct FormPart
{
    QString name;
    QString filename;
    QByteArray contentType;
    QByteArray data;
};

// A parameter of a Content-Disposition header, as a quoted string with backslash escapes.
QString dispositionParameter(const QByteArray &header, const QByteArray &parameter)
{
    // The leading "; " keeps a search for name from matching inside filename. The 4 added below
    // counts the two characters before the parameter and the two after it: for name, 4 + 4 = 8
    // steps over the whole `; name="`.
    const qsizetype at = header.indexOf("; " + parameter + "=\"");
    if (at < 0)
        return {};
    QByteArray value;
    for (qsizetype i = at + parameter.size() + 4; i < header.size() && header.at(i) != '"'; ++i) {
        // A backslash is dropped and the character after it is taken as it is, so an escaped quote
        // doesn't end the value: `a\"b.png` becomes `a"b.png`.
        if (header.at(i) == '\\' && i + 1 < header.size())
            ++i;
        value += header.at(i);
    }
    return QString::fromUtf8(value);
}

// Walks the body from delimiter to delimiter. A missing boundary or a part that is cut short gives
// an empty list, even if earlier parts were read, so a damaged body is refused as a whole.
QList<FormPart> parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    const QRegularExpressionMatch boundaryMatch =
        QRegularExpression(QStringLiteral("boundary=\"?([^\";]+)\"?"))
            .match(QString::fromLatin1(contentType));
    if (!boundaryMatch.hasMatch())
        return {};
    const QByteArray delimiter = "--" + boundaryMatch.captured(1).toLatin1();
    QList<FormPart> parts;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        // Two dashes right after a delimiter mark the end of the body.
        if (body.mid(position, 2) == "--")
            break;
        position += 2; // CRLF after the delimiter
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", position);
        // The line break before a delimiter belongs to the delimiter, so it is searched for along
        // with it and stays out of the file's bytes.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd);
        if (headersEnd < 0 || next < 0)
            return {};
        FormPart part;
        for (const QByteArray &line : body.mid(position, headersEnd - position).split('\n')) {
            // Splitting at the line feed leaves a carriage return at the end of each line, which
            // trimming removes.
            const QByteArray header = line.trimmed();
            if (header.toLower().startsWith("content-disposition:")) {
                part.name = dispositionParameter(header, "name");
                part.filename = dispositionParameter(header, "filename");
            } else if (header.toLower().startsWith("content-type:")) {
                part.contentType = header.mid(13).trimmed();
            }
        }
        // Skips the four bytes of the blank line. With headersEnd at 100 and next at 150, the data
        // is the 46 bytes from 104 to 149.
        part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        // Stops on the delimiter itself, past its line break, as the top of the loop expects.
        position = next + 2;
    }
    return parts;
}

} // namespace

void FakeJiraSite::registerAttachmentRoutes()
{
    platformRoute("POST", QStringLiteral("issue/([^/]+)/attachments"), [this](const Request &request) {
        if (request.header("X-Atlassian-Token") != "no-check")
            return Response::raw("XSRF check failed", "text/plain;charset=UTF-8", 403);
        const qsizetype index = indexOfIssue(request.captures.at(0));
        if (index < 0)
            return missingIssue();

        // These are copies; the issue changes only when they are written back at the end.
        QJsonObject issue = m_issues.at(index);
        QJsonObject fields = issue.value(QLatin1String("fields")).toObject();
        QJsonArray listed = fields.value(QLatin1String("attachment")).toArray();
        QJsonArray created;
        const QString now =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz+0000"));
        for (const FormPart &part : parseMultipart(request.header("Content-Type"), request.body)) {
            // Other form fields are skipped without an error, and use up no id.
            if (part.name != QLatin1String("file") || part.filename.isEmpty())
                continue;
            const QString id = QString::number(m_nextAttachmentId++);
            m_attachmentContent.insert(id, part.data);
            m_attachmentTypes.insert(id, part.contentType);
            const QJsonObject attachment {
                {QStringLiteral("self"), m_siteUrl + QStringLiteral("/rest/api/3/attachment/") + id},
                {QStringLiteral("id"), id},
                {QStringLiteral("filename"), part.filename},
                {QStringLiteral("author"), m_myself},
                {QStringLiteral("created"), now},
                {QStringLiteral("size"), part.data.size()},
                {QStringLiteral("mimeType"),
                 QString::fromLatin1(part.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                                : part.contentType)},
                {QStringLiteral("content"),
                 m_siteUrl + QStringLiteral("/rest/api/3/attachment/content/") + id},
            };
            created.append(attachment);
            listed.append(attachment);
        }
        // Nothing has been stored at this point if no part was accepted, so the refusal leaves no
        // trace.
        if (created.isEmpty())
            return Response::jiraError(400, {QStringLiteral("No file part named 'file' was sent.")});
        fields.insert(QStringLiteral("attachment"), listed);
        touch(fields);
        issue.insert(QStringLiteral("fields"), fields);
        m_issues[index] = issue;
        return Response::json(created);
    });

    // The gateway sends the bytes from the media store: a 303 to a URL that carries its own
    // authority and takes no token.
    platformRoute("GET", QStringLiteral("attachment/(content|thumbnail)/([^/]+)"),
                  [this](const Request &request) {
                      const QString kind = request.captures.at(0);
                      const QString id = request.captures.at(1);
                      // Binds to one of the two maps without copying it. The upload route adds no
                      // thumbnail, so an uploaded file alone is found only as content.
                      const QHash<QString, QByteArray> &files =
                          kind == QLatin1String("content") ? m_attachmentContent : m_attachmentThumbnails;
                      if (!files.contains(id))
                          return Response::jiraError(
                              404, {QStringLiteral("The attachment with id '%1' does not exist").arg(id)});
                      QUrl media = m_server.mediaBaseUrl();
                      media.setPath(QStringLiteral("/media/%1/%2").arg(kind, id));
                      return Response::redirect(media, 303);
                  });
    m_server.route(
        "GET", QStringLiteral("/media/(content|thumbnail)/([^/]+)"), [this](const Request &request) {
            const bool content = request.captures.at(0) == QLatin1String("content");
            const QString id = request.captures.at(1);
            // An unknown id yields a default-constructed array, which is null and becomes the 404
            // below.
            const QByteArray bytes = (content ? m_attachmentContent : m_attachmentThumbnails).value(id);
            if (bytes.isNull())
                return Response::raw("Not found", "text/plain", 404);
            const QByteArray type = content ? m_attachmentTypes.value(id) : QByteArray("image/png");
            return Response::raw(bytes, type.isEmpty() ? QByteArray("application/octet-stream") : type);
        });
}

} // namespace quillmere
