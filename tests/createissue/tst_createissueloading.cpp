// The create form's loads against the fake Jira Cloud: issue types and the default type, create
// metadata with its defaults and the reporter, and the answers that arrive too late to count.
#include "CreateIssueFixture.h"
#include "HeldAnswers.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;
using namespace std::chrono_literals;

namespace {

// Drives the create form's view model through loads that succeed, fail or answer too late, then
// compares what the form holds with the requests the fake server recorded. Each test builds its
// own CreateIssueFixture, so no state passes between tests. Loads run through openForm() and
// chooseType(), or through the model's own calls where a second action must overtake the first. A
// fault or delay has to be armed before the request it is meant for goes out, and a dropped answer
// is judged only after waitForHeldAnswers() has let it arrive.
const QJsonObject high = option("2", "High");
const QJsonObject medium = option("3", "Medium");

// Only the priority and team defaults vary, so a test can give each issue type its own. High
// stands first in the allowed values, which the test that picks at(0) counts on. Undefined serves
// as "no default".
QList<MetaField> screenWithDefaults(const QJsonValue &priorityDefault, const QJsonValue &teamDefault)
{
    return {
        {.id = "summary", .name = "Summary", .type = "string", .required = true},
        {.id = "reporter", .name = "Reporter", .type = "user", .required = true},
        {.id = "priority",
         .name = "Priority",
         .type = "priority",
         .allowedValues = {high, medium},
         .defaultValue = priorityDefault},
        {.id = "customfield_1", .name = "Team", .type = "string", .defaultValue = teamDefault},
    };
}

// Arm this before the request starts. If an earlier request matches the same pattern, wait until
// it has reached the server, or it may take the delay instead.
void delayNext(CreateIssueFixture &fixture, const QByteArray &method, const QString &path, int milliseconds)
{
    fixture.server.injectFault(method, fixture.site.platformPattern(path),
                               {.delay = std::chrono::milliseconds(milliseconds)});
}

} // namespace

class TestCreateIssueLoading : public QObject
{
    Q_OBJECT

private slots:
    void firstTypeThatIsNoSubtaskIsChosen();
    void loadFailuresAreShown();
    void defaultsSeedTheFormButNeverOverrideTheUser();
    void aLateMetadataAnswerIsDropped();
    void aLateUserSearchIsDropped();
    void usersAreLoadedOnce();
    void parentCandidatesFollowTheIssueType();
};

void TestCreateIssueLoading::firstTypeThatIsNoSubtaskIsChosen()
{
    CreateIssueFixture fixture;
    QVERIFY(fixture.openForm());
    QCOMPARE(fixture.model->selectedIssueType()->name, QStringLiteral("Epic"));
    QVERIFY(fixture.model->createMeta()->fields.contains("customfield_10011"));
    // The reporter defaults to the signed-in user, asked for once.
    QCOMPARE(fixture.model->userFieldSelection("reporter")->accountId,
             fixture.site.myself().value("accountId").toString());
    // A second type loads its metadata anew; the signed-in user must not be asked for again with
    // it.
    QVERIFY(fixture.chooseType("10001"));
    QCOMPARE(fixture.platformRequests("GET", "myself").size(), 1);

    CreateIssueFixture subtasksOnly;
    subtasksOnly.serveIssueTypes({issueType("5", "Sub-task", true)});
    QVERIFY(subtasksOnly.openForm());
    QCOMPARE(subtasksOnly.model->issueTypes().size(), 1);
    // Subtask types stay in the list but are not chosen by themselves, and with no type chosen no
    // metadata is requested.
    QVERIFY(!subtasksOnly.model->selectedIssueType());
    QVERIFY(subtasksOnly.platformRequests("GET", "issue/createmeta/.*").isEmpty());
}

void TestCreateIssueLoading::loadFailuresAreShown()
{
    CreateIssueFixture fixture;
    fixture.failPlatform("GET", "project/[^/]+", 404);
    // openForm() returns true although the load failed, so the failure has to be read from the
    // error text.
    QVERIFY(fixture.openForm());
    QVERIFY2(fixture.model->errorText().startsWith("Failed to load issue types: "),
             qPrintable(fixture.model->errorText()));

    QVERIFY(fixture.openForm());
    QCOMPARE(fixture.model->errorText(), QString());
    // A copy, so that the comparison below is against the fields from before the failed load.
    const std::optional<CreateMetaResponse> epicMeta = fixture.model->createMeta();
    QVERIFY(epicMeta);
    fixture.failPlatform("GET", "issue/createmeta/.*", 400);
    QVERIFY(fixture.chooseType("10001"));
    QVERIFY2(fixture.model->errorText().startsWith("Failed to load field metadata: "),
             qPrintable(fixture.model->errorText()));
    // A failed metadata load keeps the previous type's fields on screen instead of emptying the
    // form.
    QVERIFY(fixture.model->createMeta());
    QVERIFY(fixture.model->createMeta()->fields.keys() == epicMeta->fields.keys());
    // The rows on screen belong to another type: nothing is sent.
    fixture.model->setSummary("S");
    // The result has two layers: outcome.value holds what the call returned, and its has_value()
    // tells whether an issue came of it.
    const auto outcome = run(fixture.model->createIssue());
    QVERIFY(outcome.value);
    QVERIFY(!outcome.value->has_value());
    QVERIFY(fixture.model->errorText().contains("not loaded"));
    QVERIFY(fixture.createdFields().isEmpty());
}

