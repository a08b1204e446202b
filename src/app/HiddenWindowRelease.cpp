#include "HiddenWindowRelease.h"

#include "FreedHeapRelease.h"

namespace quillmere {

void HiddenWindowRelease::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_visibility);
    m_window = window;
    if (window) {
        window->setPersistentGraphics(false);
        window->setPersistentSceneGraph(false);
        // The render loop has let go of the scene graph and the context by the time the window
        // says it is hidden; what they held goes back to the system.
        m_visibility = connect(window, &QWindow::visibleChanged, this, [](bool visible) {
            if (!visible)
                releaseFreedHeap();
        });
    }
    emit windowChanged();
}

} // namespace quillmere
