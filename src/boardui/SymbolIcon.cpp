#include "SymbolIcon.h"

#include "SymbolCatalog.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

namespace quillmere {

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
    QSvgRenderer renderer(path);
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * ratio).toSize();
    if (!renderer.isValid() || pixels.isEmpty())
        return;
    // Draw the shape, then tint it: the icon's own colours are replaced by the requested one.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter shape(&image);
    renderer.render(&shape);
    shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
    shape.fillRect(image.rect(), m_color);
    shape.end();
    image.setDevicePixelRatio(ratio);
    painter->drawImage(QRectF(QPointF(0, 0), size()), image);
}

} // namespace quillmere
