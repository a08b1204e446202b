#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <optional>

class QSettings;
class QWindow;

namespace quillmere {

// Remembers the main window's frame across runs under the preference "windowFrame" and saves
// it again on every move and resize of the observed window.
class WindowStateManager : public QObject
{
    Q_OBJECT

public:
    explicit WindowStateManager(QSettings *defaults, QObject *parent = nullptr);

    // The stored frame, when it is complete and still touches a screen.
    std::optional<QRectF> savedFrame() const;
    void observe(QWindow *window);
    void saveFrame(const QRectF &frame);
    static bool isVisibleOnAnyScreen(const QRectF &frame);

    // Gives the window a saved frame. Where the platform does not let applications place
    // windows (Wayland), only the size is applied and the position left to the compositor.
    static void applyFrame(QWindow *window, const QRectF &frame, bool canPlaceWindows);
    static bool platformCanPlaceWindows();

private:
    QSettings *m_defaults;
    QList<QPointer<QWindow>> m_observed;
};

} // namespace quillmere
