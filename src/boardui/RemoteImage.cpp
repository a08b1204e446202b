/*
 * Shows one picture from the shared loader, taking it from the cache when it is there and asking
 * for a download otherwise. Both paths end in setImage, which updates the ready state and
 * schedules a repaint. Loading waits until the component is complete, so a source set during
 * creation is fetched once, with its final value.
 */
#include "RemoteImage.h"

#include "RemoteImageLoader.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmere {

RemoteImage::RemoteImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    connect(&RemoteImageLoader::instance(), &RemoteImageLoader::finished, this, &RemoteImage::arrived);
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
    RemoteImageLoader &loader = RemoteImageLoader::instance();
    // A picture not yet cached comes back null, so this also clears the previous source's picture
    // before the new one is requested.
    setImage(loader.image(m_source));
    if (m_image.isNull())
        loader.request(m_source);
}

void RemoteImage::arrived(const QUrl &url)
{
    // The loader's signal reaches every RemoteImage, so other addresses are skipped, among them a
    // former source that arrives late. After a failure the loader's image is null and the item
    // stays empty.
    if (url == m_source && isComponentComplete())
        setImage(RemoteImageLoader::instance().image(url));
}

void RemoteImage::setImage(const QImage &image)
{
    // Must be read before m_image changes, as ready() is derived from it; swapping one picture for
    // another repaints without readyChanged.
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
    // A 200x100 picture in a 50x50 item becomes 100x50 with fill, losing 25 on each side to the
    // clip, and 50x25 without it, leaving 12.5 free above and below.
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
