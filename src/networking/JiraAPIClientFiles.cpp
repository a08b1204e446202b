// The authorised download and the attachment upload of JiraAPIClient.
#include "JiraAPIClient.h"
#include "MultipartFormData.h"
#include "NetworkingLog.h"
#include "TransferError.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

namespace quillmere {

// Not a coroutine itself: it hands on the task of fetchFromGateway(), whose by-value parameters
// keep the URL and the cancellation token alive while it is suspended.
QCoro::Task<QByteArray> JiraAPIClient::fetchData(QUrl url, CancellationToken cancellation)
{
    return fetchFromGateway(std::move(url), std::move(cancellation), nullptr);
}

// Makes a single authorised GET-style fetch, without performChecked() or the retry policy. The
// sink is a bare pointer held across the awaits, so its owner must keep it alive until the task
// ends; null means that no sink was given.
QCoro::Task<QByteArray> JiraAPIClient::fetchFromGateway(QUrl url, CancellationToken cancellation,
                                                        QIODevice *sink)
{
    // The local shared pointer keeps the provider alive while the token is awaited, even if the
    // member is replaced meanwhile.
    const std::shared_ptr<TokenProvider> provider = m_tokenProvider;
    if (!provider)
        throw APIError::unauthorized();
    // The token is the user's key to every site they can reach: it goes to the gateway only.
    if (!isGatewayOrigin(url))
        throw APIError::invalidRequest(
            QStringLiteral("Refusing to send the access token outside the Jira API"));
    const QString token = co_await provider->currentAccessToken();

    HTTPRequest request;
    request.url = url;
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    const Response response = co_await send(std::move(request), std::move(cancellation), sink);
    // Each unsuccessful status ends as the same network error, so a 404 cannot be told from a 500
    // by the caller here.
    if (!response.isHttp || response.statusCode < 200 || response.statusCode > 299)
        throw APIError::networkError(std::make_exception_ptr(TransferError::badServerResponse()));
    co_return response.body;
}

QCoro::Task<QByteArray> JiraAPIClient::downloadAttachmentContent(QString attachmentId,
                                                                 CancellationToken cancellation)
{
    return downloadFromGateway(JiraEndpoint::AttachmentContent {std::move(attachmentId)},
                               std::move(cancellation));
}

QCoro::Task<> JiraAPIClient::downloadAttachmentContent(QString attachmentId, QIODevice &sink,
                                                       CancellationToken cancellation)
{
    // Named before the await: g++ 12 lets go of a braced temporary inside a co_await expression
    // once too often, and with it of the caller's id.
    const JiraEndpoint endpoint = JiraEndpoint::AttachmentContent {std::move(attachmentId)};
    // The device is the caller's and must outlive this await. The returned byte array is dropped,
    // as this overload gives no value back.
    co_await downloadFromGateway(endpoint, std::move(cancellation), &sink);
}

QCoro::Task<QByteArray> JiraAPIClient::downloadAttachmentThumbnail(QString attachmentId,
                                                                   CancellationToken cancellation)
{
    return downloadFromGateway(JiraEndpoint::AttachmentThumbnail {std::move(attachmentId)},
                               std::move(cancellation));
}

QCoro::Task<QByteArray> JiraAPIClient::downloadFromGateway(JiraEndpoint endpoint,
                                                           CancellationToken cancellation, QIODevice *sink)
{
    // Must come before m_cloudId is dereferenced below.
    if (!hasCloudId())
        throw APIError::invalidCloudId();
    // No URL comes back when the cloud id or the attachment id is empty, "." or "..". The message
    // then uses description(), which contains neither host nor cloud id.
    const std::optional<QUrl> url = endpoint.url(*m_cloudId, m_apiGateway);
    if (!url)
        throw APIError::invalidRequest(QStringLiteral("Invalid URL for endpoint: ") + endpoint.description());
    co_return co_await fetchFromGateway(*url, std::move(cancellation), sink);
}

// Builds the whole request first and only then enters the retry loop, so a repeated try carries
// the same boundary and the same content. The URL is settled before the token is asked for, which
// lets a bad issue key fail early.
QCoro::Task<QList<JiraAttachment>> JiraAPIClient::upload(QString issueIdOrKey, QString filename,
                                                         UploadData data, std::optional<QString> mimeType)
{
    if (!hasCloudId())
        throw APIError::invalidCloudId();
    // The key is copied, not moved, because the log line near the end still needs it.
    const std::optional<QUrl> url =
        JiraEndpoint(JiraEndpoint::Attachments {issueIdOrKey}).url(*m_cloudId, m_apiGateway);
    if (!url)
        throw APIError::invalidRequest(QStringLiteral("Invalid URL for attachments endpoint"));
    const QString token = co_await accessToken();

    MultipartFormData form;
    // The boundary has to be fixed before the form is encoded: the Content-Type header below must
    // name the very string that separates the parts in the body.
    form.boundary = MultipartFormData::makeBoundary();
    // The class name is needed because the parameter mimeType hides the method. The guess from the
    // file name is worked out even when a type was given, since value_or() evaluates its argument
    // first.
    form.parts.append({QStringLiteral("file"), filename, mimeType.value_or(JiraAPIClient::mimeType(filename)),
                       data.bytes()});

    HTTPRequest request;
    request.url = *url;
    request.method = "POST";
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader("Content-Type", "multipart/form-data; boundary=" + form.boundary.toUtf8());
    // Jira refuses attachment uploads without this header, as part of its cross-site request
    // check.
    request.setHeader("X-Atlassian-Token", "no-check");
    // File-backed data goes into fileBody and in-memory data into body; just one of the two is
    // set.
    if (data.file())
        request.fileBody = form.encodedWith(*data.file());
    else
        request.body = form.encoded();
    qCDebug(lcNetworking, "Uploading attachment: %s to %s", qUtf8Printable(filename),
            qUtf8Printable(issueIdOrKey));
    co_return co_await performWithRetry<QList<JiraAttachment>>(std::move(request));
}

// Judges by the name alone and never opens the file. "Photo.JPG" gives "jpg" and so image/jpeg.
QString JiraAPIClient::mimeType(const QString &fileName)
{
    static const QHash<QString, QString> knownTypes {
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("xml"), QStringLiteral("application/xml")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
    };
    // Only the text after the last dot counts: "backup.tar.gz" gives "gz". "README" and "notes."
    // both give an empty extension, which skips the database and ends at the generic type.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (const auto known = knownTypes.constFind(extension); known != knownTypes.cend())
        return known.value();
    // The system's MIME database for everything else.
    if (!extension.isEmpty()) {
        const QList<QMimeType> types =
            QMimeDatabase().mimeTypesForFileName(QStringLiteral("file.") + extension);
        if (!types.isEmpty())
            return types.first().name();
    }
    return QStringLiteral("application/octet-stream");
}

} // namespace quillmere
