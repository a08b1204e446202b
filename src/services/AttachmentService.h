#pragma once

#include "JiraAttachment.h"
#include "UnansweredUpload.h"
#include "UnansweredWrites.h"
#include "UploadData.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace quillmere {

class JiraAPIClient;

// Uploads one file to an existing issue, once, and returns the attachment Jira created. An
// upload whose answer was lost is kept for the whole run, until a later look at the issue's
// attachments settles it.
class AttachmentService : public QObject
{
    Q_OBJECT

public:
    explicit AttachmentService(JiraAPIClient &apiClient, QObject *parent = nullptr);

    // A given MIME type is sent unchanged, an empty one too; none is derived from the name.
    // Throws AttachmentError::uploadFailed when Jira reports no attachment. The issue's
    // attachments are read first: when the answer is lost, only one added since can be the
    // file. Until that is found or known to be missing, the upload stays unanswered and the next
    // upload to the same issue looks again first. That upload sends nothing when the look cannot
    // run (UnsettledWriteError), and is the earlier one when that one arrived with the same file.
    QCoro::Task<JiraAttachment> uploadAttachment(QString issueKey, QString filename, UploadData data,
                                                 std::optional<QString> mimeType = std::nullopt);
    // The same for bytes in memory.
    QCoro::Task<JiraAttachment> uploadAttachment(QString issueKey, QString filename, QByteArray data,
                                                 std::optional<QString> mimeType = std::nullopt)
    {
        return uploadAttachment(std::move(issueKey), std::move(filename), UploadData(std::move(data)),
                                std::move(mimeType));
    }

    // Whether an upload to this issue went unanswered and is not settled yet.
    bool hasUnansweredUpload(const QString &issueKey) const { return m_unanswered.contains(issueKey); }
    // The attachment an unanswered upload of this file made, found while another file went to the
    // issue; handed over once, so that the file is shown uploaded and never sent again.
    std::optional<JiraAttachment> takeEarlierUpload(const QString &issueKey, const QString &filename,
                                                    const UploadData &data);

signals:
    // An unanswered upload of `filename` with `data` to the issue was settled by a later look,
    // with no upload after it: when made, takeEarlierUpload() hands its attachment over; when not,
    // `notMadeReason` says so. `issueGone`: Jira no longer has the issue, which took the upload
    // with it.
    void unansweredUploadSettled(const QString &issueKey, const QString &filename, const UploadData &data,
                                 bool made, const QString &notMadeReason, bool issueGone);

public:
    // The system's MIME database first, then a table of common types; never empty.
    static QString mimeType(const QString &filename);

private:
    // The issue's attachments as Jira lists them now.
    QCoro::Task<QList<JiraAttachment>> readAttachments(QString issueKey);
    // The attachment `upload` made among the issue's attachments now, by the signed-in user.
    QCoro::Task<std::optional<JiraAttachment>> findUpload(QString issueKey, UnansweredUpload upload);

    JiraAPIClient &m_apiClient;
    UnansweredWrites<UnansweredUpload, JiraAttachment> m_unanswered; // by issue key
};

} // namespace quillmere
