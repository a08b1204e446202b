#include "DoubleClickArea.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace quillmere {

namespace {

quint64 doubleClickInterval()
{
    return quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

} // namespace

DoubleClickArea::DoubleClickArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setFiltersChildMouseEvents(true);
}

void DoubleClickArea::setReporting(bool reporting)
{
    if (m_reporting == reporting)
        return;
    m_reporting = reporting;
    emit reportingChanged();
}

// Watches the clicks its items take, and lets the events through to them.
bool DoubleClickArea::childMouseEventFilter(QQuickItem *, QEvent *event)
{
    // Hover, touch and wheel events pass here too: only a mouse event may be read as one.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseButtonPress)
        return notePress(mouse);
    report(mouse);
    return false;
}

// A press on a gap is the area's own, so that the double click that follows comes here.
void DoubleClickArea::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    notePress(event);
}

void DoubleClickArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    report(event);
}

bool DoubleClickArea::notePress(const QMouseEvent *press)
{
    const quint64 at = press->timestamp();
    if (m_reporting) {
        m_reportedPress = at;
        return false;
    }
    m_unreportedPress = at;
    return m_reportedPress && at - *m_reportedPress <= doubleClickInterval();
}

// Reported when the double click's first press came while reporting too: one that came just
// before while not reporting was that first press.
void DoubleClickArea::report(const QMouseEvent *doubleClick)
{
    const bool begunUnreported =
        m_unreportedPress && doubleClick->timestamp() - *m_unreportedPress <= doubleClickInterval();
    if (m_reporting && !begunUnreported)
        emit doubleClicked();
}

} // namespace quillmere
