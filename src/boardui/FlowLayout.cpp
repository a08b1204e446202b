/*
 * Places child items in wrapping rows, with the arithmetic in arrangeFlow kept apart from the item
 * that applies it. Changes to the children, the spacing or the width only call polish(), so
 * several changes before a frame lead to one pass of updatePolish. That pass measures the
 * children, arranges them, moves and sizes them, and reports the result as the implicit size.
 */
#include "FlowLayout.h"

#include <algorithm>
#include <limits>

namespace quillmere {

FlowArrangement arrangeFlow(const QList<QSizeF> &childSizes, qreal spacing, qreal availableWidth)
{
    FlowArrangement result;
    qreal x = 0, y = 0, rowHeight = 0;
    for (const QSizeF &child : childSizes) {
        // With widths 40, 50 and 30, spacing 5 and 100 available, the second ends at 95 and stays,
        // while the third would start at 100 and wraps. The x > 0 test keeps a too wide first
        // child from leaving an empty row above it.
        if (x > 0 && x + child.width() > availableWidth) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        result.offsets.append(QPointF(x, y));
        x += child.width() + spacing;
        rowHeight = std::max(rowHeight, child.height());
    }
    result.size = QSizeF(availableWidth, y + rowHeight);
    return result;
}

FlowLayout::FlowLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void FlowLayout::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    emit spacingChanged();
    polish();
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        QQuickItem *child = data.item;
        connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // A child moved to another parent lives on, and its signals would otherwise keep asking
        // this item for new layouts.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void FlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the width decides the wrapping. The height follows from the layout's own implicit
    // height, so reacting to it would cause a needless second pass.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

QList<QQuickItem *> FlowLayout::laidOutChildren() const
{
    // Invisible children and empty helpers (a Repeater) take no place in the flow.
    QList<QQuickItem *> children;
    for (QQuickItem *child : childItems()) {
        if (child->isVisible() && (child->implicitWidth() > 0 || child->implicitHeight() > 0))
            children.append(child);
    }
    return children;
}

void FlowLayout::updatePolish()
{
    const QList<QQuickItem *> children = laidOutChildren();
    QList<QSizeF> sizes;
    for (QQuickItem *child : children)
        sizes.append(QSizeF(child->implicitWidth(), child->implicitHeight()));
    const bool open = !widthValid();
    const qreal available = open ? std::numeric_limits<qreal>::infinity() : width();
    const FlowArrangement arrangement = arrangeFlow(sizes, m_spacing, available);
    qreal extent = 0;
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(arrangement.offsets[i]);
        children[i]->setSize(sizes[i]);
        extent = std::max(extent, arrangement.offsets[i].x() + sizes[i].width());
    }
    // With an open width the arrangement's own width is infinite, so the right edge of the
    // furthest child is reported in its place.
    setImplicitSize(open ? extent : width(), arrangement.size.height());
}

} // namespace quillmere
