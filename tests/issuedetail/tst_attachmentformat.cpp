/*
 * Checks how attachments are presented: the symbol and colour for a MIME type, what is taken from
 * a filename's extension, which links may be opened, how play times read, and how the list of
 * files waiting to be attached behaves. The first three are table driven: Qt Test calls the slot
 * ending in _data first, then runs the slot of the same name once per row, where QFETCH reads the
 * columns. The list is tested on real files in a temporary folder, in one sequence of adding,
 * removing and taking, so each step there depends on the ones before it.
 */
#include "AttachmentFormat.h"
#include "PendingAttachmentListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace quillmere;

class AttachmentFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void placeholdersFollowTheMimeType_data()
    {
        QTest::addColumn<QString>("mimeType"); // "-": none
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("color");

        QTest::newRow("none") << "-"
                              << "doc"
                              << "secondary";
        QTest::newRow("video") << "video/mp4"
                               << "play.rectangle"
                               << "purple";
        QTest::newRow("audio") << "audio/mpeg"
                               << "waveform"
                               << "orange";
        QTest::newRow("pdf") << "application/pdf"
                             << "doc.text"
                             << "red";
        // This type contains both "zip" and "compressed". Gray is expected here and secondary in
        // the next row, so testing for "compressed" first would lose the colour.
        QTest::newRow("zip before compressed") << "application/x-zip-compressed"
                                               << "doc.zipper"
                                               << "gray";
        QTest::newRow("compressed has no colour") << "application/x-compressed"
                                                  << "doc.zipper"
                                                  << "secondary";
        QTest::newRow("plain text") << "text/plain"
                                    << "doc.plaintext"
                                    << "secondary";
        QTest::newRow("word") << "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
                              << "doc.richtext"
                              << "blue";
        QTest::newRow("spreadsheet") << "application/vnd.ms-excel"
                                     << "tablecells"
                                     << "green";
        QTest::newRow("slides") << "application/vnd.ms-powerpoint"
                                << "rectangle.on.rectangle"
                                << "orange";
        // The lower-case spelling gives doc.text in red; this one must fall back to the same pair
        // as no type at all.
        QTest::newRow("case matters") << "Application/PDF"
                                      << "doc"
                                      << "secondary";
        QTest::newRow("anything else") << "application/octet-stream"
                                       << "doc"
                                       << "secondary";
    }

    void placeholdersFollowTheMimeType()
    {
        QFETCH(QString, mimeType);
        QFETCH(QString, symbol);
        QFETCH(QString, color);
        // The column holds a plain QString, which cannot express a missing value, so the marker is
        // turned into nullopt here.
        const std::optional<QString> type = mimeType == "-" ? std::nullopt : std::optional(mimeType);
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(attachmentPlaceholder(type), (AttachmentSymbol {symbol, color}));
    }

    // One filename feeds three functions that treat it differently: the label is upper-cased and
    // falls back to FILE, the pending symbol falls back to doc, and the video extension keeps its
    // case and falls back to the "mov" passed in.
    void namesGiveTheirExtension_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("pendingSymbol");
        QTest::addColumn<QString>("videoExtension");

        QTest::newRow("no extension") << "README"
                                      << "FILE"
                                      << "doc"
                                      << "mov";
        // Only the part after the last dot counts, so "tar" is ignored.
        QTest::newRow("double extension") << "backup.tar.gz"
                                          << "GZ"
                                          << "doc"
                                          << "gz";
        QTest::newRow("mixed case") << "photo.Jpeg"
                                    << "JPEG"
                                    << "doc"
                                    << "Jpeg";
        // The pending symbol ignores case, unlike the MIME type lookup, and a PDF gets
        // doc.richtext here but doc.text there.
        QTest::newRow("capital pdf") << "REPORT.PDF"
                                     << "PDF"
                                     << "doc.richtext"
                                     << "PDF";
        QTest::newRow("video") << "clip.MP4"
                               << "MP4"
                               << "film"
                               << "MP4";
        QTest::newRow("archive") << "logs.7z"
                                 << "7Z"
                                 << "archivebox"
                                 << "7z";
        QTest::newRow("data") << "config.yml"
                              << "YML"
                              << "chevron.left.forwardslash.chevron.right"
                              << "yml";
        // A dot at the very start does not begin an extension, so "env" is not used.
        QTest::newRow("hidden file") << ".env"
                                     << "FILE"
                                     << "doc"
                                     << "mov";
        // The space and the semicolon are tolerated in the label, which is only text, but make the
        // video extension fall back to "mov".
        QTest::newRow("unsafe extension") << "evil.m p4;rm"
                                          << "M P4;RM"
                                          << "doc"
                                          << "mov";
        // The dots all sit in the folder part; the last component, "clip", has none, so "mov/" and
        // what follows must not be taken for an extension.
        QTest::newRow("path in the name") << "../../x.mov/../clip"
                                          << "FILE"
                                          << "doc"
                                          << "mov";
    }

    void namesGiveTheirExtension()
    {
        QFETCH(QString, filename);
        QFETCH(QString, label);
        QFETCH(QString, pendingSymbol);
        QFETCH(QString, videoExtension);
        QCOMPARE(extensionLabel(filename), label);
        QCOMPARE(quillmere::pendingFileSymbol(filename), pendingSymbol);
        QCOMPARE(safeExtension(filename, "mov"), videoExtension);
    }

    void onlyWebAddressesLeaveForTheSystem_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << "https://acme.atlassian.net/rest/api/3/attachment/content/1" << true;
        QTest::newRow("http") << "http://example.test/file.zip" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "quillmere://callback?code=x" << false;
        // The scheme alone is not enough: with three slashes the host is empty.
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("empty") << "" << false;
    }

    void onlyWebAddressesLeaveForTheSystem()
    {
        QFETCH(QString, address);
        QFETCH(bool, openable);
        // StrictMode keeps QUrl from repairing a malformed address, so each row is judged as
        // written.
        QCOMPARE(isOpenableLink(QUrl(address, QUrl::StrictMode)), openable);
    }

    // Durations are in milliseconds and part seconds are dropped: 65,400 is 65.4 seconds, hence
    // 1:05. 3,725,000 is 3,725 seconds, or one hour, two minutes and five seconds; the minutes are
    // padded to two digits once hours are shown.
    void playTimes()
    {
        AttachmentFormat format;
        QCOMPARE(format.durationText(0), QStringLiteral("0:00"));
        QCOMPARE(format.durationText(65'400), QStringLiteral("1:05"));
        QCOMPARE(format.durationText(3'725'000), QStringLiteral("1:02:05"));
    }

    void pendingFilesAreAddedAndRemoved()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath("shot.png");
        const QString notes = dir.filePath("notes.txt");
        for (const QString &path : {image, notes}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Five bytes, the size expected from the model below. The QFile closes at the end of
            // each round, so the content is on disk before the model looks at it.
            file.write("bytes");
        }

        PendingAttachmentListModel model;
        // Stays attached for the rest of the test and checks the model's signals and indexes at
        // each change, reporting a violation as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy counts(&model, &PendingAttachmentListModel::countChanged);
        // The same file twice is two entries; a missing file and a remote address are skipped.
        model.addFiles({QUrl::fromLocalFile(image), QUrl::fromLocalFile(notes), QUrl::fromLocalFile(image),
                        QUrl::fromLocalFile(dir.filePath("gone.txt")), QUrl("https://example.test/x.png")});
        QCOMPARE(model.count(), 3);
        // One signal for each entry accepted, neither one for the call nor one for each of the
        // five addresses passed.
        QCOMPARE(counts.count(), 3);

        const auto &entries = model.entries();
        QCOMPARE(entries.at(0).attachment.filename, QStringLiteral("shot.png"));
        QCOMPARE(entries.at(0).attachment.mimeType, std::optional<QString>("image/png"));
        QCOMPARE(entries.at(1).attachment.mimeType, std::optional<QString>("text/plain"));
        // Both entries come from shot.png, so only the id can tell them apart when one is removed.
        QVERIFY(entries.at(0).attachment.id != entries.at(2).attachment.id);
        // A chosen picture is previewed from its file, which the list does not read.
        QCOMPARE(model.data(model.index(0), PendingAttachmentListModel::PreviewSourceRole).toString(),
                 QUrl::fromLocalFile(image).toString());
        QCOMPARE(model.data(model.index(1), PendingAttachmentListModel::PreviewSourceRole).toString(),
                 QString());
        QVERIFY(entries.at(0).attachment.data.bytes().isEmpty());
        // The size is known although the file's bytes have not been loaded.
        QCOMPARE(model.data(model.index(1), PendingAttachmentListModel::SizeRole).toLongLong(), 5);

        // Removes the second shot.png by its id, passed as text without braces; the first must
        // stay in place.
        model.remove(entries.at(2).attachment.id.toString(QUuid::WithoutBraces));
        QCOMPARE(model.count(), 2);
        QCOMPARE(model.entries().at(0).attachment.filename, QStringLiteral("shot.png"));
        // Text that is not a UUID matches no entry and leaves the list as it was.
        model.remove("not-an-id");
        QCOMPARE(model.count(), 2);
        // takeAll hands over both remaining entries and leaves the list empty.
        QCOMPARE(model.takeAll().size(), 2);
        QCOMPARE(model.count(), 0);
    }

    void pastedImagesAreNamedByTheirTime()
    {
        // The first argument is the picture's bytes, which come back unchanged as previewImage.
        // The time goes into the name with at least one decimal: .25 is kept, and the whole number
        // further down gains ".0".
        const PendingAttachment pasted = PendingAttachmentListModel::pastedImage("png", 1765584000.25);
        QCOMPARE(pasted.filename, QStringLiteral("pasted-image-1765584000.25.png"));
        QCOMPARE(pasted.mimeType, std::optional<QString>("image/png"));
        QCOMPARE(pasted.previewImage, std::optional<QByteArray>("png"));
        QCOMPARE(PendingAttachmentListModel::pastedImage("png", 1765584000).filename,
                 QStringLiteral("pasted-image-1765584000.0.png"));
    }
};

// The test class is declared in a .cpp, so the moc output included below has to supply the
// meta-object through which Qt Test finds its slots.
QTEST_MAIN(AttachmentFormatTest)
#include "tst_attachmentformat.moc"
