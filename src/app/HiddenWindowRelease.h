#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// Lets a window that is opened now and then (the settings) give back, once hidden, what drawing
// it took: its scene graph, its graphics context and the render thread's heap. It builds them
// again when next shown. Without this a closed window holds them for the rest of the session.
class HiddenWindowRelease : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    using QObject::QObject;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

signals:
    void windowChanged();

private:
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_visibility;
};

} // namespace quillmere
