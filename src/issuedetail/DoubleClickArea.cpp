#include "DoubleClickArea.h"

#include <QMouseEvent>

namespace quillmere {

DoubleClickArea::DoubleClickArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setFiltersChildMouseEvents(true);
}

// Watches the double clicks its items take, and lets every event through to them.
bool DoubleClickArea::childMouseEventFilter(QQuickItem *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        emit doubleClicked();
    return false;
}

// A press on a gap is the area's own, so that the double click that follows comes here.
void DoubleClickArea::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void DoubleClickArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked();
}

} // namespace quillmere
