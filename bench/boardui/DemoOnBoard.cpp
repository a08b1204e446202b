/*
 * Brings the demo application up against a fake server in a fixed order: wait for the server,
 * start the application with preset selections, then fetch its window, with null standing for
 * failure at either end.
 */
#include "DemoOnBoard.h"

#include "DemoApplication.h"
#include "FakeJiraProcess.h"

#include <cstdio>

namespace quillmere {

QQuickWindow *startDemoOnBoard(DemoApplication &demo, FakeJiraProcess &server, const char *bench)
{
    if (!server.waitUntilServing()) {
        std::printf("%s: the fake Jira Cloud did not start\n", bench);
        return nullptr;
    }
    // The server's environment is filled in only while waiting above, so it cannot be read
    // earlier.
    demo.start({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                {QStringLiteral("selectedBoardId"), 1},
                {QStringLiteral("ui.detailPanelWidth"), 560}},
               AuthEndpoints::fromEnvironment(server.environment()), server.environment());
    QQuickWindow *window = demo.window();
    if (!window)
        std::printf("%s: the main window was not made\n", bench);
    return window;
}

} // namespace quillmere
