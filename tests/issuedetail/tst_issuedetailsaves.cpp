/*
 * Runs the issue view model's saves against a fake Jira server and checks what goes out, what the
 * model shows afterwards, and what the board and the usage log are told. The usual path is to open
 * an editor with startEditing, fill its draft, wait for the save with test::run, and read back the
 * requests the fixture recorded. Faults and delays are set on the server before the save that is
 * to meet them. Saves that must overlap with something else are started without test::run and
 * waited for with waitUntil. Each test function and data row starts from a new fixture showing
 * ORB-8, so recorded requests and drafts do not carry over.
 */
#include "DetailTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;
using namespace std::chrono_literals;

namespace {

// The text must hold a JSON object: the parse error is not asked for, so malformed text or a bare
// array comes back as an empty object without a word.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Decodes the document from JSON with JsonReader instead of filling an ADFDocument by hand, so
// that two calls with the same text compare equal and toJson() gives the nodes back for comparison
// with a sent request.
ADFDocument paragraphDocument(const QString &text)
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

// The _data functions name their rows by what is edited; the test of the same name without the
// suffix runs once for each row.
class IssueDetailSavesTest : public QObject
{
    Q_OBJECT

private:
    // Owned here and replaced around every run, since it holds the server's record of requests,
    // the board's updates and the usage events that the tests count from zero.
    std::unique_ptr<DetailFixture> m_jira;

private slots:
    // Qt Test calls this before each test function, and before each row of one that has data.
    void init()
    {
        m_jira = std::make_unique<DetailFixture>();
        // Story points have no fixed key in Jira, so the model must be told the field's id.
        // Without this line the story points editor would stay shut, as
        // storyPointsAreNotEditedWithoutAField shows.
        m_jira->model.setEstimationFieldId(QStringLiteral("customfield_10016"));
        m_jira->show("ORB-8");
    }
    void cleanup() { m_jira.reset(); }

