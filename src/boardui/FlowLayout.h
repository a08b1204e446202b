#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// Where each child of a flow goes (top-left offsets, in child order) and the flow's size.
struct FlowArrangement
{
    QList<QPointF> offsets;
    QSizeF size;
};

// Sets children of the given ideal sizes side by side and wraps to a new row when the next child
// would pass the available width (infinite when the width is open). A child wider than the width
// sits alone at the start of its row; rows are top-aligned; the size claims the whole width.
FlowArrangement arrangeFlow(const QList<QSizeF> &childSizes, qreal spacing, qreal availableWidth);

// The wrapping row container of the card's labels: lays its visible children out at their
// implicit sizes with arrangeFlow, wrapping by its own width when it has one.
class FlowLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit FlowLayout(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

signals:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    QList<QQuickItem *> laidOutChildren() const;

    qreal m_spacing = 0;
};

} // namespace quillmere
