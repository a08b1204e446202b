#include "RemoteImageLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkReply>
#include <QPointer>

namespace quillmere {

namespace {

constexpr int cacheKilobytes = 32 * 1024;

// A picture too large to be an icon or avatar is not decoded at all.
QImage decodeBounded(QByteArray data)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > RemoteImageLoader::maximumSide
        || size.height() > RemoteImageLoader::maximumSide)
        return {};
    return reader.read();
}

} // namespace

RemoteImageLoader &RemoteImageLoader::instance()
{
    // Gone at the start of the application's end: a network manager destroyed later, with the
    // application's children, can no longer tear down the requests still on their way.
    static QPointer<RemoteImageLoader> loader;
    if (!loader) {
        loader = new RemoteImageLoader;
        qAddPostRoutine([] { delete loader.data(); });
    }
    return *loader;
}

RemoteImageLoader::RemoteImageLoader()
    : m_images(cacheKilobytes)
{
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

bool RemoteImageLoader::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QImage RemoteImageLoader::image(const QUrl &url) const
{
    const QImage *cached = m_images.object(url);
    return cached ? *cached : QImage();
}

void RemoteImageLoader::request(const QUrl &url)
{
    if (!isFetchable(url) || m_failed.contains(url) || m_pending.contains(url) || m_images.contains(url))
        return;
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_network.get(request);
    m_pending.insert(url, reply);
    // A body that grows past the bound, announced or not, is cut off at once.
    const auto checkSize = [this, reply](qint64 received, qint64 total) {
        if (received > maximumBytes || total > maximumBytes)
            reply->abort();
    };
    connect(reply, &QNetworkReply::downloadProgress, this, checkSize);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finish(reply, url); });
}

void RemoteImageLoader::finish(QNetworkReply *reply, const QUrl &url)
{
    reply->deleteLater();
    m_pending.remove(url);
    if (reply->error() != QNetworkReply::NoError) {
        fail(url);
        return;
    }
    const QByteArray body = reply->read(maximumBytes + 1);
    const QImage image = body.size() > maximumBytes ? QImage() : decodeBounded(body);
    if (image.isNull()) {
        fail(url);
        return;
    }
    m_images.insert(url, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
    emit finished(url);
}

void RemoteImageLoader::fail(const QUrl &url)
{
    m_failed.insert(url);
    emit finished(url);
}

} // namespace quillmere
