// The whole application over the fake Jira Cloud, started as the application starts: a click into
// the comment box of ORB-8, the first editor of the process, with a key typed right after it as a
// user types on; then the same in ORB-22's box, the next editor. For each: how long the window
// drew nothing after the click (the keys typed meanwhile wait unseen), and from the click to the
// frame that shows the key in the box. One run is one first box: run it again for more.
//
// Usage: bench_firstcomment
//        Offscreen with Qt Quick's software renderer unless QT_QPA_PLATFORM is set, e.g.
//        DISPLAY=:0 QT_QPA_PLATFORM=xcb bench_firstcomment
#include "BenchPlatform.h"
#include "BoardViewModel.h"
#include "DemoApplication.h"
#include "DemoOnBoard.h"
#include "FakeJiraProcess.h"
#include "FrameLoop.h"
#include "QuickItemSearch.h"
#include "WebEngineStartup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QQuickStyle>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <utility>

using namespace quillmere;

namespace {

QQuickItem *visibleNamed(QQuickItem *root, const QString &name)
{
    return findItem(root, [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
}

// The box shows the key typed: held for its page, or in the page, which has told it.
bool showsTypedKey(QQuickItem *root)
{
    QQuickItem *slot = visibleNamed(root, QStringLiteral("commentEditor"));
    auto *editor = slot ? slot->property("item").value<QQuickItem *>() : nullptr;
    if (!editor)
        return false;
    if (QQuickItem *held = visibleNamed(editor, QStringLiteral("heldKeys"))) {
        return findItem(held, [](QQuickItem *item) {
            return item->isVisible() && (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
                && item->property("text").toString().contains(QLatin1Char('E'));
        });
    }
    auto *composer = editor->property("composer").value<QObject *>();
    return composer && !composer->property("isCommentEmpty").toBool();
}

struct Click
{
    double firstFrameMs = 0; // from the click to the first frame after it
    double keyShownMs = -1; // from the click to the frame that shows the key typed after it
};

Click clickIntoCommentBox(QQuickWindow *window, BoardViewModel *board, const QString &key)
{
    Click click;
    QQuickItem *root = window->contentItem();
    board->setSelectedIssueKey(key);
    QQuickItem *placeholder = nullptr;
    until(
        [&] { return (placeholder = visibleNamed(root, QStringLiteral("commentPlaceholder"))) != nullptr; });
    if (!placeholder)
        return click;
    // The box is brought into sight, as the user scrolls to it, once the comments above it are in
    // and it stays where it is.
    QPointF at;
    for (int tries = 0; tries < 20; ++tries) {
        for (QQuickItem *item = placeholder->parentItem(); item; item = item->parentItem()) {
            if (item->inherits("QQuickFlickable")) {
                item->setProperty("contentY",
                                  std::max(0.0, item->property("contentHeight").toReal() - item->height()));
                break;
            }
        }
        settle(window, 500);
        const QPointF before =
            std::exchange(at, placeholder->mapToScene(placeholder->boundingRect().center()));
        if (at == before && at.y() > 0 && at.y() < window->height() - 10)
            break;
    }
    bool drawn = false;
    QElapsedTimer since;
    const FrameWatch watch(window, [&] {
        if (!drawn) {
            drawn = true;
            click.firstFrameMs = since.nsecsElapsed() / 1e6;
        }
        if (click.keyShownMs < 0 && showsTypedKey(root))
            click.keyShownMs = since.nsecsElapsed() / 1e6;
    });
    since.start();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    QKeyEvent keyPress(QEvent::KeyPress, Qt::Key_E, Qt::ShiftModifier, QStringLiteral("E"));
    QKeyEvent keyRelease(QEvent::KeyRelease, Qt::Key_E, Qt::ShiftModifier, QStringLiteral("E"));
    QGuiApplication::sendEvent(window, &keyPress);
    QGuiApplication::sendEvent(window, &keyRelease);
    while (click.keyShownMs < 0 && since.elapsed() < 60000)
        turn(window);
    return click;
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    warmUpWebEngine();
    QLoggingCategory::setFilterRules(QStringLiteral("com.quillmere.*=false"));
    QQuickStyle::setStyle(QStringLiteral("Fusion"));

    DemoApplication demo;
    FakeJiraProcess server(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR), DemoApplication::tokenDirectory(),
                           std::chrono::milliseconds(0), QStringLiteral("bench-token"), {});
    QQuickWindow *window = startDemoOnBoard(demo, server, "bench_firstcomment");
    if (!window)
        return 1;
    if (!demo.waitForBoard()) {
        std::printf("bench_firstcomment: the board did not load\n");
        return 1;
    }
    window->resize(1600, 1000);
    window->show();
    settle(window, 1000);

    std::printf("bench_firstcomment: %s, load %.1f; the application's logging off\n",
                benchPlatformName(window).constData(), machineLoad());
    std::printf("  %-22s %24s %24s\n", "box", "no frame after (ms)", "key shown after (ms)");
    for (const auto &[key, name] :
         {std::pair {"ORB-8", "first (ORB-8)"}, std::pair {"ORB-22", "next (ORB-22)"}}) {
        const Click click = clickIntoCommentBox(window, demo.board(), QString::fromLatin1(key));
        if (click.keyShownMs < 0) {
            std::printf("bench_firstcomment: the key typed into %s's box was not shown within a minute\n",
                        key);
            return 1;
        }
        std::printf("  %-22s %24.0f %24.0f\n", name, click.firstFrameMs, click.keyShownMs);
        std::fflush(stdout);
        demo.board()->setSelectedIssueKey(std::nullopt);
        settle(window, 1000);
    }
    return 0;
}
