#include "SymbolIcon.h"

#include "SymbolCatalog.h"

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

namespace quillmere {

namespace {

// The symbol at `path` drawn at `size` points of `ratio` pixels in `color`. A board draws the
// same few symbols on every card it makes, so each drawing is made once and shared; windows draw
// on threads of their own.
QImage tintedSymbol(const QString &path, const QSizeF &size, qreal ratio, const QColor &color)
{
    const QSize pixels = (size * ratio).toSize();
    if (pixels.isEmpty())
        return {};
    static QMutex mutex;
    static QCache<QString, QImage> drawn(512);
    const QString key = QStringLiteral("%1 %2x%3@%4 %5")
                            .arg(path)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(ratio)
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'));
    const QMutexLocker locker(&mutex);
    if (const QImage *image = drawn.object(key))
        return *image;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    // Draw the shape, then tint it: the icon's own colours are replaced by the requested one.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter shape(&image);
    renderer.render(&shape);
    shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
    shape.fillRect(image.rect(), color);
    shape.end();
    image.setDevicePixelRatio(ratio);
    drawn.insert(key, new QImage(image));
    return image;
}

} // namespace

SymbolIcon::SymbolIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setImplicitSize(16, 16);
}

void SymbolIcon::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
    update();
}

void SymbolIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SymbolIcon::paint(QPainter *painter)
{
    const QString path = symbolIconPath(m_name);
    if (path.isEmpty())
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QImage image = tintedSymbol(path, size(), ratio, m_color);
    if (!image.isNull())
        painter->drawImage(QRectF(QPointF(0, 0), size()), image);
}

} // namespace quillmere