void TestCreateIssueLoading::defaultsSeedTheFormButNeverOverrideTheUser()
{
    CreateIssueFixture fixture;
    fixture.serveIssueTypes({issueType("1", "Story"), issueType("2", "Bug"), issueType("3", "Task")});
    // Asked by type id: Story gives Medium and Red, Bug gives High and Blue, Task gives nothing.
    fixture.serveCreateMeta([](const QString &typeId) {
        if (typeId == "1")
            return screenWithDefaults(QJsonObject {{"id", "3"}}, "Red");
        if (typeId == "2")
            return screenWithDefaults(QJsonObject {{"id", "2"}}, "Blue");
        return screenWithDefaults(QJsonValue::Undefined, QJsonValue::Undefined);
    });
    QVERIFY(fixture.openForm());
    CreateIssueViewModel &model = *fixture.model;
    QCOMPARE(model.selectedPriority()->name, QStringLiteral("Medium"));
    QCOMPARE(model.textValue("customfield_1"), QStringLiteral("Red"));

    // Untouched defaults follow the type.
    QVERIFY(fixture.chooseType("2"));
    QCOMPARE(model.selectedPriority()->name, QStringLiteral("High"));
    QCOMPARE(model.textValue("customfield_1"), QStringLiteral("Blue"));
    QVERIFY(fixture.chooseType("3"));
    // A type without defaults must clear those of the type before it. Bug's High and Blue go, and
    // the text field's entry is removed, not left blank.
    QVERIFY(!model.selectedPriority());
    QVERIFY(!model.additionalFieldValues().contains("customfield_1"));

    // What the user entered stays.
    model.setSelectedPriority(model.allowedValues("priority").at(0));
    model.setTextValue("Green", "customfield_1");
    // Story's own defaults are Medium and Red, both unlike what was entered, so an overwrite would
    // show.
    QVERIFY(fixture.chooseType("1"));
    QCOMPARE(model.selectedPriority()->name, QStringLiteral("High"));
    QCOMPARE(model.textValue("customfield_1"), QStringLiteral("Green"));
}

void TestCreateIssueLoading::aLateMetadataAnswerIsDropped()
{
    CreateIssueFixture fixture;
    QVERIFY(fixture.openForm());
    CreateIssueViewModel &model = *fixture.model;
    // Created after openForm(), so the loading changes of the opening are not counted.
    QSignalSpy loading(&model, &CreateIssueViewModel::isLoadingMetaChanged);
    delayNext(fixture, "GET", "issue/createmeta/ORB/issuetypes/10003", 400);
    // Both choices are made without returning to the event loop, so the second replaces the first
    // before any answer can be handled.
    for (const QString &id : {QStringLiteral("10003"), QStringLiteral("10001")}) {
        for (const JiraIssueType &type : model.issueTypes()) {
            if (type.id == id)
                model.setSelectedIssueType(type);
        }
    }
    // Both conditions are needed: the bug's request must have reached the server, and Story's
    // answer must have ended the loading while the bug's is still held.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.platformRequests("GET", "issue/createmeta/ORB/issuetypes/10003").size()
                                     == 1
                                 && !model.isLoadingMeta(),
                             10000);
    QVERIFY(waitForHeldAnswers(fixture.server, 400ms)); // the bug's answer arrives meanwhile
    QCOMPARE(model.selectedIssueType()->name, QStringLiteral("Story"));
    QVERIFY(model.createMeta()->fields.contains("parent"));
    QVERIFY(!model.createMeta()->fields.contains("environment"));
    // On with the first choice, off with Story's answer. Neither the second choice nor the late
    // answer may toggle it again.
    QCOMPARE(loading.count(), 2);
}

