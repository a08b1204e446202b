/*
 * Picks the window system and scene graph backend through environment variables that Qt reads at
 * startup, then reports what a window really got and how busy the machine is. An explicitly named
 * platform wins over everything, then the lack of a display decides for software rendering, and
 * otherwise X with OpenGL is used.
 */
#include "BenchPlatform.h"

#include <QFile>
#include <QGuiApplication>
#include <QSGRendererInterface>

namespace quillmere {

namespace {

QByteArray graphicsApiName(QSGRendererInterface::GraphicsApi api)
{
    switch (api) {
    case QSGRendererInterface::Software:
        return "software";
    case QSGRendererInterface::OpenGL:
        return "OpenGL";
    case QSGRendererInterface::Vulkan:
        return "Vulkan";
    case QSGRendererInterface::Null:
        return "null";
    default:
        return "other";
    }
}

} // namespace

void chooseBenchPlatform()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    // Holds for an unset as well as an empty DISPLAY.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
        return;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (!qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        qputenv("QSG_RHI_BACKEND", "opengl");
}

QByteArray benchPlatformName(QQuickWindow *window)
{
    return graphicsApiName(window->rendererInterface()->graphicsApi()) + " scene graph, "
        + QGuiApplication::platformName().toUtf8() + " platform";
}

double machineLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The first field is the one-minute average; unreadable text gives 0.
    return file.readAll().split(' ').value(0).toDouble();
}

} // namespace quillmere
