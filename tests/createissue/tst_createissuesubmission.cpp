// Creating an issue against the fake Jira Cloud: the required-field check, the order of the calls
// (create, uploads, fetch, board), each step failing, and that an issue Jira made is never made
// twice.
#include "CreateIssueFixture.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <utility>

using namespace quillmere;
using namespace quillmere::test;

// Presses Create on the view model against a fake server and checks both ends: the outcome, error
// text and state of the form, and the requests and issues on the server. Most tests start from
// openSampleForm(), fill in the model, inject faults and then await createIssue(). Faults must be
// armed before the call they should hit, so some are set from a requestReceived handler in the
// middle of a run. The tests on lost answers also rely on the fixture's issueService, which
// remembers an unanswered create from one press to the next until the issue is found or made.
Q_DECLARE_METATYPE(FakeJiraServer::Connection)

namespace {

// The sample project ORB as the fake serves it: Story is type 10001.
const QString story = QStringLiteral("10001");
const QString epic = QStringLiteral("10000");

// The name serves as the content too, so two files with different names also differ in their data.
PendingAttachment attachment(const QString &name)
{
    return {.filename = name, .data = name.toUtf8(), .mimeType = QStringLiteral("text/plain")};
}

// An empty fixture means the form could not be opened. QVERIFY returns without a value and so
// cannot be used in a helper that returns one; callers therefore check the pointer before touching
// it.
struct Opened
{
    // Held by pointer, so the fixture keeps its address when Opened is moved, and references taken
    // to it or its model stay valid as long as Opened lives.
    std::unique_ptr<CreateIssueFixture> fixture;
};

// The sample project's form with Story chosen.
Opened openSampleForm()
{
    Opened opened {std::make_unique<CreateIssueFixture>()};
    if (!opened.fixture->openForm() || !opened.fixture->chooseType(story))
        return {};
    return opened;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row with a fixture of its own.
class TestCreateIssueSubmission : public QObject
{
    Q_OBJECT

private slots:
    void validationMessages_data();
    void validationMessages();
    void createsUploadsFetchesThenHandsOver();
    void failedCreateCallLeavesNothingMade_data();
    void failedCreateCallLeavesNothingMade();
    void failuresAfterTheCreateAreReportedAgainstTheKey_data();
    void failuresAfterTheCreateAreReportedAgainstTheKey();
    void aSecondPressCreatesNothing();
    void anUnansweredCreateIsLookedForBeforeSendingAgain_data();
    void anUnansweredCreateIsLookedForBeforeSendingAgain();
    void noCreateIsSentWhileTheLostOneCannotBeLookedFor();
    void aCreateMadeBehindAGatewayErrorIsFoundOnceJiraAnswers();
    void valuesOfAnotherTypeAreNotSent();
    void dateTimeFieldsTravelAsInstants();
};

void TestCreateIssueSubmission::validationMessages_data()
{
    QTest::addColumn<QList<MetaField>>("screen");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("error");
    // The field ids in sorted order, which can differ from the order of the messages, since those
    // are sorted by their text.
    QTest::addColumn<QStringList>("keys");

    const MetaField summary {.id = "summary", .name = "Summary", .type = "string", .required = true};
    // Required like the summary, yet no message is expected for it: the user does not fill in the
    // project on this form.
    const MetaField project {.id = "project", .name = "Project", .type = "project", .required = true};
    const MetaField team {.id = "customfield_1", .name = "Team", .type = "string", .required = true};
    const MetaField component {.id = "components",
                               .name = "Component X",
                               .type = "array",
                               .required = true,
                               .items = "component",
                               .allowedValues = {option("c", "C")}};
    const MetaField description {
        .id = "description", .name = "Description", .type = "string", .required = true};
    // Spaces and line breaks alone count as blank. A single problem is shown as a plain sentence,
    // without the heading and bullets that several get.
    QTest::newRow("blank summary alone") << QList<MetaField> {summary, project} << " \n "
                                         << "Summary is required" << QStringList {"summary"};
    // By text the order is Component X, Summary, Team; by id it is components, customfield_1,
    // summary. The two columns keep the two orders apart.
    QTest::newRow("three, sorted by text")
        << QList<MetaField> {summary, team, component} << ""
        << "Please fill in all required fields:\n\u2022 Component X is required\n\u2022 Summary is required\n"
           "\u2022 Team is required"
        << QStringList {"components", "customfield_1", "summary"};
    // The summary is filled here, so only the description can fail: a document whose one paragraph
    // has no text counts as empty.
    QTest::newRow("empty description document") << QList<MetaField> {summary, description} << "S"
                                                << "Description is required" << QStringList {"description"};
}

void TestCreateIssueSubmission::validationMessages()
{
    QFETCH(QList<MetaField>, screen);
    QFETCH(QString, summary);
    QFETCH(QString, error);
    QFETCH(QStringList, keys);
    CreateIssueFixture fixture;
    // The only type served is no subtask, so opening the form chooses it and loads the row's
    // screen.
    fixture.serveIssueTypes({issueType("1", "Story")});
    fixture.serveCreateMeta(screen);
    QVERIFY(fixture.openForm());
    fixture.model->setSummary(summary);
    // Set in every row, but it matters only where the screen has a description field; the other
    // rows expect no message about it.
    fixture.model->setDescription(
        decodeJson<ADFDocument>(R"({"version": 1, "type": "doc", "content": [{"type": "paragraph"}]})"));
    // Must exist before createIssue() runs, or the log line is missed.
    LogCapture log(QStringLiteral("com.quillmere.create-issue-viewmodel"));

    const auto outcome = run(fixture.model->createIssue());
    QVERIFY(outcome.value);
    QVERIFY(!outcome.value->has_value());
    QCOMPARE(fixture.model->errorText(), error);
    QStringList stored = fixture.model->validationErrors().keys();
    // Sorted here, so the comparison does not depend on the order in which the model keeps its
    // errors.
    stored.sort();
    QCOMPARE(stored, keys);
    // The log names the field ids, joined in sorted order, not the messages the user sees.
    QVERIFY(log.lines.contains(QStringLiteral("critical: Form validation failed: ") + keys.join(", ")));
    // The check comes before any call, so not even a rejected create may reach the server.
    QVERIFY(fixture.createdFields().isEmpty());
    QVERIFY(!fixture.model->isSubmitting());
}

void TestCreateIssueSubmission::createsUploadsFetchesThenHandsOver()
{
    Opened opened = openSampleForm();
    QVERIFY(opened.fixture);
    CreateIssueFixture &fixture = *opened.fixture;
    CreateIssueViewModel &model = *fixture.model;
    QSignalSpy submitting(&model, &CreateIssueViewModel::isSubmittingChanged);
    model.setSummary("Offline mode");
    model.setPendingAttachments({attachment("a.txt"), attachment("b.txt")});
    QStringList order;
    // Requests and the hand-over to the board go into one list, so their order relative to each
    // other can be compared.
    connect(&fixture.server, &FakeJiraServer::requestReceived,
            [&](const QByteArray &method, const QString &path) {
                // Cuts the path's fixed front. The leading slash makes the first piece empty, so
                // "/a/b/c/d/e/f/issue/K" splits with "issue" at index 7 and leaves "issue/K".
                order.append(method + u' ' + path.section(u'/', 7));
            });
    model.onIssueCreated = [&](const JiraIssue &issue) {
        order.append("board " + issue.key);
        // Inside a lambda a failed QCOMPARE marks the test as failed but returns from the lambda
        // only, so the create still runs on.
        QCOMPARE(issue.fields->summary, QStringLiteral("Offline mode"));
    };

    const auto outcome = run(model.createIssue());
    QVERIFY(outcome.value);
    QVERIFY(outcome.value->has_value());
    const QString key = (*outcome.value)->key;
    // Each upload reads the issue's attachments first, to know a lost one by.
    QCOMPARE(order,
             QStringList({"POST issue", "GET issue/" + key, "POST issue/" + key + "/attachments",
                          "GET issue/" + key, "POST issue/" + key + "/attachments", "GET issue/" + key,
                          "board " + key}));
    QCOMPARE(fixture.sink.events, QStringList {"issue_created:2"});
    QCOMPARE(model.errorText(), QString());
    QCOMPARE(model.createdIssueKey(), key);
    // One change to true at the start and one back to false at the end, with uploads and fetch in
    // between.
    QCOMPARE(submitting.count(), 2);
    // Nothing here sets a reporter: the one on the created issue comes from the form's default,
    // the signed-in user.
    QCOMPARE(
        fixture.site.issue(key).value("fields").toObject().value("reporter").toObject().value("accountId"),
        fixture.site.myself().value("accountId"));
}

void TestCreateIssueSubmission::failedCreateCallLeavesNothingMade_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorStart");
    // A 400 is a clear refusal, so the text may say the create failed; a 503 leaves open whether
    // the issue was made.
    QTest::newRow("rejected") << 400 << "Failed to create issue: ";
    // Not found at once, the issue may still show later: it is not said to have failed.
    QTest::newRow("server error, outcome unknown") << 503
                                                   << "Server error (503): Injected failure. Jira did not "
                                                      "answer, so whether the change was made is not known.";
}

void TestCreateIssueSubmission::failedCreateCallLeavesNothingMade()
{
    QFETCH(int, status);
    QFETCH(QString, errorStart);
    Opened opened = openSampleForm();
    QVERIFY(opened.fixture);
    CreateIssueFixture &fixture = *opened.fixture;
    CreateIssueViewModel &model = *fixture.model;
    model.setSummary("S");
    // Five failures are armed though one create is expected, so a wrongly repeated create would
    // fail as well and show up in the count below. The search is left working: in the 503 row a
    // look for the issue is answered.
    fixture.failPlatform("POST", "issue", status, 5);

    const auto outcome = run(model.createIssue());
    QVERIFY(outcome.value);
    QVERIFY(!outcome.value->has_value());
    QVERIFY2(model.errorText().startsWith(errorStart), qPrintable(model.errorText()));
    // A create whose outcome is unknown is never sent again on its own.
    QCOMPARE(fixture.createdFields().size(), 1);
    // With no issue known to exist, neither the board nor the analytics sink may hear of one.
    QVERIFY(opened.fixture->handedOver.isEmpty());
    QVERIFY(fixture.sink.events.isEmpty());
    QCOMPARE(model.createdIssueKey(), QString());
    // The form keeps its input, so the user can press Create again without retyping.
    QCOMPARE(model.summary(), QStringLiteral("S"));
    QVERIFY(!model.isSubmitting());
}

void TestCreateIssueSubmission::failuresAfterTheCreateAreReportedAgainstTheKey_data()
{
    // Method and path pattern with one space between them; the test splits there, so the pattern
    // itself must hold no space.
    QTest::addColumn<QString>("failingPath");
    QTest::addColumn<QString>("errorStart");
    QTest::addColumn<QString>("errorPart");
    QTest::addColumn<QStringList>("notSent");
    QTest::addColumn<int>("afterUploads"); // the call fails once this many uploads went out
    QTest::addColumn<int>("status");

    // Only a.txt meets the fault. That b.txt is not named shows that one failed upload does not
    // stop the next.
    QTest::newRow("one upload") << "POST issue/[^/]+/attachments"
                                << "Created ORB-"
                                << "but 1 of 2 attachments failed to upload ('a.txt'): "
                                << QStringList {"a.txt"} << 0 << 404;
    // A 500 may follow a made upload that does not show yet: it is not said to have failed.
    QTest::newRow("one upload, server error") << "POST issue/[^/]+/attachments"
                                              << "Created ORB-"
                                              << "but 1 of 2 attachments are not confirmed ('a.txt'): Server "
                                                 "error (500): Injected failure. Jira did "
                                                 "not answer, so whether the change was made is not known."
                                              << QStringList {"a.txt"} << 0 << 500;
    // Each upload reads the issue first, with the same GET as the final fetch. The fault is
    // therefore armed only when the second upload arrives; any earlier it would hit one of those
    // reads.
    QTest::newRow("fetch of the new issue") << "GET issue/[^/]+"
                                            << "Created ORB-"
                                            << "but it could not be loaded: " << QStringList {} << 2 << 404;
}

void TestCreateIssueSubmission::failuresAfterTheCreateAreReportedAgainstTheKey()
{
    QFETCH(QString, failingPath);
    QFETCH(QString, errorStart);
    QFETCH(QString, errorPart);
    QFETCH(QStringList, notSent);
    Opened opened = openSampleForm();
    QVERIFY(opened.fixture);
    CreateIssueFixture &fixture = *opened.fixture;
    CreateIssueViewModel &model = *fixture.model;
    model.setSummary("S");
    model.setPendingAttachments({attachment("a.txt"), attachment("b.txt")});
    QFETCH(int, afterUploads);
    QFETCH(int, status);
    const QStringList pieces = failingPath.split(u' ');
    const auto fail = [&] { fixture.failPlatform(pieces.at(0).toUtf8(), pieces.at(1), status); };
    int uploads = 0;
    connect(&fixture.server, &FakeJiraServer::requestReceived,
            [&](const QByteArray &method, const QString &path) {
                // The counter moves only for attachment uploads, as the tests before it cut the
                // condition short. It is 1 at the first upload, so rows with afterUploads 0 never
                // match here.
                if (method == "POST" && path.endsWith("/attachments") && ++uploads == afterUploads)
                    fail();
            });
    // These rows need the fault in place before the first upload, so it is armed before the create
    // starts.
    if (afterUploads == 0)
        fail();

    const auto outcome = run(model.createIssue());
    QVERIFY(outcome.value);
    // The call returns an error although the issue exists; createdIssueKey() is what tells this
    // apart from a create that made nothing.
    QVERIFY(!outcome.value->has_value());
    const QString key = model.createdIssueKey();
    QVERIFY(!key.isEmpty());
    QVERIFY2(model.errorText().startsWith(errorStart) && model.errorText().contains(errorPart),
             qPrintable(model.errorText()));
    // The board is told either way, so the new issue shows.
    QCOMPARE(opened.fixture->handedOver, QStringList {key});
    QCOMPARE(fixture.sink.events, QStringList {"issue_created:2"});
    QVERIFY(!model.isSubmitting());
    // A file that did not arrive stays listed with the reason; the others are gone.
    QStringList left;
    for (const PendingAttachmentListModel::Entry &entry : model.pendingAttachmentList()->entries()) {
        left.append(entry.attachment.filename);
        QVERIFY(entry.error.has_value() && !entry.error->isEmpty());
    }
    // After an upload fault a.txt alone is left; after a failed fetch both files have arrived and
    // the list is empty.
    QCOMPARE(left, notSent);
}

void TestCreateIssueSubmission::aSecondPressCreatesNothing()
{
    Opened opened = openSampleForm();
    QVERIFY(opened.fixture);
    CreateIssueFixture &fixture = *opened.fixture;
    CreateIssueViewModel &model = *fixture.model;
    model.setSummary("S");
    // Holds the first create open long enough for the second press to fall into it.
    fixture.server.injectFault("POST", fixture.site.platformPattern("issue"),
                               {.delay = std::chrono::milliseconds(300)});
    // Ten failures, so that repeated tries of the final fetch fail too. No files are attached, so
    // no upload reads the issue and uses them up.
    fixture.failPlatform("GET", "issue/[^/]+", 500, 10);

    QSignalSpy finished(&model, &CreateIssueViewModel::issueCreationFinished);
    model.startCreateIssue();
    model.startCreateIssue(); // while the first runs
    QVERIFY(finished.wait(10000));
    // Every press ends with the finished signal, also one that is turned away; whoever waits for
    // it is not left hanging.
    QTRY_COMPARE(finished.count(), 2);
    QVERIFY(!model.createdIssueKey().isEmpty());
    model.startCreateIssue(); // after Jira made it, though the fetch failed
    QTRY_COMPARE(finished.count(), 3);
    // Three presses, one create: the second is stopped by the running one, the third by the key
    // already known.
    QCOMPARE(fixture.createdFields().size(), 1);
    QVERIFY(model.errorText().startsWith("Created " + model.createdIssueKey() + ", but"));
}

void TestCreateIssueSubmission::anUnansweredCreateIsLookedForBeforeSendingAgain_data()
{
    // A column of this type works because the enum is declared as a metatype at the top.
    QTest::addColumn<FakeJiraServer::Connection>("lost");
    QTest::addColumn<bool>("lookupFails"); // the search answers 503 four times after the lost create
    QTest::addColumn<int>("searchLag"); // searches that miss a new issue
    QTest::addColumn<bool>("twin"); // the user made an issue with the same summary just before
    QTest::addColumn<bool>("reopen"); // Cancel, and the sheet opened again, before the next press
    QTest::addColumn<bool>("knownAtOnce"); // the first press ends with the issue
    // Counts every create that reaches the server, answered or not, the twin's included. "not made
    // after a twin" expects 3: the twin, the dropped one and the one sent again. "made after a
    // twin, look failed" expects 2, as the second press finds the issue instead of sending.
    QTest::addColumn<int>("createCalls");
    using C = FakeJiraServer::Connection;
    QTest::newRow("made, found at once") << C::ActThenDrop << false << 0 << false << false << true << 1;
    // The first two searches miss the new issue, so one look has to search repeatedly before it
    // gives up.
    QTest::newRow("made, found once search shows it")
        << C::ActThenDrop << false << 2 << false << false << true << 1;
    // The issue exists but the look for it fails, so the first press ends unknown. The second
    // press looks again, finds it and sends nothing: one create in all.
    QTest::newRow("made, look failed, pressed again")
        << C::ActThenDrop << true << 0 << false << false << false << 1;
    QTest::newRow("made, look failed, sheet opened again")
        << C::ActThenDrop << true << 0 << false << true << false << 1;
    // The server drops the connection without making the issue. The second press looks, finds none
    // and sends the create again, which makes two.
    QTest::newRow("not made, pressed again")
        << C::DropBeforeActing << false << 0 << false << false << false << 2;
    QTest::newRow("not made, sheet opened again")
        << C::DropBeforeActing << false << 0 << false << true << false << 2;
    // The issue made just before with the same summary is not the one this create made.
    QTest::newRow("not made after a twin")
        << C::DropBeforeActing << false << 0 << true << false << false << 3;
    QTest::newRow("made after a twin, look failed")
        << C::ActThenDrop << true << 0 << true << true << false << 2;
}

// A create whose answer is lost makes at most one issue, found by the marker it carried and by
// nothing else; the service keeps it, so a sheet opened again looks for it too.
void TestCreateIssueSubmission::anUnansweredCreateIsLookedForBeforeSendingAgain()
{
    QFETCH(FakeJiraServer::Connection, lost);
    QFETCH(bool, lookupFails);
    QFETCH(int, searchLag);
    QFETCH(bool, twin);
    QFETCH(bool, reopen);
    QFETCH(bool, knownAtOnce);
    QFETCH(int, createCalls);
    Opened opened = openSampleForm();
    QVERIFY(opened.fixture);
    CreateIssueFixture &fixture = *opened.fixture;
    const QString summary = QStringLiteral("Login fails after token refresh");
    const auto fillIn = [&] {
        fixture.model->setSummary(summary);
        fixture.model->setPendingAttachments({attachment("a.txt")});
    };
    // Stands for Cancel and a newly opened sheet. The fixture and its issueService stay the same,
    // so what is known of the lost create has to survive there, not in the form.
    const auto openAgain = [&] {
        fixture.openSheet();
        return fixture.openForm() && fixture.chooseType(story);
    };
    // Stays empty in rows without a twin; the comparison with the key then holds by itself and
    // removeOne() below takes nothing out.
    QString twinKey;
    if (twin) {
        fillIn();
        const auto made = run(fixture.model->createIssue());
        QVERIFY(made.value && made.value->has_value());
        twinKey = (*made.value)->key;
        // A form that has made its issue makes no second one, so the twin needs a fresh sheet
        // after it.
        QVERIFY(openAgain());
    }
    fillIn();
    // Lag and faults are set only after the twin is made, so its create runs undisturbed.
    fixture.site.setSearchLag(searchLag);
    const QString search = fixture.site.platformPattern("search/jql");
    fixture.server.injectFault("POST", fixture.site.platformPattern("issue"), {.connection = lost});
    bool sent = false;
    QObject::connect(&fixture.server, &FakeJiraServer::requestReceived, &fixture.server,
                     [&](const QByteArray &method, const QString &) {
                         // Arms the failing searches when the create arrives, before the look that
                         // follows it. The exchange comes last in the condition, so the flag flips
                         // on the first POST only, and later uploads do not arm the fault again.
                         if (lookupFails && method == "POST" && !std::exchange(sent, true))
                             fixture.server.injectFault("GET", search, {.status = 503}, 4);
                     });

    auto outcome = run(fixture.model->createIssue());
    QVERIFY(outcome.value);
    // Rows known at once end here with the issue; the others must report an unknown outcome and go
    // through a second press.
    QCOMPARE(outcome.value->has_value(), knownAtOnce);
    if (!knownAtOnce) {
        QVERIFY2(fixture.model->errorText().contains("not known"), qPrintable(fixture.model->errorText()));
        if (reopen)
            QVERIFY(openAgain());
        // Filled in with the same values whether or not the sheet was opened again, so both cases
        // press Create on equal input.
        fillIn();
        outcome = run(fixture.model->createIssue());
    }

    QVERIFY(outcome.value);
    QVERIFY2(outcome.value->has_value(), qPrintable(fixture.model->errorText()));
    const QString key = (*outcome.value)->key;
    // Same summary, different issue: taking the twin for the lost create would show here.
    QVERIFY(key != twinKey);
    QCOMPARE(fixture.createdFields().size(), createCalls);
    QStringList withSummary;
    // Walks all issues on the site, not just the returned one, so a duplicate the model knows
    // nothing about is caught. With the twin taken out, exactly one may remain.
    for (const QString &existing : fixture.site.rankedKeys()) {
        if (fixture.site.issue(existing)[QLatin1String("fields")][QLatin1String("summary")].toString()
            == summary)
            withSummary.append(existing);
    }
    withSummary.removeOne(twinKey);
    QCOMPARE(withSummary, QStringList {key});
    QCOMPARE(fixture.model->createdIssueKey(), key);
    QCOMPARE(fixture.handedOver.last(), key);
    // The attachment goes to the issue this create made.
    QCOMPARE(fixture.platformRequests("POST", "issue/" + key + "/attachments").size(), 1);
    // Once the issue is known, the service must forget the lost create, or the next create in this
    // project would look for it again.
    QVERIFY(!fixture.issueService.hasUnansweredCreate("ORB"));
}

// A create whose answer was lost, while the project's issues cannot be searched: a press then
// sends nothing, as it cannot tell whether the lost one made the issue; once the search works
// again and shows no such issue, the next press sends the create.
void TestCreateIssueSubmission::noCreateIsSentWhileTheLostOneCannotBeLookedFor()
{
    Opened opened = openSampleForm();
    QVERIFY(opened.fixture);
    CreateIssueFixture &fixture = *opened.fixture;
    fixture.model->setSummary(QStringLiteral("Sync stalls on resume"));
    fixture.server.injectFault("POST", fixture.site.platformPattern("issue"),
                               {.connection = FakeJiraServer::Connection::DropBeforeActing});
    // The look right after the loss and the one before the next press both fail.
    fixture.server.injectFault("GET", fixture.site.platformPattern("search/jql"), {.status = 503},
                               2 * (1 + JiraAPIClient::maxRetries));

    auto outcome = run(fixture.model->createIssue());
    QVERIFY(outcome.value && !outcome.value->has_value());
    // The search still fails on this press, so nothing is sent: the count stays at 1 and the
    // service keeps the lost create in mind.
    outcome = run(fixture.model->createIssue());
    QVERIFY(outcome.value && !outcome.value->has_value());
    QCOMPARE(fixture.createdFields().size(), 1);
    QVERIFY(fixture.issueService.hasUnansweredCreate("ORB"));

    // The faults are used up by now. The search answers, shows no such issue, and only then is the
    // second create sent.
    outcome = run(fixture.model->createIssue());
    QVERIFY(outcome.value);
    QVERIFY2(outcome.value->has_value(), qPrintable(fixture.model->errorText()));
    QCOMPARE(fixture.createdFields().size(), 2);
    QVERIFY(!fixture.issueService.hasUnansweredCreate("ORB"));
}

// Jira makes the issue, the gateway answers 504 and the search for it fails, as in an outage:
// the sheet says the issue may have been made, never that it failed; once Jira answers, the
// next press finds the issue and makes no second one.
void TestCreateIssueSubmission::aCreateMadeBehindAGatewayErrorIsFoundOnceJiraAnswers()
{
    Opened opened = openSampleForm();
    QVERIFY(opened.fixture);
    CreateIssueFixture &fixture = *opened.fixture;
    const QString summary = QStringLiteral("Made behind a gateway timeout");
    fixture.model->setSummary(summary);
    // With actFirst the fake makes the issue and then answers 504, so the error hides a create
    // that worked.
    fixture.server.injectFault("POST", fixture.site.platformPattern("issue"),
                               {.status = 504, .actFirst = true});
    // Enough for one look: a request and its retries. The look before the second press then gets
    // through.
    fixture.server.injectFault("GET", fixture.site.platformPattern("search/jql"), {.status = 503},
                               1 + JiraAPIClient::maxRetries);

    auto outcome = run(fixture.model->createIssue());
    QVERIFY(outcome.value && !outcome.value->has_value());
    // Copied before the next press, which changes the text. It must admit the doubt and not
    // contain "Failed" anywhere.
    const QString told = fixture.model->errorText();
    QVERIFY2(told.contains("whether the change was made is not known") && !told.contains("Failed"),
             qPrintable(told));

    fixture.model->setSummary(summary);
    outcome = run(fixture.model->createIssue());
    QVERIFY(outcome.value);
    QVERIFY2(outcome.value->has_value(), qPrintable(fixture.model->errorText()));
    QCOMPARE(fixture.createdFields().size(), 1);
    // The board hears of the issue once, from the press that found it.
    QCOMPARE(fixture.handedOver, QStringList {(*outcome.value)->key});
}

void TestCreateIssueSubmission::valuesOfAnotherTypeAreNotSent()
{
    Opened opened = openSampleForm();
    QVERIFY(opened.fixture);
    CreateIssueFixture &fixture = *opened.fixture;
    CreateIssueViewModel &model = *fixture.model;
    // Story's sprint and team fields; the epic's screen has neither.
    model.setSummary("Launch");
    model.setTextValue("Platform", "customfield_10045");
    // Typed under Story, but the epic's screen has this field, so the value outlives the change of
    // type and is sent.
    model.setTextValue("Launch", "customfield_10011");
    QVERIFY(fixture.chooseType(epic));
    // Set after the change of type, because changing the type clears the parent. The model thus
    // does hold one, and leaving it out is decided when the create is sent.
    model.setSelectedParent(JsonReader(fixture.site.issue("ORB-1")).decode<JiraIssue>());

    const auto outcome = run(model.createIssue());
    QVERIFY(outcome.value);
    QVERIFY2(outcome.value->has_value(), qPrintable(model.errorText()));
    const QJsonObject sent = fixture.createdFields().first();
    QVERIFY(!sent.contains("customfield_10045"));
    QCOMPARE(sent.value("customfield_10011"), QJsonValue("Launch"));
    QVERIFY(!sent.contains("parent"));
}

// Two fields get a date with a time: one is sent with the time, the other as a bare date. Which
// form is used comes from the field, not from the value.
void TestCreateIssueSubmission::dateTimeFieldsTravelAsInstants()
{
    Opened opened = openSampleForm();
    QVERIFY(opened.fixture);
    CreateIssueViewModel &model = *opened.fixture->model;
    model.setSummary("S");
    model.setDateValue(QDateTime(QDate(2026, 12, 13), QTime(9, 30)), "customfield_10042");
    model.setDateValue(QDateTime(QDate(2026, 12, 14), QTime(23, 0)), "customfield_10015");

    const auto outcome = run(model.createIssue());
    QVERIFY(outcome.value);
    QVERIFY2(outcome.value->has_value(), qPrintable(model.errorText()));
    const QJsonObject sent = opened.fixture->createdFields().first();
    // The value is in local time and the offset after the milliseconds depends on the machine, so
    // only the part before it is compared.
    QVERIFY(sent.value("customfield_10042").toString().startsWith("2026-12-13T09:30:00.000"));
    // The late hour guards the day: 23:00 at five hours behind UTC is already 04:00 on the 15th
    // there, so a conversion to UTC before the time is cut off would send the wrong date.
    QCOMPARE(sent.value("customfield_10015"), QJsonValue("2026-12-14"));
}

QTEST_GUILESS_MAIN(TestCreateIssueSubmission)
#include "tst_createissuesubmission.moc"
