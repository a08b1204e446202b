#include "RemoteImage.h"

#include <QCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

namespace quillmere {

namespace {

// Pictures are small and shown many times over (one avatar on many cards): keep them by address.
QCache<QUrl, QImage> &pictureCache()
{
    static QCache<QUrl, QImage> cache(256);
    return cache;
}

} // namespace

RemoteImage::RemoteImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

RemoteImage::~RemoteImage()
{
    if (m_reply)
        m_reply->abort();
}

void RemoteImage::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    if (isComponentComplete())
        load();
}

void RemoteImage::setCircular(bool circular)
{
    if (m_circular == circular)
        return;
    m_circular = circular;
    emit circularChanged();
    update();
}

void RemoteImage::setFill(bool fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    emit fillChanged();
    update();
}

void RemoteImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void RemoteImage::load()
{
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
    setImage({});
    if (!m_source.isValid() || m_source.isEmpty())
        return;
    if (const QImage *cached = pictureCache().object(m_source)) {
        setImage(*cached);
        return;
    }
    if (m_source.isLocalFile() || m_source.scheme() == QLatin1String("qrc")) {
        setImage(
            QImage(m_source.isLocalFile() ? m_source.toLocalFile() : QLatin1Char(':') + m_source.path()));
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *network = engine ? engine->networkAccessManager() : nullptr;
    if (!network)
        return;
    QNetworkRequest request(m_source);
    request.setTransferTimeout(30000);
    m_reply = network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, [this, reply = m_reply.data()] { finish(reply); });
}

void RemoteImage::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply || reply->error() != QNetworkReply::NoError)
        return;
    QImage image;
    if (!image.loadFromData(reply->readAll()))
        return; // an undecodable picture leaves the fallback in place
    pictureCache().insert(m_source, new QImage(image));
    setImage(image);
}

void RemoteImage::setImage(const QImage &image)
{
    const bool wasReady = ready();
    m_image = image;
    if (wasReady != ready())
        emit readyChanged();
    update();
}

void RemoteImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    const QRectF bounds(QPointF(0, 0), size());
    QSizeF drawn =
        QSizeF(m_image.size()).scaled(size(), m_fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), drawn);
    target.moveCenter(bounds.center());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_circular) {
        QPainterPath circle;
        circle.addEllipse(bounds);
        painter->setClipPath(circle);
    } else {
        painter->setClipRect(bounds);
    }
    painter->drawImage(target, m_image);
}

} // namespace quillmere
