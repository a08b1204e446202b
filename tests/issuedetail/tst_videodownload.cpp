/*
 * Runs VideoDownload against a fake Jira server and checks the temporary file it makes: its name,
 * permissions, contents and removal. Each test gets a new fixture from init(), builds a download
 * with makeDownload(), calls start() and lets the event loop run until the status settles. The
 * temporary folder is shared by the whole run, so TMPDIR is redirected before the first test and
 * cleanup() clears the program's files after each one. A download borrows the fixture's client and
 * has to be destroyed before the fixture, which holds because it is local to the test body.
 */
#include "DetailTestSupport.h"
#include "HeldAnswers.h"
#include "JiraAPIClient.h"
#include "VideoDownload.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace quillmere;
using namespace quillmere::testing;
using namespace std::chrono_literals;

namespace {

const QString sampleVideoId = QStringLiteral("10203");

// Matches by prefix alone, which is wider than what removeLeftovers() deletes, so a stray file of
// an unexpected shape is counted too.
QStringList temporaryFiles()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("quillmere-*")}, QDir::Files);
}

} // namespace

// A video attachment fetched into a file the player can open: private, named safely whatever
// the service calls it, and gone once nobody plays it.
class VideoDownloadTest : public QObject
{
    Q_OBJECT

private:
    // Created while TMPDIR still has its old value, so it lies in the usual temporary folder; it
    // is deleted with its contents when the test object goes.
    QTemporaryDir m_folder;
    std::unique_ptr<DetailFixture> m_fixture;

    // The id and the name are set by property name. setProperty() with a name the class does not
    // declare makes a dynamic property instead of a compile error, so these strings must follow
    // the class.
    std::unique_ptr<VideoDownload> makeDownload(const QString &attachmentId, const QString &filename)
    {
        auto download = std::make_unique<VideoDownload>();
        download->setProperty("attachmentId", attachmentId);
        download->setProperty("filename", filename);
        download->setAPIClient(&m_fixture->client);
        return download;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
        // The canonical path is compared because the folder may be reached through a symbolic
        // link. A failure here ends the run before cleanup() could delete files from the real
        // temporary folder.
        QCOMPARE(QDir::tempPath(), QDir(m_folder.path()).canonicalPath());
    }

    void init() { m_fixture = std::make_unique<DetailFixture>(); }

    void cleanup()
    {
        // A failed check returns from its test early and can leave files behind; clearing them
        // here keeps the next test's count right.
        m_fixture.reset();
        for (const QString &name : temporaryFiles())
            QFile::remove(QDir(QDir::tempPath()).filePath(name));
    }

    void temporaryFileNames_data()
    {
        // The text after the last dot decides. For "clip.mp4/../../home/x" that is "/home/x",
        // whose slashes rule it out, and nine characters are already too many; such names get
        // "mov" instead.
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("extension");
        QTest::newRow("case kept") << "clip.MP4"
                                   << "MP4";
        QTest::newRow("last suffix") << "screen.cast.webm"
                                     << "webm";
        QTest::newRow("no extension") << "recording"
                                      << "mov";
        QTest::newRow("empty extension") << "recording."
                                         << "mov";
        QTest::newRow("a path in the name") << "clip.mp4/../../home/x"
                                            << "mov";
        QTest::newRow("markup") << "clip.<b>"
                                << "mov";
        QTest::newRow("spaces") << "clip.m p4"
                                << "mov";
        QTest::newRow("too long") << "clip.abcdefghi"
                                  << "mov";
    }

    void temporaryFileNames()
    {
        QFETCH(QString, filename);
        QFETCH(QString, extension);
        const QString name = VideoDownload::temporaryFileName(filename);
        // A UUID without braces is 32 hex digits and 4 hyphens, hence 36. The group takes
        // everything after the first dot, so keeping "cast.webm" from "screen.cast.webm" would
        // fail the comparison with "webm".
        const QRegularExpression shape(QStringLiteral("^quillmere-[0-9a-f-]{36}\\.(.+)$"));
        const QRegularExpressionMatch match = shape.match(name);
        QVERIFY2(match.hasMatch(), qPrintable(name));
        QCOMPARE(match.captured(1), extension);
        // The same input must give a new name on each call, or two downloads of one attachment
        // would write to the same file.
        QVERIFY(VideoDownload::temporaryFileName(filename) != name);
    }

