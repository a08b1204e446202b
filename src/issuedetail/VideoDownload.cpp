#include "VideoDownload.h"

#include "FreedHeapRelease.h"
#include "JiraAPIClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>
#include <qcorotask.h>

namespace quillmere {

namespace {

const QString filePrefix = QStringLiteral("quillmere-");

} // namespace

VideoDownload::VideoDownload(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &VideoDownload::removeFile);
}

VideoDownload::~VideoDownload()
{
    m_lifetime.cancel();
    removeFile();
    // The viewer goes with this download: once its player's decoders are gone too, the heap
    // they freed goes back to the system.
    if (m_status != Status::Idle && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { releaseFreedHeap(); });
}

QObject *VideoDownload::apiClient() const
{
    return m_apiClient;
}

void VideoDownload::setAPIClient(QObject *client)
{
    m_apiClient = qobject_cast<JiraAPIClient *>(client);
}

QUrl VideoDownload::fileUrl() const
{
    return m_status == Status::Ready ? QUrl::fromLocalFile(m_path) : QUrl();
}

void VideoDownload::start()
{
    if (m_status != Status::Idle)
        return;
    // The player that plays this file makes and frees large frames on threads of its own.
    mapLargeBlocksApart();
    if (!m_apiClient || m_attachmentId.isEmpty()) {
        finish(Status::Failed);
        return;
    }
    m_status = Status::Loading;
    emit statusChanged();
    download();
}

void VideoDownload::discard()
{
    m_lifetime.cancel();
    removeFile();
}

QCoro::Task<> VideoDownload::download()
{
    const QPointer<VideoDownload> self(this);
    const CancellationToken lifetime = m_lifetime;
    const QString attachmentId = m_attachmentId;
    // The file exists from here on, so closing the viewer removes even a part of the video.
    m_path = QDir(QDir::tempPath()).filePath(temporaryFileName(m_filename));
    QFile file(m_path);
    // A new name of our own, never an existing file or link, readable by the user alone. Each
    // piece of the answer goes to the file as it comes, none kept back in a buffer of the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_path.clear(); // not ours to remove
        finish(Status::Failed);
        co_return;
    }
    bool written = false;
    try {
        co_await m_apiClient->downloadAttachmentContent(attachmentId, file, lifetime);
        written = file.flush();
    } catch (...) {
    }
    file.close();
    // Closed meanwhile: the file went with the viewer.
    if (!self || lifetime.isCancelled())
        co_return;
    finish(written ? Status::Ready : Status::Failed);
}

void VideoDownload::finish(Status status)
{
    if (status == Status::Failed)
        removeFile();
    m_status = status;
    emit statusChanged();
}

void VideoDownload::removeFile()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
}

QString VideoDownload::temporaryFileName(const QString &filename)
{
    static const QRegularExpression plainExtension(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString suffix = QFileInfo(filename).suffix();
    const QString extension = plainExtension.match(suffix).hasMatch() ? suffix : QStringLiteral("mov");
    return filePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' + extension;
}

void VideoDownload::removeLeftovers()
{
    static const QRegularExpression ours(QStringLiteral(
        "^quillmere-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.[A-Za-z0-9]{1,8}$"));
    QDir folder(QDir::tempPath());
    const QStringList candidates = folder.entryList({filePrefix + u'*'}, QDir::Files | QDir::NoSymLinks);
    for (const QString &name : candidates) {
        if (ours.match(name).hasMatch() && QFileInfo(folder.filePath(name)).isWritable())
            folder.remove(name);
    }
}

} // namespace quillmere
