#include "AttachmentService.h"

#include "AttachmentError.h"
#include "JiraAPIClient.h"

#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMimeDatabase>

namespace quillmere {

Q_LOGGING_CATEGORY(lcAttachmentService, "com.quillmere.attachment-service")

namespace {

const QString octetStream = QStringLiteral("application/octet-stream");

// A type the database knows for files with this extension, if it is file data at all.
std::optional<QString> registeredType(const QString &extension)
{
    if (extension.isEmpty())
        return std::nullopt;
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("file.") + extension);
    for (const QMimeType &type : types) {
        if (type.name() == octetStream || type.inherits(octetStream))
            return type.name();
    }
    return std::nullopt;
}

} // namespace

AttachmentService::AttachmentService(JiraAPIClient &apiClient, QObject *parent)
    : QObject(parent)
    , m_apiClient(apiClient)
{
}

QCoro::Task<JiraAttachment> AttachmentService::uploadAttachment(QString issueKey, QString filename,
                                                                QByteArray data,
                                                                std::optional<QString> mimeType)
{
    qCDebug(lcAttachmentService, "Uploading attachment '%s' to issue %s", qUtf8Printable(filename),
            qUtf8Printable(issueKey));
    const QString type = mimeType ? *mimeType : AttachmentService::mimeType(filename);
    const QList<JiraAttachment> created = co_await m_apiClient.upload(issueKey, filename, data, type);
    if (created.isEmpty())
        throw AttachmentError::uploadFailed(QStringLiteral("No attachment returned from server"));
    qCInfo(lcAttachmentService, "Successfully uploaded attachment: %s", qUtf8Printable(created.first().id));
    co_return created.first();
}

QString AttachmentService::mimeType(const QString &filename)
{
    static const QHash<QString, QString> commonTypes {
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("xml"), QStringLiteral("application/xml")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
        {QStringLiteral("doc"), QStringLiteral("application/msword")},
        {QStringLiteral("docx"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {QStringLiteral("xls"), QStringLiteral("application/vnd.ms-excel")},
        {QStringLiteral("xlsx"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
    };
    // The extension of the last path component only: "a.b/c" has none.
    const QString name = QFileInfo(filename).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (const std::optional<QString> registered = registeredType(extension))
        return *registered;
    return commonTypes.value(extension, octetStream);
}

} // namespace quillmere
