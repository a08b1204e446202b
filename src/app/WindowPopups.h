#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace quillmere {

// The popups open over one window, so that the window's own use of Escape (closing a sheet, a
// panel) yields to them: Escape closes only the topmost popup. Qt hands Escape to a popup only
// while it holds the focus; one that closes on Escape without holding it (a calendar, a picker
// whose search field was not clicked) is closed here. One that keeps its keys with its owner
// (the editor's mention list) is left to the owner, which gets the key.
class WindowPopups : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The window's overlay, which holds the popups while they are open (`Overlay.overlay`).
    Q_PROPERTY(QQuickItem *overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
    // A popup other than a tool tip is open.
    Q_PROPERTY(bool anyOpen READ anyOpen NOTIFY anyOpenChanged)

public:
    using QObject::QObject;

    QQuickItem *overlay() const { return m_overlay; }
    void setOverlay(QQuickItem *overlay);
    bool anyOpen() const { return m_anyOpen; }

signals:
    void overlayChanged();
    void anyOpenChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The open popups other than tool tips, the topmost last.
    QList<QObject *> openPopups() const;
    void watchChildren();
    void update();

    QPointer<QQuickItem> m_overlay;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_childConnections;
    bool m_anyOpen = false;
};

} // namespace quillmere
