/*
 * Keeps a window's outer frame, decorations included, in QSettings between runs. observe saves it
 * through saveFrame on each geometry signal, savedFrame reads the same map back and rejects what
 * cannot be used, and applyFrame converts it to the window's inner size. The QSettings object is
 * borrowed and must outlive this one.
 */
#include "WindowStateManager.h"

#include "Loggers.h"
#include "PreferenceValue.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QVariantMap>
#include <QWindow>

namespace quillmere {

namespace {
constexpr auto frameKey = "windowFrame";
}

WindowStateManager::WindowStateManager(QSettings *defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

std::optional<QRectF> WindowStateManager::savedFrame() const
{
    const QVariant stored = m_defaults->value(frameKey);
    // A missing key gives an invalid QVariant, so a first run also leaves here.
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap values = stored.toMap();
    double numbers[4];
    int index = 0;
    // The order must match the QRectF arguments below. A single value that is not a number
    // discards the whole frame.
    for (const char *key : {"x", "y", "width", "height"}) {
        const auto number = PreferenceValue::toNumber(values.value(key));
        if (!number)
            return std::nullopt;
        numbers[index++] = *number;
    }
    const QRectF frame(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (!isVisibleOnAnyScreen(frame)) {
        qCInfo(lcUi, "Saved frame not visible on current screens, ignoring");
        return std::nullopt;
    }
    return frame;
}

void WindowStateManager::observe(QWindow *window)
{
    // The main window's content may be shown more than once; one watch per window is enough.
    m_observed.removeAll(nullptr);
    if (!window || m_observed.contains(window))
        return;
    m_observed.append(window);
    // The raw pointer is captured safely because the window is also the sender: its connections
    // end when it is destroyed.
    const auto save = [this, window] { saveFrame(window->frameGeometry()); };
    // The four signals share one signature, which lets a single list hold them. A diagonal move
    // may save twice, once for x and once for y.
    for (const auto signal :
         {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(window, signal, this, save);
}

void WindowStateManager::saveFrame(const QRectF &frame)
{
    // Runs many times during a drag; QSettings holds the value in memory and writes it to storage
    // later.
    m_defaults->setValue(
        frameKey,
        QVariantMap {
            {"x", frame.x()}, {"y", frame.y()}, {"width", frame.width()}, {"height", frame.height()}});
    qCDebug(lcUi, "Saved window frame: %s",
            qPrintable(QStringLiteral("{{%1, %2}, {%3, %4}}")
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height())));
}

bool WindowStateManager::isVisibleOnAnyScreen(const QRectF &frame)
{
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen *screen) {
        // Any overlap is enough, but an empty frame never intersects. With one screen 1920 wide at
        // x 0, a frame starting at x 1900 can pass while one at x 2000, left from a removed
        // monitor, fails.
        return QRectF(screen->availableGeometry()).intersects(frame);
    });
}

void WindowStateManager::applyFrame(QWindow *window, const QRectF &frame, bool canPlaceWindows)
{
    const QRect rect = frame.toRect();
    const QMargins margins = window->frameMargins();
    // resize() takes the size without decorations: an 800x630 frame with a 30 pixel title bar
    // becomes 800x600.
    window->resize(rect.size().shrunkBy(margins));
    // setFramePosition() places the outer corner, so the margins need no correction here.
    if (canPlaceWindows)
        window->setFramePosition(rect.topLeft());
    window->requestUpdate();
}

bool WindowStateManager::platformCanPlaceWindows()
{
    // The prefix also matches variants such as "wayland-egl".
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace quillmere
