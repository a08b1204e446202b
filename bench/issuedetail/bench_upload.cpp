// The whole application over the fake Jira Cloud in a process of its own, attaching one large file
// to an issue as the user does: the file chosen in the attachment picker, then "Upload" pressed.
// Prints the application's resident memory before, its peak while the file is chosen and while
// it is uploaded, and after; the upload's duration and the server's view of the file.
//
// Usage: bench_upload [SIZE_MB]   300 MB unless given. The file is made in a temporary folder.
//        Offscreen with Qt Quick's software renderer unless QT_QPA_PLATFORM is set.
#include "BenchPlatform.h"
#include "BoardViewModel.h"
#include "DemoApplication.h"
#include "DemoOnBoard.h"
#include "FakeJiraProcess.h"
#include "FrameLoop.h"
#include "IssueDetailViewModel.h"
#include "QuickItemSearch.h"
#include "ResidentMemory.h"
#include "WebEngineStartup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickStyle>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace quillmere;

namespace {

const QString issueKey = QStringLiteral("ORB-8");

// Written a mebibyte at a time, so that this process never holds the file.
bool makeFile(const QString &path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qint64 written = 0; written < megabytes; ++written) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()),
                                              block.size() / qsizetype(sizeof(quint32)));
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// Turns the event loop, frames included, until `done` holds or `limitMs` passed.
bool runUntil(QQuickWindow *window, const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer since;
    since.start();
    while (!done() && since.elapsed() < limitMs)
        turn(window);
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.quillmere.*=false"));
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    const qint64 megabytes = std::max(1, application.arguments().value(1, QStringLiteral("300")).toInt());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large-%1MB.bin").arg(megabytes));
    if (!makeFile(path, megabytes)) {
        std::printf("bench_upload: could not write %s\n", qPrintable(path));
        return 1;
    }

    DemoApplication demo;
    FakeJiraProcess server(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR), DemoApplication::tokenDirectory(),
                           std::chrono::milliseconds(0), QStringLiteral("bench-token"));
    QQuickWindow *window = startDemoOnBoard(demo, server, "bench_upload");
    if (!window)
        return 1;
    if (!demo.waitForBoard()) {
        std::printf("bench_upload: the board did not load\n");
        return 1;
    }
    window->resize(1600, 1000);
    window->show();
    demo.board()->setSelectedIssueKey(issueKey);
    IssueDetailViewModel *model = nullptr;
    const auto shown = [&] {
        QQuickItem *panel = findItemByName(window->contentItem(), QStringLiteral("issueDetail"));
        model = panel ? panel->property("viewModel").value<IssueDetailViewModel *>() : nullptr;
        return model && model->issue() && model->issue()->key == issueKey && !model->isLoadingIssue();
    };
    if (!runUntil(window, shown, 60000)) {
        std::printf("bench_upload: %s was not shown\n", qPrintable(issueKey));
        return 1;
    }
    settle(window, 1000);
    const qsizetype attachmentsBefore = model->attachments().size();

    std::printf("bench_upload: one file of %lld MB attached to %s, %s; the application's logging off\n",
                megabytes, qPrintable(issueKey), benchPlatformName(window).constData());
    std::printf("  resident memory with the issue open: %.0f MB\n", residentMegabytes());

    // As the file dialog's Open does.
    resetPeakResidentMemory();
    model->pendingAttachments()->addFiles({QUrl::fromLocalFile(path)});
    settle(window, 2000);
    std::printf("  chosen:   peak %.0f MB, then %.0f MB\n", peakResidentMegabytes(), residentMegabytes());

    QQuickItem *upload = findItemByName(window->contentItem(), QStringLiteral("uploadAttachments"));
    if (!upload) {
        std::printf("bench_upload: no Upload button\n");
        return 1;
    }
    resetPeakResidentMemory();
    QElapsedTimer uploading;
    uploading.start();
    QMetaObject::invokeMethod(upload, "clicked");
    const auto arrived = [&] {
        return !model->isUploadingAttachments() && model->attachments().size() > attachmentsBefore;
    };
    const bool done = runUntil(window, arrived, 600000);
    const double uploadSeconds = uploading.elapsed() / 1000.0;
    const double peak = peakResidentMegabytes();
    settle(window, 2000);
    if (!done) {
        std::printf("bench_upload: the upload did not finish: %s\n", qPrintable(model->saveErrorText()));
        return 1;
    }
    const JiraAttachment &attached = model->attachments().last();
    const qint64 fileSize = QFileInfo(path).size();
    std::printf(
        "  uploaded: peak %.0f MB, then %.0f MB; %.1f s; Jira lists %s of %lld bytes (the file: %lld)\n",
        peak, residentMegabytes(), uploadSeconds, qPrintable(attached.filename), attached.size.value_or(-1),
        fileSize);
    std::printf("  the fake Jira Cloud's own memory: %.0f MB\n", server.residentMegabytes());
    return attached.size == fileSize ? 0 : 1;
}
