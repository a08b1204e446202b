#pragma once

#include "CancellationToken.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace quillmere {

class JiraAPIClient;

// A video attachment streamed into a private temporary file as it arrives, for the player to
// play; it is never held whole in memory. The file is the user's alone (0600) and goes away
// with this object (even while it is still arriving), at quit, or, left behind by a crash, at
// the next start.
class VideoDownload : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString attachmentId MEMBER m_attachmentId)
    Q_PROPERTY(QString filename MEMBER m_filename)
    Q_PROPERTY(QObject *apiClient READ apiClient WRITE setAPIClient)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QUrl fileUrl READ fileUrl NOTIFY statusChanged)

public:
    enum class Status { Idle, Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit VideoDownload(QObject *parent = nullptr);
    ~VideoDownload() override;

    QObject *apiClient() const;
    void setAPIClient(QObject *client);
    Status status() const { return m_status; }
    QUrl fileUrl() const;

    // Fetches the attachment and writes it to a fresh temporary file; once only.
    Q_INVOKABLE void start();
    // Stops the download and removes the file at once: the viewer closed.
    Q_INVOKABLE void discard();

    // "quillmere-<uuid>.<extension of filename>", the extension kept only when it is 1 to 8
    // letters and digits, else "mov": the name comes from the service.
    static QString temporaryFileName(const QString &filename);
    // Removes the files an earlier run could not (it crashed); Quillmere runs once per user.
    static void removeLeftovers();

signals:
    void statusChanged();

private:
    QCoro::Task<> download();
    void finish(Status status);
    void removeFile();

    QString m_attachmentId;
    QString m_filename;
    QPointer<JiraAPIClient> m_apiClient;
    Status m_status = Status::Idle;
    QString m_path;
    CancellationToken m_lifetime;
};

} // namespace quillmere
