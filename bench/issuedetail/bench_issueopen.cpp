// The whole application over the fake Jira Cloud in a process of its own, every answer held back
// as over a real network, opening long issues (a 45 KB description, 150 comments) from the board,
// a different one each time so that every open fetches: how long from selecting the card to the
// frame that shows the issue's top, and to the frame that shows its whole description; the
// longest frame on the way; the resident memory after each open and after each close. Then
// issues with a description of 20,000 paragraphs: the same times, its first page shown, and
// "Show more" pressed on it: how long until the second page is shown, and the longest frame; then
// its editor opened: how long until the editor's page holds the whole document and takes keys,
// one key typed at its end: how long until the edited document is back in the draft, and Save:
// how long until the issue is saved and read back, each with the longest frame on the way.
//
// Usage: bench_issueopen [--latency MS] [OPENS]   8 opens and 300 ms unless given.
//        Offscreen with Qt Quick's software renderer unless QT_QPA_PLATFORM is set; then on that
//        platform with the scene graph's own choice of backend, or QSG_RHI_BACKEND's, e.g.
//        DISPLAY=:0 QT_QPA_PLATFORM=xcb QSG_RHI_BACKEND=opengl bench_issueopen 16
#include "BenchPlatform.h"
#include "BoardViewModel.h"
#include "DemoApplication.h"
#include "DemoOnBoard.h"
#include "FakeJiraProcess.h"
#include "FrameLoop.h"
#include "IssueDetailViewModel.h"
#include "QuickItemSearch.h"
#include "ResidentMemory.h"
#include "TipTapCoordinator.h"
#include "WebEngineStartup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickStyle>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace quillmere;