void TestCreateIssueLoading::aLateUserSearchIsDropped()
{
    CreateIssueFixture fixture;
    CreateIssueViewModel &model = *fixture.model;
    delayNext(fixture, "GET", "user/search", 400);
    model.startSearchUsers("ma");
    // A blank query sends no request, yet it still cancels the search before it, so the held
    // answer finds nobody waiting.
    model.startSearchUsers("  ");
    QTRY_COMPARE(fixture.platformRequests("GET", "user/search").size(), 1);
    QVERIFY(waitForHeldAnswers(fixture.server, 400ms));
    QVERIFY(model.userSearchResults().isEmpty());

    model.startSearchUsers("zz-nobody");
    // This request must have arrived before the next delay is armed, or it could be the one held
    // back.
    QTRY_COMPARE(fixture.platformRequests("GET", "user/search").size(), 2);
    // The held search reaches the server first, so the delay is its own.
    delayNext(fixture, "GET", "user/search", 400);
    model.startSearchUsers(" Ma");
    QTRY_COMPARE(fixture.platformRequests("GET", "user/search").size(), 3);
    model.startSearchUsers("Ines");
    QTRY_COMPARE(fixture.platformRequests("GET", "user/search").size(), 4);
    QVERIFY(waitForHeldAnswers(fixture.server, 400ms));
    // Without this check the loop below would pass on an empty list.
    QVERIFY(!model.userSearchResults().isEmpty());
    for (const JiraUser &user : model.userSearchResults())
        QVERIFY2(user.displayName.startsWith("Ines"), qPrintable(user.displayName));
    // The requests are "ma", "zz-nobody", " Ma" and "Ines", so index 2 is the third; its leading
    // space is sent as typed.
    QCOMPARE(queryValues(fixture.platformRequests("GET", "user/search"), "query").at(2),
             QStringLiteral(" Ma"));
}

void TestCreateIssueLoading::usersAreLoadedOnce()
{
    CreateIssueFixture fixture;
    CreateIssueViewModel &model = *fixture.model;
    // The second call comes while the first is still loading, and the awaited one further down
    // comes after the list is filled. Neither may start another load.
    model.startLoadAssignableUsers();
    model.startLoadAssignableUsers();
    QTRY_VERIFY(!model.assignableUsers().isEmpty());
    run(model.loadAssignableUsers());
    // One load, read page by page from the start.
    QCOMPARE(queryValues(fixture.platformRequests("GET", "user/assignable/search"), "startAt").count("0"), 1);

    CreateIssueFixture failing;
    failing.failPlatform("GET", "user/assignable/search", 404);
    run(failing.model->loadAssignableUsers());
    QVERIFY(failing.model->assignableUsers().isEmpty());
    QCOMPARE(failing.model->errorText(), QString());
    run(failing.model->loadAssignableUsers());
    // A failed load is not remembered as done, so the second call asks again. Counting startAt=0
    // counts loads, not pages. The failure itself stays out of the error text.
    QCOMPARE(queryValues(failing.platformRequests("GET", "user/assignable/search"), "startAt").count("0"), 2);
}

void TestCreateIssueLoading::parentCandidatesFollowTheIssueType()
{
    CreateIssueFixture fixture;
    QVERIFY(fixture.openForm());
    QVERIFY(fixture.chooseType("10001"));
    CreateIssueViewModel &model = *fixture.model;
    run(model.loadParentCandidates());
    QVERIFY(!model.parentCandidates().isEmpty());
    for (const JiraIssue &candidate : model.parentCandidates())
        QCOMPARE(candidate.fields->issuetype->name, QStringLiteral("Epic"));
    model.setSelectedParent(model.parentCandidates().first());
    run(model.loadParentCandidates()); // loaded once
    // Two loads for the same type make one search; the second is met by the list already there.
    QCOMPARE(fixture.platformRequests("GET", "search/jql").size(), 1);

    // Another type takes other parents: the list and the choice go.
    QVERIFY(fixture.chooseType("10004"));
    QVERIFY(!model.selectedParent());
    QVERIFY(model.parentCandidates().isEmpty());

    // A search under way when the type changes is dropped.
    delayNext(fixture, "GET", "search/jql", 400);
    model.startLoadParentCandidates();
    // The flag is set within the start call itself, before the event loop runs.
    QVERIFY(model.isLoadingParents());
    QVERIFY(fixture.chooseType("10001"));
    // The type change ends the loading state at once, without waiting for the held answer.
    QVERIFY(!model.isLoadingParents());
    QTRY_COMPARE(fixture.platformRequests("GET", "search/jql").size(), 2);
    QVERIFY(waitForHeldAnswers(fixture.server, 400ms));
    QVERIFY(model.parentCandidates().isEmpty());
    // Still two: Story's first search and the dropped one. Changing the type does not start a
    // search by itself.
    QCOMPARE(fixture.platformRequests("GET", "search/jql").size(), 2);
}

// Runs on a QCoreApplication, so no display is needed. The .moc include must follow because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCreateIssueLoading)
#include "tst_createissueloading.moc"