    // Each edit sends exactly one field, in the shape Jira expects.
    void eachSaveSendsItsField_data()
    {
        // "edit" picks both the editor and the save call in the test; "sent" is the whole set of
        // fields the request must carry, so each object here has a single key.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QJsonObject>("sent");

        // The blanks at both ends are part of the expected value: a summary is sent untrimmed,
        // although one of blanks alone is refused.
        QTest::newRow("summary, as typed") << "summary" << json(R"({"summary": "  Offline banner "})");
        QTest::newRow("labels, in order") << "labels" << json(R"({"labels": ["ui", "offline"]})");
        QTest::newRow("no labels") << "no labels" << json(R"({"labels": []})");
        // A JSON number with a point, whatever decimal separator the user typed.
        QTest::newRow("story points") << "points" << json(R"({"customfield_10016": 2.5})");
        QTest::newRow("cleared story points") << "blank points" << json(R"({"customfield_10016": null})");
        // A plain date without time or zone. The draft is 23:30 on the 24th, which five hours west
        // of UTC is already 04:30 on the 25th in UTC, so a conversion on the way would show here
        // as the wrong day.
        QTest::newRow("due date") << "due" << json(R"({"duedate": "2026-12-24"})");
        QTest::newRow("no due date") << "no due" << json(R"({"duedate": null})");
        QTest::newRow("description") << "description"
                                     << json(R"({"description": {"version": 1, "type": "doc", "content": [
                                            {"type": "paragraph", "content": [{"type": "text", "text": "New"}]}]}})");
        QTest::newRow("no description") << "no description" << json(R"({"description": null})");
        QTest::newRow("issue type") << "issue type" << json(R"({"issuetype": {"id": "10001"}})");
        QTest::newRow("priority, from the panel") << "priority" << json(R"({"priority": {"id": "2"}})");
        QTest::newRow("unassign, from the panel") << "unassign" << json(R"({"assignee": null})");
    }

    void eachSaveSendsItsField()
    {
        QFETCH(QString, edit);
        QFETCH(QJsonObject, sent);
        IssueDetailViewModel &model = m_jira->model;
        // A new row needs an entry here as well as a branch below: QHash::value gives the enum's
        // zero value for a name it does not hold, not an error.
        const QHash<QString, IssueDetailViewModel::EditingField> editors {
            {"summary", IssueDetailViewModel::Summary},
            {"labels", IssueDetailViewModel::Labels},
            {"no labels", IssueDetailViewModel::Labels},
            {"points", IssueDetailViewModel::StoryPoints},
            {"blank points", IssueDetailViewModel::StoryPoints},
            {"due", IssueDetailViewModel::DueDate},
            {"no due", IssueDetailViewModel::DueDate},
            {"description", IssueDetailViewModel::Description},
            {"no description", IssueDetailViewModel::Description},
            {"issue type", IssueDetailViewModel::IssueType},
            {"priority", IssueDetailViewModel::Priority},
            {"unassign", IssueDetailViewModel::Assignee}};
        // Comes before the drafts are set, because opening an editor fills its draft from the
        // issue and would write over a value set earlier.
        model.startEditing(editors.value(edit));

        if (edit == "summary") {
            model.setDraftSummary("  Offline banner ");
            test::run(model.saveSummary());
        } else if (edit == "labels" || edit == "no labels") {
            model.setDraftLabels(edit == "labels" ? QStringList {"ui", "offline"} : QStringList {});
            test::run(model.saveLabels());
        } else if (edit == "points" || edit == "blank points") {
            // The draft is text in the user's locale, "2,5" for a German one, and must still be
            // sent as 2.5. Blanks and line breaks alone count as an emptied field and are sent as
            // null.
            model.setDraftStoryPoints(edit == "points" ? QLocale().toString(2.5) : QStringLiteral(" \n "));
            test::run(model.saveStoryPoints());
        } else if (edit == "due" || edit == "no due") {
            // The date is set in both rows, so the null of "no due" can come from the flag alone.
            model.setDraftDueDate(QDateTime(QDate(2026, 12, 24), QTime(23, 30)));
            model.setDraftHasDueDate(edit == "due");
            test::run(model.saveDueDate());
        } else if (edit == "description" || edit == "no description") {
            // An absent draft is what clears the description; it goes out as null, not as an empty
            // document.
            model.setDraftDescription(edit == "description" ? std::optional(paragraphDocument("New"))
                                                            : std::nullopt);
            test::run(model.saveDescription());
        } else if (edit == "issue type") {
            // The name is given too, but the expected request holds the id alone.
            test::run(model.changeIssueType(JiraIssueType {.id = "10001", .name = "Story"}));
        } else if (edit == "priority") {
            // Priority and assignee have no draft here: the chosen value goes straight to
            // saveField under Jira's own field name.
            test::run(model.saveField("priority", AnyCodableValue::object({{"id", "2"}})));
        } else if (edit == "unassign") {
            // A default AnyCodableValue is sent as JSON null, which unassigns the issue.
            test::run(model.saveField("assignee", AnyCodableValue()));
        }

        // Comparing the whole list catches a second request as well as an extra field in the
        // first.
        QCOMPARE(m_jira->sentFieldUpdates("ORB-8"), QList<QJsonObject> {sent});
        QCOMPARE(model.saveError(), std::nullopt);
        QCOMPARE(model.editingField(), std::nullopt);
        QVERIFY(!model.isSaving());
        // The usage event carries the name of the field, such as "customfield_10016" for story
        // points. As "sent" has one key, its first key is that name.
        QCOMPARE(m_jira->usage.events.last().first, QStringLiteral("field_edited"));
        QCOMPARE(m_jira->usage.events.last().second.value("field").toString(), sent.keys().first());
        // The board gets the issue as reloaded after the save.
        QCOMPARE(m_jira->updatedIssues.size(), 1);
        QCOMPARE(m_jira->updatedIssues.first(), *model.issue());
    }

    // Checks the way back: the saved value has to be found in the issue the model holds after the
    // save, not just in the request.
    void savedValuesComeBackInTheReloadedIssue()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.startEditing(IssueDetailViewModel::Summary);
        model.setDraftSummary("Offline banner stays after reconnect");
        test::run(model.saveSummary());
        QCOMPARE(model.issue()->fields->summary, QStringLiteral("Offline banner stays after reconnect"));

        model.startEditing(IssueDetailViewModel::StoryPoints);
        model.setDraftStoryPoints("13");
        test::run(model.saveStoryPoints());
        // Opening the editor again refills the draft from the issue, so the text compared next has
        // been sent as a number, read back and formatted, coming out as "13" and not "13.0".
        model.startEditing(IssueDetailViewModel::StoryPoints);
        QCOMPARE(model.draftStoryPoints(), QStringLiteral("13"));
    }

    // Texts that cannot be sent are refused before any request, with the editor left open.
    void invalidDraftsAreRefused_data()
    {
        // "message" is compared in full, so a change to the wording the user sees must be made
        // here too.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("message");

        QTest::newRow("blank summary") << "summary"
                                       << " \n\t"
                                       << "Summary cannot be empty";
        // A blank beside a digit is an error, while a draft of blanks alone clears the field: " 3"
        // is refused where " \n " is sent as null.
        QTest::newRow("leading blank") << "points"
                                       << " 3"
                                       << "Invalid number";
        QTest::newRow("trailing blank") << "points"
                                        << "3 "
                                        << "Invalid number";
        QTest::newRow("words") << "points"
                               << "three"
                               << "Invalid number";
        QTest::newRow("trailing text") << "points"
                                       << "3pts"
                                       << "Invalid number";
        // Number parsers commonly accept "nan" and "inf", but JSON has no way to write either, so
        // they have to be stopped before the request is built.
        QTest::newRow("not a number") << "points"
                                      << "nan"
                                      << "Invalid number";
        QTest::newRow("infinite") << "points"
                                  << "inf"
                                  << "Invalid number";
        // The largest double is about 1.8e308, so 1e999 is well formed but has no finite value.
        QTest::newRow("overflows") << "points"
                                   << "1e999"
                                   << "Invalid number";
        // A decimal separator of another locale than the user's.
        QTest::newRow("foreign decimal separator")
            << "points" << (QLocale().decimalPoint() == QLatin1String(",") ? "2.5" : "2,5")
            << "Invalid number";
        // The message quotes the label, which tells the user which one of several to correct.
        QTest::newRow("label with a space") << "labels"
                                            << "customer reported"
                                            << "Labels cannot contain spaces: \"customer reported\"";
    }

    void invalidDraftsAreRefused()
    {
        QFETCH(QString, edit);
        QFETCH(QString, draft);
        QFETCH(QString, message);
        IssueDetailViewModel &model = m_jira->model;
        if (edit == "summary") {
            model.startEditing(IssueDetailViewModel::Summary);
            model.setDraftSummary(draft);
            test::run(model.saveSummary());
        } else if (edit == "points") {
            model.startEditing(IssueDetailViewModel::StoryPoints);
            model.setDraftStoryPoints(draft);
            test::run(model.saveStoryPoints());
        } else {
            model.startEditing(IssueDetailViewModel::Labels);
            // A good label goes in front of the bad one: the save must refuse the list as a whole,
            // not send "offline" and drop the other.
            model.setDraftLabels({"offline", draft});
            test::run(model.saveLabels());
        }
        QCOMPARE(model.saveError(), std::optional(message));
        QVERIFY(m_jira->sentFieldUpdates("ORB-8").isEmpty());
        // has_value is enough here, as the rows use different editors; the point is that the user
        // can correct the draft where it was typed.
        QVERIFY(model.editingField().has_value());
        QVERIFY(!model.isSaving());
    }

    // The counterpart of a refused draft: here the request does go out and Jira answers with an
    // error, after which everything but the message must be as it was.
    void aRejectedSaveKeepsTheEditorAndItsText()
    {
        IssueDetailViewModel &model = m_jira->model;
        // A copy, not a reference, since it is compared with the model's issue after the failed
        // save.
        const JiraIssue before = *model.issue();
        model.startEditing(IssueDetailViewModel::Summary);
        model.setDraftSummary("Renamed");
        // Set before the save starts, so that this PUT is the one to get the 400.
        m_jira->fail("PUT", m_jira->platform("issue/ORB-8"), 400);
        test::run(model.saveSummary());

        QVERIFY(model.saveError()->startsWith("Failed to save: "));
        // Something must follow the prefix, so that the user is given a reason; its wording is
        // left open.
        QVERIFY(model.saveError()->size() > QStringLiteral("Failed to save: ").size());
        QCOMPARE(model.editingField(), std::optional(IssueDetailViewModel::Summary));
        QCOMPARE(model.draftSummary(), QStringLiteral("Renamed"));
        QCOMPARE(*model.issue(), before);
        QVERIFY(!model.isSaving());
        // Neither the board nor the usage log may hear of a change that was not made.
        QVERIFY(m_jira->updatedIssues.isEmpty());
        QVERIFY(!m_jira->usage.names().contains("field_edited"));
    }

    // A save the gateway answered with an error of its own, whose re-send found it down too, is
    // read back once Jira answers. Not passed on (502), the field still holds the old value, and
    // the panel says that the change was not made, in the first answer's words; saved again and
    // made (504 once Jira acted), the message ends without a word. Every shape of value counts:
    // a record sent by its id comes back whole, a list in Jira's order, a cleared field absent.
    void aSaveWhoseOutcomeWasNotKnownEndsInWhatJiraHolds_data()
    {
        // Every value must differ from what ORB-8 holds at the start, because the test ends by
        // checking that the shown value has changed. A row that repeats the current value would
        // fail there.
        QTest::addColumn<QJsonObject>("sent");
        QTest::newRow("summary") << json(R"({"summary": "  Offline banner "})");
        QTest::newRow("labels") << json(R"({"labels": ["ui", "offline"]})");
        QTest::newRow("no labels") << json(R"({"labels": []})");
        QTest::newRow("story points") << json(R"({"customfield_10016": 2.5})");
        QTest::newRow("cleared story points") << json(R"({"customfield_10016": null})");
        QTest::newRow("due date") << json(R"({"duedate": "2026-12-24"})");
        QTest::newRow("no due date") << json(R"({"duedate": null})");
        QTest::newRow("description") << json(R"({"description": {"version": 1, "type": "doc", "content": [
                                            {"type": "paragraph", "content": [{"type": "text", "text": "New"}]}]}})");
        QTest::newRow("issue type") << json(R"({"issuetype": {"id": "10001"}})");
        QTest::newRow("priority") << json(R"({"priority": {"id": "3"}})");
        QTest::newRow("unassigned") << json(R"({"assignee": null})");
        // More than one record in a list: each is sent as its id alone, so the read-back has to
        // recognise the full records by their ids.
        QTest::newRow("fix versions") << json(R"({"fixVersions": [{"id": "10013"}, {"id": "10010"}]})");
    }

    void aSaveWhoseOutcomeWasNotKnownEndsInWhatJiraHolds()
    {
        QFETCH(QJsonObject, sent);
        IssueDetailViewModel &model = m_jira->model;
        const QString field = sent.keys().first();
        const QString edit = m_jira->platform("issue/ORB-8");
        // Reads the model's current issue at each call, by the same key the request uses. A field
        // missing from the object gives an undefined value, which also differs from any value it
        // held before, so cleared fields need no case of their own.
        const auto shownValue = [&] { return model.issue()->fields->toJson().toObject().value(field); };
        const QJsonValue before = shownValue();
        // One press whose first answer is `status`, Jira acting on it first or not, and whose
        // re-send finds the gateway down; then the read-back after the board's next refresh.
        const auto press = [&](int status, bool acted) {
            // The two faults are met in the order they are set: the first answers the save itself,
            // the second the re-send. With one fault alone the re-send could get through and the
            // outcome would be known at once.
            m_jira->server.injectFault("PUT", edit, {.status = status, .actFirst = acted});
            m_jira->server.injectFault("PUT", edit, {.status = 503});
            test::run(model.saveField(field, AnyCodableValue::fromJsonValue(sent.value(field))));
            // Read before the read-back, which replaces or removes this message. At this point it
            // must name the first status, 502 or 504, and not the re-send's 503.
            const QString said = model.saveError().value_or(QString());
            QVERIFY2(said.contains(QStringLiteral("Server error (%1)").arg(status))
                         && said.contains("not known"),
                     qPrintable(said));
            test::run(m_jira->unsettledChanges.readBack());
        };

        // Jira never acted, so the read-back finds the old value and the doubt turns into a
        // definite failure.
        press(502, false);
        const QString said = model.saveError().value_or(QString());
        QVERIFY2(said.startsWith("Failed to save: Server error (502)")
                     && said.endsWith("Jira did not make the change; try again."),
                 qPrintable(said));
        QCOMPARE(shownValue(), before);

        // The same value again, but now Jira applies it before the 504 goes out: the answer is an
        // error although the change was made, and the read-back has to clear the message and bring
        // the new value into the issue.
        press(504, true);
        QCOMPARE(model.saveError(), std::nullopt);
        QVERIFY(shownValue() != before);
    }

    // A description edited and saved keeps every node it came with exactly as the service sent it,
    // the ones the model reads typed and the ones it holds raw alike.
    void aSavedDescriptionKeepsItsNodesAsTheyCame_data()
    {
        // The rows are issues of the sample site, chosen for what their descriptions hold; the
        // test itself is the same for each.
        QTest::addColumn<QString>("key");
        QTest::newRow("malformed link mark") << "ORB-39";
        QTest::newRow("external media and inline cards") << "ORB-29";
        QTest::newRow("every kind") << "ORB-4";
    }

    void aSavedDescriptionKeepsItsNodesAsTheyCame()
    {
        QFETCH(QString, key);
        IssueDetailViewModel &model = m_jira->model;
        m_jira->show(key);
        // Taken from the site's raw JSON rather than from the model, so that anything lost in
        // decoding is missing on one side of the comparison only.
        const QJsonArray sentBlocks =
            QJsonValue(m_jira->site.issue(key))[u"fields"][u"description"][u"content"].toArray();
        QVERIFY(!model.isDescriptionUnreadable());
        model.startEditing(IssueDetailViewModel::Description);
        QCOMPARE(model.editingField(), std::optional(IssueDetailViewModel::Description));
        // Edits a copy of the draft the editor opened with, appending to it, so the original nodes
        // make the full trip through decoding and encoding.
        ADFDocument edited = *model.draftDescription();
        edited.content.append(paragraphDocument("Added").content);
        model.setDraftDescription(edited);
        test::run(model.saveDescription());

        QCOMPARE(model.saveError(), std::nullopt);
        const QList<QJsonObject> updates = m_jira->sentFieldUpdates(key);
        QCOMPARE(updates.size(), 1);
        // The expected content is the site's own blocks with the added paragraph after them: for a
        // description of three blocks, those three unchanged and then a fourth.
        QJsonArray expected = sentBlocks;
        expected.append(paragraphDocument("Added").content.at(0).toJson());
        QCOMPARE(updates.at(0)["description"]["content"].toArray(), expected);
    }

    // A description that cannot be read is said to be so, and is never replaced unseen: the
    // editor does not open over it and no save reaches the service.
    void anUnreadableDescriptionIsNotEditedNorSavedOver()
    {
        IssueDetailViewModel &model = m_jira->model;
        // Starts from a sample issue so that all other fields are well formed, and gives it a key
        // and an id of its own so that it stands beside ORB-39 instead of taking its place.
        QJsonObject issue = m_jira->site.issue("ORB-39");
        issue["key"] = "ORB-99";
        issue["id"] = "19999";
        // QJsonObject hands out nested objects by value, so "fields" is changed as a copy and has
        // to be put back into the issue.
        QJsonObject fields = issue["fields"].toObject();
        // Has no version, unlike the documents paragraphDocument builds. It is valid JSON all the
        // same, so the rest of the issue still loads.
        const QJsonObject unreadable = json(R"({"type": "doc", "content": [{"type": "paragraph"}]})");
        fields["description"] = unreadable;
        issue["fields"] = fields;
        m_jira->site.addIssue(issue);
        m_jira->show("ORB-99");

        QVERIFY(model.issue().has_value());
        // An empty typed description alone would look like an issue that has none;
        // isDescriptionUnreadable is what tells the two apart.
        QVERIFY(!model.issue()->fields->description);
        QVERIFY(model.isDescriptionUnreadable());
        // The raw value survives in the issue's JSON even though the typed field is empty.
        QCOMPARE(model.issue()->toJson()["fields"]["description"], QJsonValue(unreadable));

        model.startEditing(IssueDetailViewModel::Description);
        QCOMPARE(model.editingField(), std::nullopt);
        QVERIFY(model.saveError().has_value());
        QVERIFY(!model.draftDescription());

        // Even when an editor is set open from outside, the save is refused.
        model.setEditingField(IssueDetailViewModel::Description);
        // Gives the save a valid draft to send, so a refusal can only come from the state of the
        // description and not from an empty draft.
        model.setDraftDescription(paragraphDocument("Typed over it"));
        test::run(model.saveDescription());
        QVERIFY(model.saveError().has_value());
        QVERIFY(m_jira->sentFieldUpdates("ORB-99").isEmpty());
        // Checks the site as well as the request list: the stored description is still the
        // unreadable one.
        QCOMPARE(QJsonValue(m_jira->site.issue("ORB-99"))[u"fields"][u"description"], QJsonValue(unreadable));
    }

    // A site without a field for story points refuses any key the panel could guess: the row
    // is not editable, says why, and nothing is sent.
    void storyPointsAreNotEditedWithoutAField()
    {
        IssueDetailViewModel &model = m_jira->model;
        QVERIFY(model.storyPointsUnavailableReason().isEmpty());
        // Both spies are made before the field is taken away. The reason and the value each have a
        // signal of their own, and each must fire exactly once for the one change.
        QSignalSpy reasons(&model, &IssueDetailViewModel::storyPointsFieldChanged);
        QSignalSpy points(&model, &IssueDetailViewModel::storyPointsChanged);
        model.setEstimationFieldId(std::nullopt);
        QCOMPARE(reasons.count(), 1);
        QCOMPARE(points.count(), 1);
        QVERIFY(!model.storyPointsUnavailableReason().isEmpty());

        model.startEditing(IssueDetailViewModel::StoryPoints);
        QCOMPARE(model.editingField(), std::nullopt);
        // The draft can be set without an open editor, so the save has to check for the field
        // itself and not rely on startEditing having refused.
        model.setDraftStoryPoints("3");
        test::run(model.saveStoryPoints());
        QVERIFY(m_jira->sentFieldUpdates("ORB-8").isEmpty());
        // The save reports the same text the row shows as its reason.
        QCOMPARE(model.saveError(), std::optional(model.storyPointsUnavailableReason()));
    }

    // Choosing the type the issue already has is no change: the editor closes as after a save, but
    // there is no request and no usage event.
    void choosingTheCurrentTypeOnlyClosesTheEditor()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.startEditing(IssueDetailViewModel::IssueType);
        test::run(model.changeIssueType(*model.issue()->fields->issuetype));
        QCOMPARE(model.editingField(), std::nullopt);
        QVERIFY(m_jira->sentFieldUpdates("ORB-8").isEmpty());
        QVERIFY(!m_jira->usage.names().contains("field_edited"));
    }

    void aSaveWithoutAnIssueSendsNothing()
    {
        // A fixture of its own, on which show is never called, because init has already put ORB-8
        // into the shared one.
        DetailFixture empty;
        test::run(empty.model.saveField("summary", "x"));
        test::run(empty.model.saveLabels());
        QVERIFY(!empty.model.isSaving());
        // The pattern covers the updates of every issue, since there is no key to look for.
        QCOMPARE(empty.requestCount("PUT", empty.platform("issue/.*")), 0);
    }

    // A save acts on the issue it began on; once another is shown, its outcome stays with it.
    void aSaveFinishingAfterAnotherIssueOpenedStaysWithItsIssue()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.startEditing(IssueDetailViewModel::Summary);
        model.setDraftSummary("Renamed late");
        // Long enough for the save to be still under way when ORB-4 has loaded; without the delay
        // the two might not overlap.
        m_jira->delay("PUT", m_jira->platform("issue/ORB-8"), 400ms);
        // Started but not waited for, so that the load below runs while the request is out.
        model.saveSummary();
        test::run(model.load("ORB-4"));
        // Another editor is opened on the new issue, so that the late save would be caught if it
        // closed whatever editor is open.
        model.startEditing(IssueDetailViewModel::Labels);

        // The board must still learn of ORB-8, though the panel has moved on to ORB-4.
        QVERIFY(waitUntil([&] { return !m_jira->updatedIssues.isEmpty(); }));
        QCOMPARE(m_jira->updatedIssues.first().key, QStringLiteral("ORB-8"));
        QCOMPARE(m_jira->updatedIssues.first().fields->summary, QStringLiteral("Renamed late"));
        QCOMPARE(model.issue()->key, QStringLiteral("ORB-4"));
        QCOMPARE(model.editingField(), std::optional(IssueDetailViewModel::Labels));
        // Waited for separately, as the board's copy may arrive before the saving flag is lowered.
        QVERIFY(waitUntil([&] { return !model.isSaving(); }));
    }

    // What is typed into the description while its save is on the way stays in the open editor;
    // the save sent what was there when it began.
    void textTypedWhileTheDescriptionSavesStays()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.startEditing(IssueDetailViewModel::Description);
        model.setDraftDescription(paragraphDocument("First"));
        m_jira->delay("PUT", m_jira->platform("issue/ORB-8"), 300ms);
        model.saveDescription();
        // True as soon as the call returns, which shows that the save has begun and the next draft
        // comes after it.
        QVERIFY(model.isSaving());
        model.setDraftDescription(paragraphDocument("First and more"));
        QVERIFY(waitUntil([&] { return !model.isSaving(); }));

        QCOMPARE(m_jira->sentFieldUpdates("ORB-8").size(), 1);
        // The issue holds "First", what the request carried, while the draft below is already
        // ahead of it. That difference is why the editor stays open.
        QCOMPARE(model.issue()->fields->description, std::optional(paragraphDocument("First")));
        QCOMPARE(model.editingField(), std::optional(IssueDetailViewModel::Description));
        QCOMPARE(model.draftDescription(), std::optional(paragraphDocument("First and more")));

        // A second save with nothing typed meanwhile sends the rest and closes the editor as
        // usual.
        test::run(model.saveDescription());
        QCOMPARE(model.editingField(), std::nullopt);
        QCOMPARE(model.issue()->fields->description, std::optional(paragraphDocument("First and more")));
    }

    // An unsaved description and an unsent comment wait for their issue while another is shown,
    // and nothing is sent for them meanwhile.
    void draftsWaitForTheirIssue()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.startEditing(IssueDetailViewModel::Description);
        model.setDraftDescription(paragraphDocument("Unsaved"));
        // The comment draft lives in the composer, not in an editor, so it has to be kept and
        // brought back separately from the description.
        model.composer()->setCommentContent(paragraphDocument("Half a comment"));

        test::run(model.load("ORB-7"));
        QCOMPARE(model.editingField(), std::nullopt);
        QCOMPARE(model.composer()->commentContent(), std::nullopt);
        model.startEditing(IssueDetailViewModel::Description);
        // The draft on ORB-7 starts from its own description; "Unsaved" must not leak into it.
        QCOMPARE(model.draftDescription(), model.issue()->fields->description);
        // A second waiting comment, so that each issue is shown to keep its own when the panel
        // goes back and forth.
        model.composer()->setCommentContent(paragraphDocument("Another"));

        test::run(model.load("ORB-8"));
        QCOMPARE(model.editingField(), std::optional(IssueDetailViewModel::Description));
        QCOMPARE(model.draftDescription(), std::optional(paragraphDocument("Unsaved")));
        QCOMPARE(model.composer()->commentContent(), std::optional(paragraphDocument("Half a comment")));
        // Counted over all issues, so a draft sent under the wrong key would be noticed too.
        QCOMPARE(m_jira->requestCount("PUT", m_jira->platform("issue/.*")), 0);
        QCOMPARE(m_jira->requestCount("POST", m_jira->platform("issue/.*/comment")), 0);

        // ORB-7's editor was opened but nothing changed in it: it does not open again.
        test::run(model.load("ORB-7"));
        QCOMPARE(model.editingField(), std::nullopt);
        QCOMPARE(model.composer()->commentContent(), std::optional(paragraphDocument("Another")));
    }

    void aFailureOfAnEarlierIssueIsNotShownOnTheNext()
    {
        IssueDetailViewModel &model = m_jira->model;
        model.startEditing(IssueDetailViewModel::Summary);
        model.setDraftSummary("Renamed");
        // The failure is delayed so that it arrives when ORB-4 is already on show.
        FakeJiraServer::Fault fault;
        fault.status = 500;
        fault.delay = 400ms;
        m_jira->server.injectFault("PUT", m_jira->platform("issue/ORB-8"), fault);
        model.saveSummary();
        test::run(model.load("ORB-4"));
        // Waits until the save has ended. Checked sooner, saveError would be empty simply because
        // the failure had not arrived yet.
        QVERIFY(waitUntil([&] { return !model.isSaving(); }));
        QCOMPARE(model.saveError(), std::nullopt);
    }
};

// Needs no windows, as the tests drive the view model directly, so a main with a QCoreApplication
// is enough. The moc output is included after it because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(IssueDetailSavesTest)
#include "tst_issuedetailsaves.moc"
