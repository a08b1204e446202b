// Renders the demo board offscreen and saves it as a picture: the README's screenshot.
// Usage: board_screenshot <file.png>

#include "DemoSession.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>

#include <cstdio>

using namespace quillmere;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (application.arguments().size() != 2) {
        std::fprintf(stderr, "Usage: board_screenshot <file.png>\n");
        return 2;
    }
    QQuickStyle::setStyle(QStringLiteral("Fusion"));

    DemoSession session({
        {QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
        {QStringLiteral("selectedBoardId"), 1},
        {QStringLiteral("cardConfig.showLabels"), true},
        {QStringLiteral("cardConfig.showEpic"), true},
        {QStringLiteral("cardConfig.showStoryPoints"), true},
        {QStringLiteral("cardConfig.showDueDate"), true},
        // Squad and code reviewer, as chosen in the settings' card appearance tab.
        {QStringLiteral("cardConfig.customFieldIds"),
         QStringList {QStringLiteral("customfield_10040"), QStringLiteral("customfield_10043")}},
    });
    QQuickWindow *window = session.window();
    if (!window) {
        std::fprintf(stderr, "The main window did not load.\n");
        return 1;
    }
    window->resize(1440, 900);
    if (!session.waitForBoard()) {
        std::fprintf(stderr, "The demo board did not load.\n");
        return 1;
    }
    QTest::qWait(500); // pictures and layout settle

    const QString path = application.arguments().at(1);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!window->grabWindow().save(path)) {
        std::fprintf(stderr, "Could not write %s.\n", qPrintable(path));
        return 1;
    }
    return 0;
}