namespace {

constexpr int hugeParagraphs = 20000;
constexpr int hugeOpens = 3;

QString longIssueKey(int open)
{
    return QStringLiteral("ORB-%1").arg(900 + open);
}

// The last is the one the board is loaded with.
QString hugeIssueKey(int open)
{
    return QStringLiteral("ORB-%1").arg(999 - hugeOpens + 1 + open);
}

bool showsText(QQuickItem *root, const QString &text)
{
    return findItem(root, [&](QQuickItem *item) {
        return item->isVisible() && (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
            && item->property("text").toString().contains(text);
    });
}

QQuickItem *visibleNamed(QQuickItem *root, const QString &name)
{
    return findItem(root, [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
}

// The panel shows the issue's top: its summary and its description's first paragraph.
bool showsTop(QQuickItem *root)
{
    QQuickItem *description = visibleNamed(root, QStringLiteral("descriptionReader"));
    return visibleNamed(root, QStringLiteral("summaryText")) && description
        && showsText(description, QStringLiteral("1. The replay queue"));
}

// The whole description of a long issue is made, and the comments' heading counts them all; of
// the huge one, the first page and the offer of more.
bool showsDescription(QQuickItem *root, bool huge)
{
    QQuickItem *heading = visibleNamed(root, QStringLiteral("commentsHeading"));
    QQuickItem *description = visibleNamed(root, QStringLiteral("descriptionReader"));
    if (!heading || heading->property("text").toString() != QLatin1String("Comments (150)") || !description)
        return false;
    return huge ? visibleNamed(description, QStringLiteral("showMoreBlocks")) != nullptr
                : showsText(description, QStringLiteral("150. The replay queue"));
}

struct Open
{
    double topMs = -1; // from selecting the card to the frame that shows the issue's top
    double wholeMs = -1; // … to the frame that shows the whole description (its first page)
    double longestFrameMs = 0; // the longest time between two frames, or before the first
};

Open openIssue(QQuickWindow *window, BoardViewModel *board, const QString &key, bool huge)
{
    Open open;
    QElapsedTimer sinceSelected;
    QElapsedTimer sinceFrame;
    const FrameWatch watch(window, [&] {
        open.longestFrameMs = std::max(open.longestFrameMs, sinceFrame.nsecsElapsed() / 1e6);
        sinceFrame.restart();
        if (open.topMs < 0 && showsTop(window->contentItem()))
            open.topMs = sinceSelected.nsecsElapsed() / 1e6;
        if (open.wholeMs < 0 && showsDescription(window->contentItem(), huge))
            open.wholeMs = sinceSelected.nsecsElapsed() / 1e6;
    });
    sinceSelected.start();
    sinceFrame.start();
    // The panel is made right here, before any frame: that time counts as the first frame's.
    board->setSelectedIssueKey(key);
    while ((open.topMs < 0 || open.wholeMs < 0) && sinceSelected.elapsed() < 120000)
        turn(window);
    return open;
}

// From pressing "Show more" under the huge description's first page to the frame that shows the
// second page's last paragraph, and the longest frame on the way.
struct ShowMore
{
    double shownMs = -1;
    double longestFrameMs = 0;
};

ShowMore pressShowMore(QQuickWindow *window)
{
    ShowMore more;
    QQuickItem *button = visibleNamed(window->contentItem(), QStringLiteral("showMoreBlocks"));
    if (!button)
        return more;
    const QString secondPageEnd = QStringLiteral("%1. The replay queue").arg(400);
    QElapsedTimer sincePressed;
    QElapsedTimer sinceFrame;
    const FrameWatch watch(window, [&] {
        more.longestFrameMs = std::max(more.longestFrameMs, sinceFrame.nsecsElapsed() / 1e6);
        sinceFrame.restart();
        if (more.shownMs < 0 && showsText(window->contentItem(), secondPageEnd))
            more.shownMs = sincePressed.nsecsElapsed() / 1e6;
    });
    sincePressed.start();
    sinceFrame.start();
    // As a click on the button does; the page is made before the next frame.
    QMetaObject::invokeMethod(button, "clicked");
    while (more.shownMs < 0 && sincePressed.elapsed() < 120000)
        turn(window);
    return more;
}

// From pressing the description's Edit to the frame after the editor's page took the whole
// document and takes keys; from typing "!" to the frame after the draft ends with it; and from
// pressing Save to the frame after the saved issue was read back and the editor closed.
struct EditorOpen
{
    double usableMs = -1;
    double longestFrameMs = 0;
    qsizetype blocks = 0; // the blocks of the document the page took
    double typedMs = -1;
    double typedLongestFrameMs = 0;
    double savedMs = -1;
    double savedLongestFrameMs = 0;
};

EditorOpen openEditor(QQuickWindow *window, qsizetype expectedBlocks)
{
    EditorOpen open;
    QQuickItem *root = window->contentItem();
    QQuickItem *edit = visibleNamed(root, QStringLiteral("editDescription"));
    QQuickItem *panel = findItemByName(root, QStringLiteral("issueDetail"));
    auto *model = panel ? panel->property("viewModel").value<IssueDetailViewModel *>() : nullptr;
    if (!edit || !model)
        return open;
    TipTapCoordinator *coordinator = nullptr;
    const auto usable = [&] {
        QQuickItem *view = visibleNamed(root, QStringLiteral("descriptionEditorView"));
        coordinator = view ? view->findChild<TipTapCoordinator *>() : nullptr;
        return coordinator && view->property("pageUsable").toBool() && coordinator->currentContent()
            && coordinator->currentContent()->content.size() == expectedBlocks;
    };
    const auto measure = [&](double &doneMs, double &longestMs, const std::function<bool()> &done,
                             const std::function<void()> &act) {
        QElapsedTimer since;
        QElapsedTimer sinceFrame;
        const FrameWatch watch(window, [&] {
            longestMs = std::max(longestMs, sinceFrame.nsecsElapsed() / 1e6);
            sinceFrame.restart();
            if (doneMs < 0 && done())
                doneMs = since.nsecsElapsed() / 1e6;
        });
        since.start();
        sinceFrame.start();
        act();
        while (doneMs < 0 && since.elapsed() < 120000)
            turn(window);
    };
    // As a click on the button does: the editor is made before the next frame.
    measure(open.usableMs, open.longestFrameMs, usable, [&] { QMetaObject::invokeMethod(edit, "clicked"); });
    if (open.usableMs < 0)
        return open;
    open.blocks = coordinator->currentContent()->content.size();
    settle(window, 500);
    const auto typed = [&] {
        const std::optional<ADFDocument> &draft = model->draftDescription();
        return draft && !draft->content.isEmpty() && draft->content.last().plainText().endsWith(u'!');
    };
    measure(open.typedMs, open.typedLongestFrameMs, typed, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Exclam, Qt::NoModifier, QStringLiteral("!"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Exclam, Qt::NoModifier, QStringLiteral("!"));
        QGuiApplication::sendEvent(window, &press);
        QGuiApplication::sendEvent(window, &release);
    });
    if (open.typedMs < 0)
        return open;
    settle(window, 500);
    QQuickItem *save = visibleNamed(root, QStringLiteral("saveDescription"));
    if (!save)
        return open;
    const auto saved = [&] {
        return !model->isSaving() && !model->editingField() && model->saveErrorText().isEmpty();
    };
    measure(open.savedMs, open.savedLongestFrameMs, saved,
            [&] { QMetaObject::invokeMethod(save, "clicked"); });
    return open;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    // As the application starts: the web engine first, which shares one OpenGL context among
    // the windows.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    warmUpWebEngine();
    // The application's own log off: no line is written while measuring.
    QLoggingCategory::setFilterRules(QStringLiteral("com.quillmere.*=false"));
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QStringList arguments = application.arguments().mid(1);
    std::chrono::milliseconds latency(300);
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--latency")) {
        latency = std::chrono::milliseconds(arguments.at(1).toInt());
        arguments = arguments.mid(2);
    }
    const int opens = std::max(1, arguments.value(0, QStringLiteral("8")).toInt());

    QStringList siteOptions;
    for (int open = 0; open < opens; ++open)
        siteOptions << QStringLiteral("--long-issue") << longIssueKey(open);
    for (int open = 0; open < hugeOpens; ++open) {
        siteOptions << QStringLiteral("--long-issue")
                    << hugeIssueKey(open) + QStringLiteral(":%1").arg(hugeParagraphs);
    }
    DemoApplication demo;
    FakeJiraProcess server(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR), DemoApplication::tokenDirectory(),
                           latency, QStringLiteral("bench-token"), siteOptions);
    QQuickWindow *window = startDemoOnBoard(demo, server, "bench_issueopen");
    if (!window)
        return 1;
    // The long issues are on the board once its columns hold the last of them.
    const auto loaded = [&] {
        if (!demo.board())
            return false;
        for (const BoardColumn &column : demo.board()->columns()) {
            for (const JiraIssue &issue : column.issues) {
                if (issue.key == hugeIssueKey(hugeOpens - 1))
                    return true;
            }
        }
        return false;
    };
    QElapsedTimer sinceStart;
    sinceStart.start();
    while (window && !loaded() && sinceStart.elapsed() < 60000)
        turn(window);
    BoardViewModel *board = demo.board();
    if (!window || !loaded()) {
        std::printf("bench_issueopen: the board with the long issues did not load\n");
        return 1;
    }
    window->resize(1600, 1000);
    window->show();
    settle(window, 1000);

    std::printf("bench_issueopen: %lld ms added to every answer, %s; the application's logging off\n",
                qint64(latency.count()), benchPlatformName(window).constData());
    std::printf("  resident memory with the board loaded, no issue open: %.0f MB\n", residentMegabytes());
    std::printf("  %-8s %9s %14s %14s %10s %12s %12s\n", "open", "top (ms)", "described (ms)",
                "longest frame", "open (MB)", "closed (MB)", "panel freed");
    std::optional<ShowMore> more;
    std::optional<EditorOpen> editor;
    const auto report = [&](const QString &key, bool huge) -> std::optional<Open> {
        const Open open = openIssue(window, board, key, huge);
        if (open.topMs < 0 || open.wholeMs < 0) {
            std::printf("bench_issueopen: %s was not shown within two minutes\n", qPrintable(key));
            return std::nullopt;
        }
        settle(window, 500);
        if (huge) {
            more = pressShowMore(window);
            if (more->shownMs < 0) {
                std::printf("bench_issueopen: the second page of %s was not shown within two minutes\n",
                            qPrintable(key));
                return std::nullopt;
            }
            settle(window, 500);
            editor = openEditor(window, hugeParagraphs);
            if (editor->usableMs < 0 || editor->typedMs < 0 || editor->savedMs < 0) {
                std::printf(
                    "bench_issueopen: the editor of %s did not take the document, a key and a save within "
                    "two minutes each\n",
                    qPrintable(key));
                return std::nullopt;
            }
            settle(window, 500);
        }
        const double openMegabytes = residentMegabytes();
        const QPointer<QQuickItem> panel =
            findItemByName(window->contentItem(), QStringLiteral("issueDetail"));
        board->setSelectedIssueKey(std::nullopt);
        settle(window, 1000);
        std::printf("  %-8s %9.0f %14.0f %11.0f ms %10.0f %12.0f %12s\n", qPrintable(key), open.topMs,
                    open.wholeMs, open.longestFrameMs, openMegabytes, residentMegabytes(),
                    panel ? "no" : "yes");
        if (huge) {
            std::printf("  %-8s Show more: second page shown after %.0f ms, longest frame %.0f ms\n", "",
                        more->shownMs, more->longestFrameMs);
            std::printf("  %-8s Edit: the page holds the %lld blocks after %.0f ms, longest frame %.0f ms; "
                        "a key typed is in the draft after %.0f ms, longest frame %.0f ms; "
                        "saved and read back after %.0f ms, longest frame %.0f ms\n",
                        "", qint64(editor->blocks), editor->usableMs, editor->longestFrameMs, editor->typedMs,
                        editor->typedLongestFrameMs, editor->savedMs, editor->savedLongestFrameMs);
        }
        std::fflush(stdout);
        return open;
    };
    // Opens of one kind; false when one was not shown.
    const auto openAll = [&](int count, const std::function<QString(int)> &keyOf, bool huge) {
        QList<double> tops;
        QList<double> wholes;
        QList<double> longest;
        QList<double> moreShown;
        QList<double> moreLongest;
        QList<double> editorUsable;
        QList<double> editorLongest;
        QList<double> keyTyped;
        QList<double> keyLongest;
        QList<double> saved;
        QList<double> savedLongest;
        for (int run = 0; run < count; ++run) {
            const std::optional<Open> open = report(keyOf(run), huge);
            if (!open)
                return false;
            tops.append(open->topMs);
            wholes.append(open->wholeMs);
            longest.append(open->longestFrameMs);
            if (huge) {
                moreShown.append(more->shownMs);
                moreLongest.append(more->longestFrameMs);
                editorUsable.append(editor->usableMs);
                editorLongest.append(editor->longestFrameMs);
                keyTyped.append(editor->typedMs);
                keyLongest.append(editor->typedLongestFrameMs);
                saved.append(editor->savedMs);
                savedLongest.append(editor->savedLongestFrameMs);
            }
        }
        std::printf("  median: top shown after %.0f ms, %s after %.0f ms, longest frame %.0f ms\n",
                    median(tops), huge ? "first page" : "description", median(wholes), median(longest));
        if (huge) {
            std::printf("  median of Show more: second page after %.0f ms, longest frame %.0f ms\n",
                        median(moreShown), median(moreLongest));
            std::printf("  median of Edit: the page holds the document after %.0f ms, longest frame %.0f ms; "
                        "a key in the draft after %.0f ms, longest frame %.0f ms; saved after %.0f ms, "
                        "longest frame %.0f ms\n",
                        median(editorUsable), median(editorLongest), median(keyTyped), median(keyLongest),
                        median(saved), median(savedLongest));
        }
        return true;
    };
    if (!openAll(opens, longIssueKey, false))
        return 1;
    std::printf("  %s to %s have a description of %d paragraphs:\n", qPrintable(hugeIssueKey(0)),
                qPrintable(hugeIssueKey(hugeOpens - 1)), hugeParagraphs);
    return openAll(hugeOpens, hugeIssueKey, true) ? 0 : 1;
}
