#include "DetailTestSupport.h"
#include "HeldAnswers.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

using namespace quillmere;
using namespace quillmere::testing;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(quillmere::FakeJiraServer::Connection)

namespace {

ADFDocument textDocument(const QString &text)
{
    return JsonReader(
               QJsonObject {{"version", 1},
                            {"type", "doc"},
                            {"content",
                             QJsonArray {QJsonObject {
                                 {"type", "paragraph"},
                                 {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", text}}}}}}}})
        .decode<ADFDocument>();
}

} // namespace

class IssueDetailActionsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DetailFixture> m_jira;

    QString attachments() const { return m_jira->platform("issue/ORB-8/attachments"); }
    qsizetype attachmentCount() const
    {
        return m_jira->site.issue("ORB-8")["fields"].toObject()["attachment"].toArray().size();
    }

    // Once the next write arrives, the next read of `pattern` fails with 503 four times: the
    // client's whole retried read.
    void failReadsOnceSent(const QString &pattern)
    {
        auto sent = std::make_shared<bool>(false);
        connect(&m_jira->server, &FakeJiraServer::requestReceived, this,
                [this, pattern, sent](const QByteArray &method) {
                    if (method == "POST" && !std::exchange(*sent, true))
                        m_jira->fail("GET", pattern, 503, 4);
                });
    }

    // For each pending file, the first of the words that its reason holds ("?" for none).
    static QStringList pendingErrors(IssueDetailViewModel &model)
    {
        QStringList found;
        for (const PendingAttachmentListModel::Entry &entry : model.pendingAttachments()->entries()) {
            const QString error = entry.error.value_or(QString());
            found.append(error.contains("Nothing was sent") ? "Nothing was sent"
                             : error.contains("not known")  ? "not known"
                                                            : "?");
        }
        return found;
    }

private slots:
    void init()
    {
        m_jira = std::make_unique<DetailFixture>();
        m_jira->show("ORB-8");
    }
    void cleanup() { m_jira.reset(); }

    void aStatusChangeMovesTheIssueAndTellsTheBoard()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.startEditing(IssueDetailViewModel::Status);
        QVERIFY(waitUntil([&] { return !model.isLoadingTransitions(); }));
        const JiraTransition transition = model.availableTransitions().first();
        test::run(model.changeStatus(transition));

        QCOMPARE(model.issue()->fields->status->id, transition.to.id);
        QCOMPARE(model.editingField(), std::nullopt);
        QVERIFY(!model.isSaving());
        QCOMPARE(m_jira->usage.events.last().first, QStringLiteral("status_changed"));
        QCOMPARE(m_jira->usage.events.last().second, QVariantMap({{"source", "detail_panel"}}));
        QCOMPARE(m_jira->updatedIssues.size(), 1);
        QCOMPARE(m_jira->updatedIssues.first().fields->status->id, transition.to.id);
    }

    void aRefusedStatusChangeKeepsThePickerOpen()
    {
        IssueDetailViewModel &model = m_jira->model;
        const JiraIssue before = *model.issue();
        model.startEditing(IssueDetailViewModel::Status);
        QVERIFY(waitUntil([&] { return !model.isLoadingTransitions(); }));
        m_jira->fail("POST", m_jira->platform("issue/ORB-8/transitions"), 400);
        test::run(model.changeStatus(model.availableTransitions().first()));
        QVERIFY(model.saveError()->startsWith("Failed to change status: "));
        QCOMPARE(model.editingField(), std::optional(IssueDetailViewModel::Status));
        QCOMPARE(*model.issue(), before);
        QVERIFY(!model.isSaving());
        QVERIFY(m_jira->updatedIssues.isEmpty());
    }

    // Also when the gateway answered with an error of its own, or the answer was lost, after Jira
    // acted: the issue read again tells the write was made.
    void deleteAndArchiveRemoveTheIssueFromTheBoard_data()
    {
        using C = FakeJiraServer::Connection;
        QTest::addColumn<bool>("archive");
        QTest::addColumn<int>("status"); // the gateway's own answer once Jira acted; 0 for Jira's
        QTest::addColumn<C>("connection");
        QTest::newRow("delete") << false << 0 << C::Answer;
        QTest::newRow("delete, 504 once made") << false << 504 << C::Answer;
        QTest::newRow("delete, answer lost once made") << false << 0 << C::ActThenDrop;
        QTest::newRow("archive") << true << 0 << C::Answer;
        QTest::newRow("archive, 504 once made") << true << 504 << C::Answer;
        QTest::newRow("archive, 502 once made") << true << 502 << C::Answer;
        QTest::newRow("archive, answer lost once made") << true << 0 << C::ActThenDrop;
    }

    void deleteAndArchiveRemoveTheIssueFromTheBoard()
    {
        QFETCH(bool, archive);
        QFETCH(int, status);
        QFETCH(FakeJiraServer::Connection, connection);
        IssueDetailViewModel &model = m_jira->model;
        if (status != 0 || connection != FakeJiraServer::Connection::Answer) {
            const FakeJiraServer::Fault fault {.status = status != 0 ? std::optional(status) : std::nullopt,
                                               .connection = connection,
                                               .actFirst = true};
            if (archive)
                m_jira->server.injectFault("PUT", m_jira->platform("issue/archive"), fault);
            else
                m_jira->server.injectFault("DELETE", m_jira->platform("issue/ORB-8"), fault);
        }
        QSignalSpy busy(&model, &IssueDetailViewModel::isPerformingDestructiveActionChanged);
        const auto outcome = test::run(archive ? model.archiveIssue() : model.deleteIssue());
        QCOMPARE(outcome.value, std::optional(true));
        QCOMPARE(m_jira->removedKeys, QStringList {"ORB-8"});
        QCOMPARE(m_jira->usage.events.last(),
                 qMakePair(QString(archive ? "issue_archived" : "issue_deleted"), QVariantMap()));
        QCOMPARE(busy.count(), 2);
        QVERIFY(!model.isPerformingDestructiveAction());
        if (archive)
            QVERIFY(m_jira->site.isArchived("ORB-8"));
        else
            QVERIFY(m_jira->site.issue("ORB-8").isEmpty());
    }

    void failedDestructiveActionsSayWhy_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("delete") << false << "Failed to delete issue: ";
        QTest::newRow("archive") << true << "Failed to archive issue: ";
    }

    void failedDestructiveActionsSayWhy()
    {
        QFETCH(bool, archive);
        QFETCH(QString, prefix);
        IssueDetailViewModel &model = m_jira->model;
        if (archive)
            m_jira->fail("PUT", m_jira->platform("issue/archive"), 400, 4);
        else
            m_jira->fail("DELETE", m_jira->platform("issue/ORB-8"), 400);
        const auto outcome = test::run(archive ? model.archiveIssue() : model.deleteIssue());
        QCOMPARE(outcome.value, std::optional(false));
        QVERIFY(model.saveError()->startsWith(prefix));
        QVERIFY(m_jira->removedKeys.isEmpty());
        QCOMPARE(model.issue()->key, QStringLiteral("ORB-8"));
        QVERIFY(!model.isPerformingDestructiveAction());
    }

    void anArchiveThatArchivesNothingFails()
    {
        IssueDetailViewModel &model = m_jira->model;
        test::run(model.archiveIssue());
        m_jira->removedKeys.clear();
        // Archived already: the site reports no issue archived.
        const auto outcome = test::run(model.archiveIssue());
        QCOMPARE(outcome.value, std::optional(false));
        QVERIFY(model.saveError()->startsWith("Failed to archive issue: "));
        QVERIFY(m_jira->removedKeys.isEmpty());
    }

    // A delete Jira answers 404 for has done what the user asked: the card leaves the board and
    // the panel closes. The issue went through the REST API while the confirmation was open, or
    // an earlier delete made it although its answer was a 504 and the lookups after it failed.
    void aDeleteThatFindsTheIssueGoneIsDone_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("deleted elsewhere") << "elsewhere";
        QTest::newRow("an earlier delete answered 504") << "504";
    }

    void aDeleteThatFindsTheIssueGoneIsDone()
    {
        QFETCH(QString, before);
        IssueDetailViewModel &model = m_jira->model;
        const QString issue = m_jira->platform("issue/ORB-8");
        if (before == "elsewhere") {
            test::run(m_jira->issueService.deleteIssue("ORB-8"));
        } else {
            m_jira->server.injectFault("DELETE", issue, {.status = 504, .actFirst = true});
            m_jira->fail("GET", issue, 503, 4);
            QCOMPARE(test::run(model.deleteIssue()).value, std::optional(false));
            QVERIFY(m_jira->removedKeys.isEmpty());
        }
        QVERIFY(m_jira->site.issue("ORB-8").isEmpty());

        QCOMPARE(test::run(model.deleteIssue()).value, std::optional(true));
        QCOMPARE(m_jira->removedKeys, QStringList {"ORB-8"});
        QCOMPARE(model.saveError(), std::nullopt);
        QVERIFY(!model.isPerformingDestructiveAction());
    }

    // Deleted through the REST API after the panel loaded it: the first request for the issue
    // that Jira answers with 404 marks it gone. The panel says so and keeps it on screen with
    // what was typed, the board drops its card, and nothing more is sent for it; a delete then
    // closes the panel without asking Jira.
    void anIssueDeletedElsewhereIsGoneFromThePanel_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("summary saved") << "summary";
        QTest::newRow("status changed") << "status";
        QTest::newRow("comment posted") << "comment";
        QTest::newRow("file uploaded") << "upload";
        QTest::newRow("issue read again") << "reload";
    }

    void anIssueDeletedElsewhereIsGoneFromThePanel()
    {
        QFETCH(QString, action);
        IssueDetailViewModel &model = m_jira->model;
        PendingAttachmentListModel &pending = *model.pendingAttachments();
        model.startEditing(IssueDetailViewModel::Status);
        QVERIFY(waitUntil([&] { return !model.isLoadingTransitions(); }));
        const JiraTransition transition = model.availableTransitions().first();
        model.startEditing(IssueDetailViewModel::Summary);
        model.setDraftSummary(QStringLiteral("Typed before it went"));
        pending.append(PendingAttachmentListModel::fromData("first.txt", "one"));
        pending.append(PendingAttachmentListModel::fromData("second.txt", "two"));
        test::run(m_jira->issueService.deleteIssue("ORB-8"));

        const auto act = [&](const QString &what) {
            if (what == "summary")
                test::run(model.saveSummary());
            else if (what == "status")
                test::run(model.changeStatus(transition));
            else if (what == "comment")
                test::run(model.addComment(textDocument("Still there?")));
            else if (what == "upload")
                test::run(model.uploadAttachments());
            else if (what == "archive")
                test::run(model.archiveIssue());
            else
                test::run(model.loadIssue("ORB-8"));
        };
        act(action);

        const QString notice = model.property("goneNotice").toString();
        QVERIFY2(notice.startsWith("ORB-8 is no longer in Jira"), qPrintable(notice));
        QCOMPARE(m_jira->goneKeys, QStringList {"ORB-8"});
        QCOMPARE(model.issue()->key, QStringLiteral("ORB-8"));
        QCOMPARE(model.editingField(), std::optional(IssueDetailViewModel::Summary));
        QCOMPARE(model.draftSummary(), QStringLiteral("Typed before it went"));
        QCOMPARE(model.saveError(), std::nullopt);
        QCOMPARE(model.error(), std::nullopt);
        QVERIFY(!model.isSaving() && !model.isUploadingAttachments());
        QCOMPARE(pending.count(), 2);

        const qsizetype sent = m_jira->server.receivedRequests().size();
        for (const char *again : {"summary", "status", "comment", "upload", "archive"})
            act(again);
        QCOMPARE(m_jira->server.receivedRequests().size(), sent);
        QVERIFY(model.composer()->commentError()->contains("ORB-8 is no longer in Jira"));
        QCOMPARE(model.draftSummary(), QStringLiteral("Typed before it went"));
        QCOMPARE(pending.count(), 2);
        QVERIFY(m_jira->removedKeys.isEmpty());

        QCOMPARE(test::run(model.deleteIssue()).value, std::optional(true));
        QCOMPARE(m_jira->removedKeys, QStringList {"ORB-8"});
        QCOMPARE(m_jira->server.receivedRequests().size(), sent);
    }

    void destructiveActionsNeedAnIssue()
    {
        DetailFixture empty;
        QCOMPARE(test::run(empty.model.deleteIssue()).value, std::optional(false));
        QCOMPARE(test::run(empty.model.archiveIssue()).value, std::optional(false));
        QVERIFY(empty.usage.events.isEmpty());
        QVERIFY(empty.server.receivedRequests().isEmpty());
    }

    void theConfirmedKeyMustStillBeShown()
    {
        IssueDetailViewModel &model = m_jira->model;
        test::run(model.load("ORB-22"));
        // A confirmation opened for ORB-8 deletes nothing once ORB-22 is shown.
        model.startDeleteIssue("ORB-8");
        model.startArchiveIssue("ORB-8");
        // The delete confirmed for ORB-22, asked for after them, ends after anything they sent.
        model.startDeleteIssue("ORB-22");
        QVERIFY(waitUntil([&] { return m_jira->removedKeys == QStringList {"ORB-22"}; }));
        QCOMPARE(m_jira->requestCount("DELETE", m_jira->platform("issue/.*")), 1);
        QCOMPARE(m_jira->requestCount("PUT", m_jira->platform("issue/archive")), 0);
    }

    void uploadsSendEachFileOnceAndKeepTheFailedOnes()
    {
        IssueDetailViewModel &model = m_jira->model;
        PendingAttachmentListModel &pending = *model.pendingAttachments();
        pending.append(PendingAttachmentListModel::fromData("first.txt", "one"));
        pending.append(PendingAttachmentListModel::fromData("broken.txt", "two"));
        pending.append(PendingAttachmentListModel::fromData("third.png", "three"));
        int posts = 0;
        connect(&m_jira->server, &FakeJiraServer::requestReceived, this, [&](const QByteArray &method) {
            if (method == "POST" && ++posts == 2)
                m_jira->fail("POST", attachments(), 500);
        });
        const qsizetype before = model.attachments().size();

        QSignalSpy uploading(&model, &IssueDetailViewModel::isUploadingAttachmentsChanged);
        model.uploadAttachments();
        QCOMPARE(pending.count(), 0); // emptied before the first byte goes
        QVERIFY(waitUntil([&] { return model.attachments().size() == before + 2; }));

        QCOMPARE(m_jira->requestCount("POST", attachments()), 3);
        // A 500 may follow a made upload: the look before the next file finds it was not, and the
        // listed file says so with the panel.
        QVERIFY2(model.saveError()->startsWith("Failed to upload broken.txt: Server error (500): ")
                     && model.saveError()->contains("did not make"),
                 qPrintable(*model.saveError()));
        QCOMPARE(pending.count(), 1);
        QCOMPARE(pending.entries().first().attachment.filename, QStringLiteral("broken.txt"));
        QCOMPARE(pending.entries().first().error, model.saveError());
        QCOMPARE(m_jira->usage.events.last(),
                 qMakePair(QString("attachments_uploaded"), QVariantMap({{"count", 2}})));
        QCOMPARE(uploading.count(), 2);
        QVERIFY(!model.isUploadingAttachments());
        QVERIFY(m_jira->updatedIssues.isEmpty());
    }

    void uploadsThatAllFailRecordNothing()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.pendingAttachments()->append(PendingAttachmentListModel::fromData("a.txt", "a"));
        model.pendingAttachments()->append(PendingAttachmentListModel::fromData("b.txt", "b"));
        m_jira->fail("POST", attachments(), 500, 2);
        test::run(model.uploadAttachments());
        QVERIFY2(model.saveError()->startsWith("b.txt: Server error (500): ")
                     && model.saveError()->contains("not known"),
                 qPrintable(*model.saveError()));
        QCOMPARE(model.pendingAttachments()->count(), 2);
        QVERIFY(!m_jira->usage.names().contains("attachments_uploaded"));
        // The issue is read again all the same, after its attachments were read before each file
        // and looked through after each 500 (a gateway's 500 may follow a made upload), and once
        // more before b.txt to settle a.txt.
        QCOMPARE(m_jira->requestCount("GET", m_jira->platform("issue/ORB-8")), 7);

        // Nothing pending: nothing happens.
        model.pendingAttachments()->clear();
        QSignalSpy uploading(&model, &IssueDetailViewModel::isUploadingAttachmentsChanged);
        test::run(model.uploadAttachments());
        QCOMPARE(uploading.count(), 0);
        QCOMPARE(m_jira->requestCount("GET", m_jira->platform("issue/ORB-8")), 7);
    }

