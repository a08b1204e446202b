#pragma once

#include <QQuickWindow>

namespace quillmere {

// Without a platform named, the X display in DISPLAY as a desktop runs the application: xcb
// with OpenGL, through Mesa on a machine without a GPU (Xvfb with GLX, for instance); without a
// display either, Qt Quick's software renderer in an offscreen window. With QT_QPA_PLATFORM set,
// that platform with the scene graph's own choice of backend, or QSG_RHI_BACKEND's. Call before
// the application is made.
void chooseBenchPlatform();

// The window's scene graph and platform as the benches print them, e.g. "OpenGL scene graph,
// xcb platform".
QByteArray benchPlatformName(QQuickWindow *window);

// The machine's load over the last minute, printed with every figure: other work on the machine
// slows the bench.
double machineLoad();

} // namespace quillmere
