// Renders the detail panel of a sample issue offscreen and saves it as a picture: the README's
// screenshot of the panel.
// Usage: detail_screenshot <file.png>

#include "BoardViewModel.h"
#include "DemoSession.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQuickStyle>
#include <QTest>

#include <cstdio>

using namespace quillmere;

// Exits with 2 for a wrong command line, 1 when a step fails and 0 once the picture is saved. Each
// wait is checked before the next step, so no picture is written of a panel that has not loaded.
int main(int argc, char *argv[])
{
    // Set before the application object exists, because Qt picks its platform plugin while
    // constructing it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // The program's own name counts as an argument, so one path makes two.
    if (application.arguments().size() != 2) {
        std::fprintf(stderr, "Usage: detail_screenshot <file.png>\n");
        return 2;
    }
    // Qt Quick Controls takes its style when the first QML using it loads, so this comes before
    // the session.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));

    DemoSession session({
        {QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
        {QStringLiteral("selectedBoardId"), 1},
        {QStringLiteral("ui.detailPanelWidth"), 560},
        {QStringLiteral("ui.sidebarVisible"), false},
    });
    QQuickWindow *window = session.window();
    if (!window) {
        std::fprintf(stderr, "The main window did not load.\n");
        return 1;
    }
    window->resize(1400, 1500);
    if (!session.waitForBoard()) {
        std::fprintf(stderr, "The demo board did not load.\n");
        return 1;
    }
    // An issue with a description, fields, an attachment and comments.
    session.board()->setSelectedIssueKey(QStringLiteral("ORB-7"));
    QQuickItem *root = window->contentItem();
    // The item is looked up again on each poll, since it may not exist at first; the wait gives up
    // after Qt Test's default of 5 seconds.
    const bool shown = QTest::qWaitFor([&] {
        QQuickItem *summary = findItemByName(root, QStringLiteral("summaryText"));
        return summary && summary->isVisible();
    });
    QQuickItem *panel = findItemByName(root, QStringLiteral("issueDetail"));
    if (!shown || !panel) {
        std::fprintf(stderr, "The detail panel did not show the issue.\n");
        return 1;
    }
    // The description's picture is part of what the screenshot shows.
    const bool pictured = QTest::qWaitFor(
        [&] {
            // The item is matched by class name and its status read as a property, which needs no
            // private Qt header. Status 1 is Image.Ready, so a picture still loading or failed
            // does not count.
            return findItem(findItemByName(root, QStringLiteral("descriptionReader")), [](QQuickItem *item) {
                return item->inherits("QQuickImage") && item->isVisible()
                    && item->property("status").toInt() == 1;
            });
        },
        10000);
    if (!pictured) {
        std::fprintf(stderr, "The description's picture did not show.\n");
        return 1;
    }
    QTest::qWait(1000); // comments, pictures and layout settle

    // The grab covers the whole window, so the panel's rectangle is mapped to scene coordinates to
    // cut it out. toAlignedRect rounds outwards, which keeps a partly covered edge pixel.
    const QRectF area = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    const QImage picture = window->grabWindow().copy(area.toAlignedRect());
    const QString path = application.arguments().at(1);
    // QImage::save does not create folders, and it takes the picture format from the path's
    // suffix.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!picture.save(path)) {
        std::fprintf(stderr, "Could not write %s.\n", qPrintable(path));
        return 1;
    }
    return 0;
}