    // A file named with a right-to-left override ("report\u202Egnp.exe" reads "reportexe.png")
    // is named as written in the failure the banner and its tile show.
    void failedUploadNamesTheFileAsWritten()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.pendingAttachments()->append(
            PendingAttachmentListModel::fromData(QStringLiteral("report\u202Egnp.exe"), "data"));
        m_jira->fail("POST", attachments(), 413);
        test::run(model.uploadAttachments());
        QVERIFY2(model.saveError()->startsWith(QStringLiteral("Failed to upload reportgnp.exe: ")),
                 qPrintable(*model.saveError()));
        QCOMPARE(model.pendingAttachments()->entries().first().error, model.saveError());
    }

    // An upload whose answer was lost may have attached the file: once the issue is read again,
    // a file it lists (not there before, same name and size) is not offered again, and only
    // the others wait to be sent again, with their reason.
    void unansweredUploadsAreLookedForBeforeSendingAgain_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<int>>("connections"); // a FakeJiraServer::Connection a post, in order
        QTest::addColumn<bool>("alreadyAttached"); // the issue lists a same file before
        QTest::addColumn<int>("arrived");
        QTest::addColumn<QStringList>("stillPending");
        using enum FakeJiraServer::Connection;
        QTest::newRow("arrived") << QStringList {"report.txt"} << QList<int> {int(ActThenDrop)} << false << 1
                                 << QStringList {};
        QTest::newRow("did not arrive") << QStringList {"report.txt"} << QList<int> {int(DropBeforeActing)}
                                        << false << 0 << QStringList {"report.txt"};
        QTest::newRow("a same file from before is not this one")
            << QStringList {"report.txt"} << QList<int> {int(DropBeforeActing)} << true << 0
            << QStringList {"report.txt"};
        QTest::newRow("one of two same files arrived") << QStringList {"report.txt", "report.txt"}
                                                       << QList<int> {int(ActThenDrop), int(DropBeforeActing)}
                                                       << false << 1 << QStringList {"report.txt"};
        QTest::newRow("answered and unanswered")
            << QStringList {"a.txt", "report.txt"} << QList<int> {int(Answer), int(ActThenDrop)} << false << 2
            << QStringList {};
    }

    void unansweredUploadsAreLookedForBeforeSendingAgain()
    {
        QFETCH(QStringList, files);
        QFETCH(QList<int>, connections);
        QFETCH(bool, alreadyAttached);
        QFETCH(int, arrived);
        QFETCH(QStringList, stillPending);
        IssueDetailViewModel &model = m_jira->model;
        if (alreadyAttached) {
            model.pendingAttachments()->append(
                PendingAttachmentListModel::fromData("report.txt", "the report"));
            test::run(model.uploadAttachments());
            QCOMPARE(model.pendingAttachments()->count(), 0);
        }
        const qsizetype before = model.attachments().size();
        const qsizetype postsBefore = m_jira->requestCount("POST", attachments());
        for (const QString &name : files)
            model.pendingAttachments()->append(PendingAttachmentListModel::fromData(name, "the report"));
        for (const int connection : connections) {
            FakeJiraServer::Fault fault;
            fault.connection = FakeJiraServer::Connection(connection);
            m_jira->server.injectFault("POST", attachments(), fault);
        }

        test::run(model.uploadAttachments());

        QCOMPARE(m_jira->requestCount("POST", attachments()), postsBefore + files.size());
        QCOMPARE(model.attachments().size(), before + arrived);
        QStringList pending;
        for (const PendingAttachmentListModel::Entry &entry : model.pendingAttachments()->entries()) {
            pending.append(entry.attachment.filename);
            // Whether it arrived is not known yet: nothing says it failed.
            QVERIFY2(entry.error && entry.error->startsWith("report.txt: ")
                         && entry.error->contains("not known"),
                     qPrintable(entry.error.value_or(QString())));
        }
        QCOMPARE(pending, stillPending);
        QCOMPARE(model.saveError().has_value(), !stillPending.isEmpty());
        QVERIFY(!model.isUploadingAttachments());
    }

    // An upload Jira acted on whose answer was lost, while the issue cannot be read (503 four
    // times): the file stays, saying the outcome is not known. Pressed again while the issue is
    // still unreadable, nothing is sent and the file says so; pressed once more, the issue
    // shows the file arrived and it is not sent again.
    void aLostUploadIsNotSentAgain()
    {
        IssueDetailViewModel &model = m_jira->model;
        const QString issue = m_jira->platform("issue/ORB-8");
        const qsizetype before = attachmentCount();
        model.pendingAttachments()->append(PendingAttachmentListModel::fromData("report.txt", "the report"));
        m_jira->server.injectFault("POST", attachments(),
                                   {.connection = FakeJiraServer::Connection::ActThenDrop});
        failReadsOnceSent(issue);

        test::run(model.uploadAttachments());
        QCOMPARE(pendingErrors(model), QStringList {"not known"});

        m_jira->fail("GET", issue, 503, 4);
        test::run(model.uploadAttachments());
        QCOMPARE(pendingErrors(model), QStringList {"Nothing was sent"});
        QCOMPARE(m_jira->requestCount("POST", attachments()), 1);

        test::run(model.uploadAttachments());
        QCOMPARE(model.pendingAttachments()->count(), 0);
        QCOMPARE(model.saveError(), std::nullopt);
        QCOMPARE(m_jira->requestCount("POST", attachments()), 1);
        QCOMPARE(attachmentCount(), before + 1);
    }

    // A chosen file is read when it is sent, not when it is chosen: sent as it is on disk then,
    // and refused, with the file kept and its reason, when it changed or went away meanwhile.
    void aChosenFileIsReadWhenItIsSent_data()
    {
        QTest::addColumn<QByteArray>("onDisk"); // what the file holds once chosen; empty: removed
        QTest::addColumn<QString>("reason"); // of the file kept, empty when it arrived
        const QByteArray chosen = "the notes as chosen";
        QTest::newRow("unchanged") << chosen << QString();
        QTest::newRow("rewritten")
            << QByteArray("the notes, rewritten since")
            << "notes.txt changed after it was chosen. Add it again to send it as it is now.";
        QTest::newRow("removed") << QByteArray() << "notes.txt could not be read: ";
    }

    void aChosenFileIsReadWhenItIsSent()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(QString, reason);
        IssueDetailViewModel &model = m_jira->model;
        QTemporaryDir folder;
        const QString path = folder.filePath("notes.txt");
        QFile file(path);
        const QByteArray chosen = "the notes as chosen";
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(chosen);
        file.close();
        model.pendingAttachments()->addFiles({QUrl::fromLocalFile(path)});
        QCOMPARE(model.pendingAttachments()->count(), 1);
        // A file written again counts as changed once the clock has moved on, whatever it holds:
        // an unchanged one is left alone.
        if (onDisk.isEmpty()) {
            QVERIFY(file.remove());
        } else if (onDisk != chosen) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(onDisk);
            file.close();
        }
        const qsizetype before = model.attachments().size();

        test::run(model.uploadAttachments());

        if (reason.isEmpty()) {
            QCOMPARE(model.attachments().size(), before + 1);
            QCOMPARE(m_jira->site.attachmentContent(model.attachments().last().id), onDisk);
            QCOMPARE(model.pendingAttachments()->count(), 0);
            return;
        }
        QCOMPARE(m_jira->requestCount("POST", attachments()), 0);
        QCOMPARE(model.attachments().size(), before);
        QCOMPARE(model.pendingAttachments()->count(), 1);
        const std::optional<QString> kept = model.pendingAttachments()->entries().first().error;
        QVERIFY2(kept && kept->startsWith("Failed to upload notes.txt: " + reason),
                 qPrintable(kept.value_or("")));
    }

    // Two files, the first one's answer lost while the issue cannot be read: the second file's
    // upload finds the first arrived, so it is shown uploaded and pressing again sends nothing.
    void aLostUploadFoundByTheNextFileIsShownUploaded()
    {
        IssueDetailViewModel &model = m_jira->model;
        const qsizetype before = attachmentCount();
        model.pendingAttachments()->append(PendingAttachmentListModel::fromData("charlie.txt", "charlie"));
        model.pendingAttachments()->append(PendingAttachmentListModel::fromData("delta.txt", "delta"));
        m_jira->server.injectFault("POST", attachments(),
                                   {.connection = FakeJiraServer::Connection::ActThenDrop});
        failReadsOnceSent(m_jira->platform("issue/ORB-8"));

        test::run(model.uploadAttachments());
        QCOMPARE(model.pendingAttachments()->count(), 0);
        QCOMPARE(model.saveError(), std::nullopt);
        test::run(model.uploadAttachments());

        QCOMPARE(m_jira->requestCount("POST", attachments()), 2);
        QCOMPARE(attachmentCount(), before + 2);
        QCOMPARE(model.attachments().size(), before + 2);
    }

    void filesAddedDuringAnUploadWaitForTheNext()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.pendingAttachments()->append(PendingAttachmentListModel::fromData("a.txt", "a"));
        m_jira->delay("POST", attachments(), 300ms);
        model.uploadAttachments();
        model.pendingAttachments()->append(PendingAttachmentListModel::fromData("later.txt", "b"));
        QVERIFY(waitUntil([&] { return !model.isUploadingAttachments(); }));
        QCOMPARE(m_jira->requestCount("POST", attachments()), 1);
        QCOMPARE(model.pendingAttachments()->count(), 1);
    }

    // The newest search decides what is listed, however the answers arrive.
    void userSearchesKeepTheNewestAnswer()
    {
        IssueDetailViewModel &model = m_jira->model;
        const QString search = m_jira->platform("user/search");
        const auto listed = [&] {
            QStringList names;
            for (const JiraUser &user : model.userSearchResults())
                names.append(user.displayName);
            return names;
        };
        // The older search, which finds more people, is answered late: it reaches the server
        // alone, and first.
        m_jira->delay("GET", search, 400ms);
        model.searchUsers("t");
        QVERIFY(waitUntil([&] { return m_jira->requestCount("GET", search) == 1; }));
        test::run(model.searchUsers("to"));
        QCOMPARE(listed(), QStringList {"Tomasz Wierzba"});
        QVERIFY(waitUntil([&] { return m_jira->requestCount("GET", search) == 2; }));
        QVERIFY(waitForHeldAnswers(m_jira->server, 400ms));
        QCOMPARE(listed(), QStringList {"Tomasz Wierzba"});
        QStringList queries;
        for (const auto &request : m_jira->server.receivedRequests("GET", search))
            queries.append(request.queryValue("query"));
        queries.sort();
        QCOMPARE(queries, QStringList({"t", "to"}));

        // Blanks only: the list empties without a request; surrounding blanks are sent as typed.
        test::run(model.searchUsers(" \n "));
        QVERIFY(model.userSearchResults().isEmpty());
        QCOMPARE(m_jira->requestCount("GET", search), 2);
        test::run(model.searchUsers(" felix "));
        QCOMPARE(m_jira->server.receivedRequests("GET", search).last().queryValue("query"),
                 QStringLiteral(" felix "));

        // A failed search keeps the earlier results.
        const QList<JiraUser> shown = model.userSearchResults();
        m_jira->fail("GET", search, 500, 4);
        test::run(model.searchUsers("felix"));
        QCOMPARE(model.userSearchResults(), shown);
    }

    void aPostedCommentIsAppendedOnce()
    {
        IssueDetailViewModel &model = m_jira->model;
        const qsizetype before = model.comments().size();
        model.composer()->setCommentContent(textDocument("Looks good"));
        QVERIFY(!model.composer()->isCommentEmpty());
        model.composer()->submitComment();
        model.composer()->submitComment(); // a second press while the first is under way
        QVERIFY(model.composer()->isSubmittingComment());
        QVERIFY(waitUntil([&] { return !model.composer()->isSubmittingComment(); }));

        QCOMPARE(m_jira->requestCount("POST", m_jira->platform("issue/ORB-8/comment")), 1);
        QCOMPARE(model.comments().size(), before + 1);
        QCOMPARE(model.comments().last().body, std::optional(textDocument("Looks good")));
        QVERIFY(!model.composer()->commentContent());
        QCOMPARE(model.composer()->commentError(), std::nullopt);
        QCOMPARE(m_jira->usage.events.last(), qMakePair(QString("comment_added"), QVariantMap()));
    }

    // A reply quotes its author by the name as shown, without the controls that would turn the
    // rest of the quotation round for everyone who reads the posted comment.
    void aReplyQuotesTheAuthorAsShown()
    {
        IssueDetailViewModel &model = m_jira->model;
        QVERIFY(!model.comments().isEmpty());
        JiraComment answered = model.comments().first();
        QVERIFY(answered.author);
        answered.author->displayName = QStringLiteral("Maren Achterberg\u202Egnp.exe");
        model.composer()->startReply(answered);
        QVERIFY(model.composer()->commentContent());
        const QString quoted = model.composer()->commentContent()->plainText();
        QVERIFY2(quoted.startsWith(QStringLiteral("Maren Achterberggnp.exe wrote: ")), qPrintable(quoted));
    }

    void aFailedPostKeepsTheTextAndSaysWhy()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.composer()->startReply(model.comments().first());
        m_jira->fail("POST", m_jira->platform("issue/ORB-8/comment"), 500);
        test::run(model.composer()->submitComment());
        // A 500 may follow a made post: not seen yet, it is not said to have failed.
        QVERIFY2(model.composer()->commentError()->startsWith("Server error (500): ")
                     && model.composer()->commentError()->contains("not known"),
                 qPrintable(*model.composer()->commentError()));
        QVERIFY(model.composer()->commentContent() && model.composer()->replyingToComment());
        QVERIFY(!model.composer()->isSubmittingComment());
        QVERIFY(!model.error());

        // The next post starts without the old message and, once through, empties the composer.
        QSignalSpy errors(model.composer(), &CommentComposer::commentErrorChanged);
        test::run(model.composer()->submitComment());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(model.composer()->commentError(), std::nullopt);
        QVERIFY(!model.composer()->commentContent() && !model.composer()->replyingToComment());
    }

    // ORB-15 already has "Looks good to me." by the signed-in user. Posted again with the answer
    // lost, only a comment the post made counts: otherwise the outcome is unknown and the text stays.
    void aRepeatedCommentWhoseAnswerIsLost_data()
    {
        QTest::addColumn<FakeJiraServer::Connection>("connection");
        QTest::addColumn<bool>("posted");
        QTest::newRow("dropped before Jira acted") << FakeJiraServer::Connection::DropBeforeActing << false;
        QTest::newRow("dropped after Jira acted") << FakeJiraServer::Connection::ActThenDrop << true;
    }

    void aRepeatedCommentWhoseAnswerIsLost()
    {
        QFETCH(FakeJiraServer::Connection, connection);
        QFETCH(bool, posted);
        IssueDetailViewModel &model = m_jira->model;
        m_jira->show("ORB-15");
        QCOMPARE(model.comments().size(), 1);
        model.composer()->setCommentContent(textDocument("Looks good to me."));
        m_jira->server.injectFault("POST", m_jira->platform("issue/ORB-15/comment"),
                                   {.connection = connection});

        test::run(model.composer()->submitComment());

        QCOMPARE(m_jira->requestCount("POST", m_jira->platform("issue/ORB-15/comment")), 1);
        QCOMPARE(m_jira->site.comments("ORB-15").size(), posted ? 2 : 1);
        QCOMPARE(model.comments().size(), posted ? 2 : 1);
        QCOMPARE(model.composer()->commentContent().has_value(), !posted);
        QCOMPARE(model.composer()->commentError().has_value(), !posted);
        if (!posted)
            QVERIFY(model.composer()->commentError()->contains("whether the change was made is not known"));
        else
            QCOMPARE(model.comments().last().id, m_jira->site.comments("ORB-15").last()["id"].toString());
    }

    // A post Jira acted on whose answer was lost, while the comments cannot be read (503 four
    // times): the draft stays, saying the outcome is not known. Pressed again while they are
    // still unreadable, nothing is posted and the draft says so; pressed once more, after
    // another issue was shown meanwhile, the comments show it arrived and it is not posted again.
    void aLostCommentIsNotPostedAgain()
    {
        IssueDetailViewModel &model = m_jira->model;
        m_jira->show("ORB-15");
        const QString comments = m_jira->platform("issue/ORB-15/comment");
        const qsizetype before = m_jira->site.comments("ORB-15").size();
        m_jira->server.injectFault("POST", comments, {.connection = FakeJiraServer::Connection::ActThenDrop});
        failReadsOnceSent(comments);
        model.composer()->setCommentContent(textDocument("Ship it"));

        test::run(model.composer()->submitComment());
        QVERIFY(model.composer()->commentContent());
        QVERIFY(model.composer()->commentError() && model.composer()->commentError()->contains("not known"));

        m_jira->fail("GET", comments, 503, 4);
        test::run(model.composer()->submitComment());
        QVERIFY(model.composer()->commentContent());
        QVERIFY(model.composer()->commentError()
                && model.composer()->commentError()->contains("Nothing was sent"));
        QCOMPARE(m_jira->requestCount("POST", comments), 1);

        m_jira->show("ORB-8");
        m_jira->show("ORB-15");
        model.composer()->setCommentContent(textDocument("Ship it"));
        test::run(model.composer()->submitComment());

        QCOMPARE(m_jira->requestCount("POST", comments), 1);
        QCOMPARE(m_jira->site.comments("ORB-15").size(), before + 1);
        QVERIFY(!model.composer()->commentContent());
        QCOMPARE(model.composer()->commentError(), std::nullopt);
        QCOMPARE(model.comments().last().id, m_jira->site.comments("ORB-15").last()["id"].toString());
    }

    // Jira makes the change, the gateway answers 504 and every read of the site then fails, as
    // in an outage. What the user reads says the change may have been made, never that it
    // failed; pressed again meanwhile, nothing is sent; once Jira answers, the press finds the
    // change made and ends as made, without sending it again.
    void aWriteWhoseLookupFailsTooMayHaveBeenMade_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("comment") << "comment";
        QTest::newRow("upload") << "upload";
        QTest::newRow("archive") << "archive";
        QTest::newRow("delete") << "delete";
    }

    // Pressed again while the lookup still fails, nothing is sent; once Jira answers, the next
    // press looks the write up first and finds it made, so it never goes out twice.
    void aWriteWhoseLookupFailsTooMayHaveBeenMade()
    {
        QFETCH(QString, write);
        IssueDetailViewModel &model = m_jira->model;
        const QString path = write == QLatin1String("comment") ? m_jira->platform("issue/ORB-8/comment")
            : write == QLatin1String("upload")                 ? attachments()
            : write == QLatin1String("delete")                 ? m_jira->platform("issue/ORB-8")
                                                               : m_jira->platform("issue/archive");
        const QByteArray method = write == QLatin1String("archive") ? "PUT"
            : write == QLatin1String("delete")                      ? "DELETE"
                                                                    : "POST";
        const qsizetype commentsBefore = m_jira->site.comments("ORB-8").size();
        const qsizetype attachmentsBefore = attachmentCount();
        m_jira->server.injectFault(method, path, {.status = 504, .actFirst = true});
        bool sent = false;
        connect(&m_jira->server, &FakeJiraServer::requestReceived, this, [&](const QByteArray &received) {
            if (received == method && !std::exchange(sent, true))
                m_jira->server.injectFault("GET", QStringLiteral(".*"), {.status = 503}, 1000);
        });
        // One press of the user's button; what the user then reads.
        const auto press = [&]() -> QString {
            if (write == QLatin1String("comment")) {
                model.composer()->setCommentContent(textDocument("Ship it"));
                test::run(model.composer()->submitComment());
                return model.composer()->commentError().value_or(QString());
            }
            if (write == QLatin1String("upload")) {
                if (model.pendingAttachments()->count() == 0)
                    model.pendingAttachments()->append(
                        PendingAttachmentListModel::fromData("report.txt", "the report"));
                test::run(model.uploadAttachments());
                const auto &pending = model.pendingAttachments()->entries();
                return pending.isEmpty() ? QString() : pending.first().error.value_or(QString());
            }
            test::run(write == QLatin1String("delete") ? model.deleteIssue() : model.archiveIssue());
            return model.saveError().value_or(QString());
        };

        const QString first = press();
        QVERIFY2(first.contains("whether the change was made is not known"), qPrintable(first));
        QVERIFY2(!first.contains("Failed"), qPrintable(first));
        QVERIFY(m_jira->removedKeys.isEmpty());

        const QString meanwhile = press();
        QVERIFY2(meanwhile.contains("Nothing was sent") && !meanwhile.contains("Failed"),
                 qPrintable(meanwhile));
        QCOMPARE(m_jira->requestCount(method, path), 1);

        m_jira->server.clearFaults();
        const QString answered = press();
        QVERIFY2(answered.isEmpty(), qPrintable(answered));
        QCOMPARE(m_jira->requestCount(method, path), 1);
        if (write == QLatin1String("comment")) {
            QCOMPARE(m_jira->site.comments("ORB-8").size(), commentsBefore + 1);
            QCOMPARE(model.comments().last().id, m_jira->site.comments("ORB-8").last()["id"].toString());
        } else if (write == QLatin1String("upload")) {
            QCOMPARE(attachmentCount(), attachmentsBefore + 1);
            QCOMPARE(model.attachments().size(), attachmentsBefore + 1);
        } else {
            QVERIFY(write == QLatin1String("delete") ? m_jira->site.issue("ORB-8").isEmpty()
                                                     : m_jira->site.isArchived("ORB-8"));
            QCOMPARE(m_jira->removedKeys, QStringList {"ORB-8"});
        }
    }

    void blankCommentsAreNotPosted()
    {
        IssueDetailViewModel &model = m_jira->model;
        test::run(model.composer()->submitComment());
        model.composer()->setCommentContent(textDocument(" \n "));
        QVERIFY(model.composer()->isCommentEmpty());
        test::run(model.composer()->submitComment());
        QCOMPARE(m_jira->requestCount("POST", m_jira->platform("issue/ORB-8/comment")), 0);

        DetailFixture empty;
        QCOMPARE(test::run(empty.model.addComment(textDocument("hi"))).value, std::optional(false));
        QVERIFY(empty.server.receivedRequests().isEmpty());
    }

    void aCommentFinishingAfterAnotherIssueOpenedIsNotListedThere()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.composer()->setCommentContent(textDocument("For ORB-8"));
        const qsizetype posted = m_jira->site.comments("ORB-8").size();
        m_jira->delay("POST", m_jira->platform("issue/ORB-8/comment"), 400ms);
        model.composer()->submitComment();
        test::run(model.load("ORB-4"));
        const QList<JiraComment> shown = model.comments();
        QVERIFY(waitUntil([&] { return m_jira->site.comments("ORB-8").size() == posted + 1; }));
        QVERIFY(waitForHeldAnswers(m_jira->server, 400ms));
        QCOMPARE(model.comments(), shown);
        QVERIFY(!model.composer()->isSubmittingComment());
        QVERIFY(!model.composer()->commentContent());
    }
};

QTEST_GUILESS_MAIN(IssueDetailActionsTest)
#include "tst_issuedetailactions.moc"
