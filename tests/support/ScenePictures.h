#pragma once

#include <QImage>
#include <QQuickItem>
#include <QRect>

namespace quillmere {

// The pixels of a window's grab that `item` covers.
inline QRect pixelsOf(const QQuickItem *item, const QImage &grab)
{
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal ratio = grab.devicePixelRatio();
    return QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect();
}

// Whether the grab draws a dark line across `item`: a run of dark pixels in one row at least
// `length` long, as a run of underscores draws and no letter or word does.
inline bool drawsDarkLine(const QImage &grab, const QQuickItem *item, qreal length)
{
    const QRect area = pixelsOf(item, grab).intersected(grab.rect());
    const int longest = int(length * grab.devicePixelRatio());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            run = qGray(grab.pixel(x, y)) < 110 ? run + 1 : 0;
            if (run >= longest)
                return true;
        }
    }
    return false;
}

// Whether two pictures of the same size show the same thing: all but a few of their pixels
// alike, so that text drawn again with its edges blended a shade apart, or rounded corners over
// another background, still count as the same.
inline bool looksAlike(const QImage &one, const QImage &other)
{
    if (one.size() != other.size())
        return false;
    const QImage a = one.convertToFormat(QImage::Format_RGB32);
    const QImage b = other.convertToFormat(QImage::Format_RGB32);
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing * 50 < qsizetype(a.width()) * a.height();
}

} // namespace quillmere
