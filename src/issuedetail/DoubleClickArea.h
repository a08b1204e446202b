#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// An area that reports a double click anywhere inside it: on its own gaps, and on the items it
// holds, which keep their own handling of every click (text selects a word, a link opens).
class DoubleClickArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DoubleClickArea(QQuickItem *parent = nullptr);

signals:
    void doubleClicked();

protected:
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace quillmere