    void playsFromAPrivateFileThatGoesWithTheViewer()
    {
        auto download = makeDownload(sampleVideoId, QStringLiteral("clip.MP4"));
        download->start();
        QTRY_COMPARE_WITH_TIMEOUT(download->status(), VideoDownload::Status::Ready, 10000);

        const QString path = download->fileUrl().toLocalFile();
        QVERIFY(path.startsWith(QDir::tempPath() + u'/'));
        QVERIFY(path.endsWith(QStringLiteral(".MP4")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto expected =
            quillmere::test::run(m_fixture->client.downloadAttachmentContent(sampleVideoId));
        // Two empty results would compare equal, so the reference content has to be there first.
        QVERIFY(expected.value && !expected.value->isEmpty());
        QCOMPARE(file.readAll(), *expected.value);
        // Masks out the owner's bits: what the owner may do is left open, but no bit for group or
        // others may be set.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
            | QFileDevice::ExeOther;
        QCOMPARE(file.permissions() & others, QFileDevice::Permissions());

        download.reset();
        QVERIFY(!QFile::exists(path));
    }

    // A large video is written to its file as it arrives, whole and unchanged.
    void aLargeVideoIsWrittenAsItArrives()
    {
        QByteArray large(12 * 1024 * 1024 + 5, Qt::Uninitialized);
        // The term i * 13 repeats every 256 bytes; i / 1021 breaks that up. Bytes 65536 apart
        // differ by 64 or 65, so a block lost, doubled or swapped at that distance changes the
        // content.
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char((i * 13 + i / 1021) & 0xff);
        m_fixture->server.route("GET", QStringLiteral("/media/content/%1").arg(sampleVideoId),
                                [&](const FakeJiraServer::Request &) {
                                    return FakeJiraServer::Response::raw(large, "video/mp4");
                                });
        auto download = makeDownload(sampleVideoId, QStringLiteral("long.mp4"));
        download->start();
        QTRY_COMPARE_WITH_TIMEOUT(download->status(), VideoDownload::Status::Ready, 20000);
        QFile file(download->fileUrl().toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The size goes first because a mismatch then prints both numbers.
        QCOMPARE(file.size(), large.size());
        QVERIFY(file.readAll() == large);
    }

    // Piece by piece, the viewer's file holds each piece of the answer before the next one is
    // sent: the video streams to disk, never a write larger than a piece, never whole in memory.
    void theFileGrowsWhileTheAnswerArrives()
    {
        constexpr qsizetype piece = 64 * 1024;
        static_assert(piece <= JiraAPIClient::downloadBufferSize);
        QByteArray video(48 * piece + 7, Qt::Uninitialized);
        for (qsizetype i = 0; i < video.size(); ++i)
            video[i] = char((i * 7 + i / 509) & 0xff);
        // Shared between the route's handler, which sends from it, and the test, which decides
        // when the next piece may go.
        const auto paced = std::make_shared<FakeJiraServer::PacedBody>(video, piece);
        m_fixture->server.route("GET", QStringLiteral("/media/content/%1").arg(sampleVideoId),
                                [paced](const FakeJiraServer::Request &) {
                                    return FakeJiraServer::Response::paced(paced, "video/mp4");
                                });
        auto download = makeDownload(sampleVideoId, QStringLiteral("long.mp4"));
        download->start();

        // The first piece goes out without sendNext(). The download is not Ready yet, so its file
        // is found by listing the folder, which must hold exactly one.
        QTRY_VERIFY_WITH_TIMEOUT(paced->sentBytes() > 0, 10000);
        QCOMPARE(temporaryFiles().size(), 1);
        const QString path = QDir(QDir::tempPath()).filePath(temporaryFiles().first());
        for (;;) {
            // Waits for the file to catch up before releasing more. If the download kept bytes
            // back in memory, the size would stay short and this wait would time out.
            QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(path).size(), paced->sentBytes(), 10000);
            // Checked before the status, since after the last piece the download may already have
            // turned Ready.
            if (paced->isComplete())
                break;
            QCOMPARE(download->status(), VideoDownload::Status::Loading);
            const qsizetype sent = paced->sentBytes();
            paced->sendNext();
            // Without progress here the loop would never end.
            QVERIFY(paced->sentBytes() > sent);
        }
        QTRY_COMPARE_WITH_TIMEOUT(download->status(), VideoDownload::Status::Ready, 10000);
        QFile file(download->fileUrl().toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == video);
    }

    void quittingRemovesTheFile()
    {
        auto download = makeDownload(sampleVideoId, QStringLiteral("clip.mp4"));
        download->start();
        QTRY_COMPARE_WITH_TIMEOUT(download->status(), VideoDownload::Status::Ready, 10000);
        QVERIFY(QFile::exists(download->fileUrl().toLocalFile()));

        // Raises the signal by name, so its receivers run while the application goes on. The
        // download is still alive afterwards, so the removal cannot come from its destructor.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));

        QVERIFY(!QFile::exists(download->fileUrl().toLocalFile()));
    }

    void failuresLeaveNoFile_data()
    {
        QTest::addColumn<QString>("attachmentId");
        QTest::addColumn<int>("status");
        // A status of 0 means that no failure is injected: the server itself does not know 99999,
        // and the last row has no id to ask for.
        QTest::newRow("unknown attachment") << "99999" << 0;
        QTest::newRow("server error") << sampleVideoId << 500;
        QTest::newRow("no attachment") << QString() << 0;
    }

    void failuresLeaveNoFile()
    {
        QFETCH(QString, attachmentId);
        QFETCH(int, status);
        if (status)
            m_fixture->fail("GET", m_fixture->platform(QStringLiteral("attachment/content/.*")), status, 10);
        auto download = makeDownload(attachmentId, QStringLiteral("clip.mp4"));

        download->start();

        QTRY_COMPARE_WITH_TIMEOUT(download->status(), VideoDownload::Status::Failed, 10000);
        QVERIFY(download->fileUrl().isEmpty());
        QCOMPARE(temporaryFiles(), QStringList());
    }

    // Closed while the video was still on its way: the answer is dropped, and the file made for
    // it goes with the viewer.
    void anAnswerAfterTheViewerClosedIsDropped()
    {
        m_fixture->delay("GET", m_fixture->platform(QStringLiteral("attachment/content/.*")), 300ms);
        auto download = makeDownload(sampleVideoId, QStringLiteral("clip.mp4"));
        download->start();
        QCOMPARE(download->status(), VideoDownload::Status::Loading);
        // The request must have reached the server before the download goes, or there would be no
        // late answer to drop.
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->server.receivedRequests().isEmpty(), 10000);

        download.reset();
        QVERIFY(waitForHeldAnswers(m_fixture->server, 300ms));

        QCOMPARE(temporaryFiles(), QStringList());
    }

    void leftoversOfAnEarlierRunAreRemoved()
    {
        const QDir folder(QDir::tempPath());
        const QString leftover = VideoDownload::temporaryFileName(QStringLiteral("clip.mp4"));
        // Near misses that must stay: the prefix without a UUID, no prefix at all, and prefix and
        // UUID without an extension.
        const QStringList others {QStringLiteral("quillmere-notes.mp4"), QStringLiteral("clip.mp4"),
                                  QStringLiteral("quillmere-")
                                      + QUuid::createUuid().toString(QUuid::WithoutBraces)};
        const QStringList written = others + QStringList {leftover};
        for (const QString &name : written) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        VideoDownload::removeLeftovers();

        QVERIFY(!folder.exists(leftover));
        for (const QString &name : others)
            QVERIFY2(folder.exists(name), qPrintable(name));
        // cleanup() matches the prefix only and would leave "clip.mp4" behind.
        for (const QString &name : others)
            QFile::remove(folder.filePath(name));
    }
};

QTEST_GUILESS_MAIN(VideoDownloadTest)
#include "tst_videodownload.moc"
