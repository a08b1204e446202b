#pragma once

#include <QQuickWindow>

namespace quillmere {

class DemoApplication;
class FakeJiraProcess;

// Starts the application over `server` once it serves, on the sample site's ORB board with the
// detail panel 560 pixels wide, as the issue benches measure it. Returns its window, or null
// with the reason printed after `bench`'s name.
QQuickWindow *startDemoOnBoard(DemoApplication &demo, FakeJiraProcess &server, const char *bench);

} // namespace quillmere
