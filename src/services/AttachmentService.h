#pragma once

#include "JiraAttachment.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace quillmere {

class JiraAPIClient;

// Uploads one file to an existing issue, once, and returns the attachment Jira created.
class AttachmentService : public QObject
{
    Q_OBJECT

public:
    explicit AttachmentService(JiraAPIClient &apiClient, QObject *parent = nullptr);

    // A given MIME type is sent unchanged, an empty one too; none is derived from the name.
    // Throws AttachmentError::uploadFailed when Jira reports no attachment.
    QCoro::Task<JiraAttachment> uploadAttachment(QString issueKey, QString filename, QByteArray data,
                                                 std::optional<QString> mimeType = std::nullopt);

    // The system's MIME database first, then a table of common types; never empty.
    static QString mimeType(const QString &filename);

private:
    JiraAPIClient &m_apiClient;
};

} // namespace quillmere
