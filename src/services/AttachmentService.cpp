/*
 * Sends a file to an issue and tries not to send it twice when an answer is lost. An upload first
 * asks m_unanswered for an earlier one of the same file, then notes which attachments the issue
 * has, sends the data and, if the answer is lost, has the issue searched for the new attachment.
 * m_unanswered searches through findUpload(), the callback it gets in the constructor, and what it
 * settles later leaves as the unansweredUploadSettled signal.
 */
#include "AttachmentService.h"

#include "AttachmentError.h"
#include "JiraAPIClient.h"
#include "JiraIssue.h"
#include "UserService.h"
#include "WriteAnswer.h"
#include "WriteFailureText.h"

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
    // Otherwise the database would be asked about the bare name "file.".
    if (extension.isEmpty())
        return std::nullopt;
    // One extension can match several types, and the first that counts as file data wins. An
    // unknown extension gives an empty list, which leaves the choice to the table in mimeType().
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
    , m_unanswered(lcAttachmentService, apiClient, [this](QString issueKey, UnansweredUpload upload) {
        // Moved into by-value parameters, so that the coroutine's frame owns both while it waits.
        return findUpload(std::move(issueKey), std::move(upload));
    })
{
    // The settlement becomes two flags: Made sets `made`, TargetGone sets `issueGone`, and any
    // other value leaves both false.
    m_unanswered.onSettled([this](const QString &issueKey, const UnansweredUpload &upload,
                                  WriteSettlement settlement, std::exception_ptr reason) {
        emit unansweredUploadSettled(issueKey, upload.filename, upload.data,
                                     settlement == WriteSettlement::Made, notMadeReason(settlement, reason),
                                     settlement == WriteSettlement::TargetGone);
    });
}

// The parameters are taken by value because sameFile refers to them across the waits below.
QCoro::Task<JiraAttachment> AttachmentService::uploadAttachment(QString issueKey, QString filename,
                                                                UploadData data,
                                                                std::optional<QString> mimeType)
{
    qCDebug(lcAttachmentService, "Uploading attachment '%s' to issue %s", qUtf8Printable(filename),
            qUtf8Printable(issueKey));
    // The same file sent again after a lost answer is the earlier upload, once that one arrived.
    const auto sameFile = [&](const UnansweredUpload &earlier) { return earlier.isSameFile(filename, data); };
    // An upload already found is handed over without a wait; settle() is awaited only when there
    // is none.
    std::optional<JiraAttachment> earlier = m_unanswered.takeMade(issueKey, sameFile);
    if (!earlier)
        earlier = co_await m_unanswered.settle(issueKey, sameFile);
    if (earlier) {
        qCInfo(lcAttachmentService, "Attachment %s is the one uploaded before", qUtf8Printable(earlier->id));
        co_return *earlier;
    }
    // Has to come before the upload is sent, or the new attachment could be listed as an old one.
    // If this read throws, nothing has been sent.
    const QList<JiraAttachment> before = co_await readAttachments(issueKey);
    // Members set one by one: g++ 12 destroys a braced aggregate in a coroutine frame twice.
    UnansweredUpload upload;
    upload.filename = filename;
    upload.data = data;
    // With 10 and 11 noted here and 10, 11 and 12 listed after a lost answer, only 12 can be this
    // upload.
    for (const JiraAttachment &attachment : before)
        upload.listedBefore.insert(attachment.id);

    // The parameter hides the static function of the same name, hence the qualified call.
    const QString type = mimeType ? *mimeType : AttachmentService::mimeType(filename);
    // When `unanswered` is empty, `created` must hold a list, as it is dereferenced below without
    // a test.
    auto [created, unanswered] = co_await answerOf(m_apiClient.upload(issueKey, filename, data, type));
    if (unanswered) {
        // Gives an attachment or throws, so past this line the upload is known to have arrived.
        // Wrapping it in a list lets both paths share the code below.
        const JiraAttachment found = co_await m_unanswered.findAfterLoss(issueKey, upload, *unanswered);
        created = QList<JiraAttachment> {found};
    }
    // Only an answered upload can be empty here, since a found one has just filled the list.
    if (created->isEmpty())
        throw AttachmentError::uploadFailed(QStringLiteral("No attachment returned from server"));
    qCInfo(lcAttachmentService, "Successfully uploaded attachment: %s", qUtf8Printable(created->first().id));
    co_return created->first();
}

std::optional<JiraAttachment>
AttachmentService::takeEarlierUpload(const QString &issueKey, const QString &filename, const UploadData &data)
{
    // The same test of name and data as in uploadAttachment(), but without a wait, so code that is
    // no coroutine can call it.
    return m_unanswered.takeMade(
        issueKey, [&](const UnansweredUpload &earlier) { return earlier.isSameFile(filename, data); });
}

QCoro::Task<QList<JiraAttachment>> AttachmentService::readAttachments(QString issueKey)
{
    const JiraEndpoint endpoint = JiraEndpoint::Issue {issueKey};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    const JiraIssue issue = co_await m_apiClient.performWithRetry<JiraIssue>(request);
    // An issue that comes without an attachment list counts as having none.
    co_return issue.fields->attachment.value_or(QList<JiraAttachment>());
}

QCoro::Task<std::optional<JiraAttachment>> AttachmentService::findUpload(QString issueKey,
                                                                         UnansweredUpload upload)
{
    // A failure of this read or of the user's throws, so an empty result means that the search ran
    // and found no match.
    const QList<JiraAttachment> attachments = co_await readAttachments(issueKey);
    UserService users(m_apiClient);
    const JiraUser signedIn = co_await users.fetchCurrentUser();
    co_return upload.findIn(attachments, signedIn.accountId);
}

QString AttachmentService::mimeType(const QString &filename)
{
    // Asked only when the MIME database has no answer. The keys are lower case because the
    // extension is lowered before the lookup.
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
    // "Scan.tar.GZ" gives "gz". "README" has no dot and "notes." nothing after it, so both end up
    // with an empty extension and, through the table's default, as octet-stream.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (const std::optional<QString> registered = registeredType(extension))
        return *registered;
    return commonTypes.value(extension, octetStream);
}

} // namespace quillmere
