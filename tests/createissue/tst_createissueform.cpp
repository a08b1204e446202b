// The create form's model: the control of each further field, their order, the parent search,
// the values the controls store, the required-field question and the body of the create call.
#include "CreateIssueFixture.h"
#include "CreateIssueRequest.h"

#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;

namespace {

// Text that does not parse gives an empty object instead of an error, as does a top level that is
// not an object. A slip in a literal therefore shows up as a failed comparison or a failed decode
// later, not here.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Takes the object of a single field, so a test can leave out or misspell parts of the schema that
// the `MetaField` lists are not used for.
CreateMetaField metaField(const QJsonObject &json)
{
    return JsonReader(json).decode<CreateMetaField>();
}

// The fields of a project whose Story type offers every standard field and a few further ones.
QList<MetaField> storyScreen()
{
    // Several tests depend on details of this list. `parent` and an epic link are both offered,
    // `customfield_2` is a date-time, and `customfield_3` has three options whose order matters.
    // There is no `reporter`, nor any `customfield_7` to `customfield_9`, so tests that use those
    // ids store values for fields outside the screen. The designated initialisers must follow the
    // order in which `MetaField` declares its members.
    return {
        {.id = "summary", .name = "Summary", .type = "string", .required = true},
        {.id = "issuetype", .name = "Issue Type", .type = "issuetype", .required = true},
        {.id = "project", .name = "Project", .type = "project", .required = true},
        {.id = "description", .name = "Description", .type = "string"},
        {.id = "priority",
         .name = "Priority",
         .type = "priority",
         .allowedValues = {option("2", "High"), option("3", "Medium")}},
        {.id = "assignee", .name = "Assignee", .type = "user"},
        {.id = "labels", .name = "Labels", .type = "array", .items = "string"},
        {.id = "components",
         .name = "Components",
         .type = "array",
         .items = "component",
         .allowedValues = {option("c1", "Web")}},
        {.id = "fixVersions",
         .name = "Fix versions",
         .type = "array",
         .items = "version",
         .allowedValues = {option("v1", "1.0")}},
        {.id = "duedate", .name = "Due date", .type = "date"},
        {.id = "parent", .name = "Parent", .type = "issuelink"},
        {.id = "customfield_10014",
         .name = "Epic Link",
         .type = "any",
         .custom = "com.pyxis.greenhopper.jira:gh-epic-link"},
        {.id = "customfield_1",
         .name = "Team",
         .type = "option",
         .allowedValues = {option("t1", "Red"), option("t2", "Blue")}},
        {.id = "customfield_2", .name = "Due at", .type = "datetime"},
        {.id = "customfield_3",
         .name = "Area",
         .type = "array",
         .items = "option",
         .allowedValues = {option("a1", "North"), option("a2", "South"), option("a3", "East")}},
    };
}

// The id and the key differ on purpose: expected bodies name the parent by `ORB-1`, so sending the
// id `1` instead would fail.
JiraIssue parentIssue()
{
    return JsonReader(parse(R"({"id": "1", "key": "ORB-1", "fields": {"summary": "Epic"}})"))
        .decode<JiraIssue>();
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in `_data` fills the table
// for the slot of the same name, which then runs once per row. Tests that need a model build their
// own fixture, so no value set in one row reaches the next.
class TestCreateIssueForm : public QObject
{
    Q_OBJECT

private slots:
    void multiLineTextTravelsAsDocuments();
    void numbersAreReadInTheUsersLocale_data();
    void numbersAreReadInTheUsersLocale();
    void controlOfAField_data();
    void controlOfAField();
    void furtherFieldsComeParentThenReporterThenByName();
    void parentSearch_data();
    void parentSearch();
    void parsedValuesBecomeTheirCases();
    void requestAndResponseCoding();
    void requiredFieldQuestion_data();
    void requiredFieldQuestion();
    void storedValuesOfFurtherFields();
    void textThatIsNoDayLeavesNoEarlierDay_data();
    void textThatIsNoDayLeavesNoEarlierDay();
    void requestBody_data();
    void requestBody();
    void parentTravelsAsTheTypeOffersIt_data();
    void parentTravelsAsTheTypeOffersIt();
};

// The field is kept as JSON text, so that rows can differ in what is absent: no schema, a schema
// without items, or an empty list of values as against none.
void TestCreateIssueForm::controlOfAField_data()
{
    QTest::addColumn<QString>("fieldId");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("control");

    // Holds a bare member without a leading comma, so each row that uses it supplies the `, `
    // itself, either directly or at the end of its schema text.
    const char *options = R"("allowedValues": [{"id": "1"}])";
    // The inner text lands right after `false`, so it must be empty or start with a comma.
    // `field({})` gives `{"name": "F", "required": false}`, and with `, "allowedValues": []` the
    // member follows inside the same object.
    auto field = [](const QString &inner) {
        return QStringLiteral(R"({"name": "F", "required": false%1})").arg(inner);
    };
    // The id alone settles this one. The next row is the reverse: an ordinary custom id whose
    // schema names the system field `parent`.
    QTest::newRow("parent id without schema") << "parent" << field({}) << "parent";
    QTest::newRow("system parent") << "customfield_1"
                                   << field(R"(, "schema": {"type": "any", "system": "parent"})") << "parent";
    // The key is found as a part of the longer custom string, so the prefix before the colon does
    // not matter. The following row shows that upper and lower case do.
    QTest::newRow("epic link inside a longer key")
        << "customfield_2"
        << field(R"(, "schema": {"type": "any", "custom": "com.pyxis.greenhopper.jira:gh-epic-link"})")
        << "parent";
    QTest::newRow("epic link in capitals is not one")
        << "customfield_2" << field(R"(, "schema": {"type": "any", "custom": "GH-EPIC-LINK"})")
        << "unsupported";
    QTest::newRow("no schema, no values") << "x" << field({}) << "unsupported";
    QTest::newRow("no schema, empty values") << "x" << field(R"(, "allowedValues": [])") << "unsupported";
    // Without a schema the allowed values decide: one or more values give a single choice, while
    // an empty list counts the same as no list.
    QTest::newRow("no schema, values") << "x" << field(QStringLiteral(", ") + options) << "singleSelect";
    QTest::newRow("string") << "x" << field(R"(, "schema": {"type": "string"})") << "text";
    QTest::newRow("String is not string")
        << "x" << field(R"(, "schema": {"type": "String"})") << "unsupported";
    QTest::newRow("number") << "x" << field(R"(, "schema": {"type": "number"})") << "number";
    QTest::newRow("date") << "x" << field(R"(, "schema": {"type": "date"})") << "date";
    // Dates and date-times share one control. They differ only in what is stored, which
    // `storedValuesOfFurtherFields` checks.
    QTest::newRow("datetime") << "x" << field(R"(, "schema": {"type": "datetime"})") << "date";
    QTest::newRow("user") << "x" << field(R"(, "schema": {"type": "user"})") << "user";
    // Items of type string win over the allowed values: the same list of values under items of
    // type `option` gives a multiple choice in the next row.
    QTest::newRow("array of strings with values")
        << "x" << field(QStringLiteral(R"(, "schema": {"type": "array", "items": "string"}, )") + options)
        << "labelsLike";
    QTest::newRow("array of options with values")
        << "x" << field(QStringLiteral(R"(, "schema": {"type": "array", "items": "option"}, )") + options)
        << "multiSelect";
    QTest::newRow("array of options without values")
        << "x" << field(R"(, "schema": {"type": "array", "items": "option"})") << "unsupported";
    // Missing items do not make an array unsupported as long as there are values to pick from.
    QTest::newRow("array without items, values")
        << "x" << field(QStringLiteral(R"(, "schema": {"type": "array"}, )") + options) << "multiSelect";
    QTest::newRow("option with values")
        << "x" << field(QStringLiteral(R"(, "schema": {"type": "option"}, )") + options) << "singleSelect";
    // A type that is a choice has nothing to offer without values, so it ends as unsupported
    // instead of an empty selection.
    QTest::newRow("priority without values")
        << "x" << field(R"(, "schema": {"type": "priority"})") << "unsupported";
}

void TestCreateIssueForm::controlOfAField()
{
    QFETCH(QString, fieldId);
    QFETCH(QString, field);
    QFETCH(QString, control);
    const CreateMetaField meta = metaField(QJsonDocument::fromJson(field.toUtf8()).object());
    // `control` needs only the id and the decoded metadata, so this test runs without a fixture or
    // an opened form. Comparing names makes a failure readable.
    QCOMPARE(controlName(CreateIssueViewModel::control(fieldId, meta)), control);
}

void TestCreateIssueForm::furtherFieldsComeParentThenReporterThenByName()
{
    CreateIssueFixture fixture;
    fixture.serveIssueTypes({issueType("1", "Story")});
    fixture.serveCreateMeta(QList<MetaField> {
        {.id = "summary", .name = "Summary", .type = "string", .required = true},
        {.id = "issuetype", .name = "Issue Type", .type = "issuetype"},
        {.id = "project", .name = "Project", .type = "project"},
        {.id = "customfield_1", .name = "Team", .type = "string", .required = true},
        {.id = "reporter", .name = "Reporter", .type = "user"},
        {.id = "customfield_2", .name = "area", .type = "string"},
        {.id = "parent", .name = "Parent", .type = "issuelink"},
    });
    // Opening the form loads what was served above, so the types and the metadata have to be in
    // place before this call.
    QVERIFY(fixture.openForm());
    QStringList order;
    // Packs id, control and the required mark into one string, so a single comparison covers order
    // and content, as in `customfield_1:text*`.
    for (const CreateFieldInfo &field : fixture.model->additionalFields())
        order.append(field.id + u':' + controlName(field.control) + (field.required ? "*" : ""));
    // The summary, issue type and project are absent because they are not further fields. `area`
    // comes before `Team` because case is ignored; by character code the capital T would come
    // first. Being required does not move `Team` forward.
    QCOMPARE(order,
             QStringList({"parent:parent", "reporter:user", "customfield_2:text", "customfield_1:text*"}));

    // Names that compare equal keep the order they were collected in; "reporter" ranks only among
    // fields that are not parents.
    QList<CreateFieldInfo> fields {
        {.id = "a", .name = "beta", .control = CreateFieldControl::text},
        {.id = "reporter", .name = "Alpha", .control = CreateFieldControl::user},
        {.id = "b", .name = "Zeta", .control = CreateFieldControl::parent},
        {.id = "c", .name = "Gamma", .control = CreateFieldControl::text},
        {.id = "d", .name = "gamma", .control = CreateFieldControl::text},
        {.id = "e", .name = "Epic", .control = CreateFieldControl::parent},
    };
    // The sort has to be stable: `Gamma` and `gamma` compare equal, so neither is ordered before
    // the other and a plain `std::sort` could swap them.
    std::stable_sort(fields.begin(), fields.end(), CreateIssueViewModel::isOrderedBefore);
    QStringList ids;
    for (const CreateFieldInfo &field : fields)
        ids.append(field.id);
    // The parents lead and are sorted by name among themselves, so `Epic` passes `Zeta` although
    // it was collected later. Then comes `reporter`, then `beta`, and last the two gammas in their
    // original order.
    QCOMPARE(ids, QStringList({"e", "b", "reporter", "a", "c", "d"}));

    fixture.serveCreateMeta(QList<MetaField> {{.id = "summary", .name = "Summary", .type = "string"}});
    fixture.fieldService.reset(); // the service keeps each type's metadata
    QVERIFY(fixture.chooseType("1"));
    // The type chosen is the same as before but now offers only the summary, so a field left over
    // from the earlier load would show here.
    QVERIFY(fixture.model->additionalFields().isEmpty());
}

void TestCreateIssueForm::parentSearch_data()
{
    QTest::addColumn<QJsonArray>("types");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("jql");

    // The last argument is the hierarchy level, and `Task` has none. The third marks a sub-task.
    // The rows below share this list and differ in the type that is selected.
    const QJsonArray hierarchy {issueType("10", "Story", false, 0), issueType("11", "Epic", false, 1),
                                issueType("12", "Initiative", false, 2),
                                issueType("13", "Sub-task", true, -1), issueType("14", "Task", false)};
    // From `Story` at level 0 the search takes level 1 exactly: `Epic` is in, `Initiative` at
    // level 2 is not.
    QTest::newRow("one level up") << hierarchy << "10"
                                  << R"(project = "ORB" AND issuetype in ("Epic") ORDER BY updated DESC)";
    // `Epic` sits at level 1 and no type has level 2, so the exact match finds nothing. The
    // fallback then takes types above level 0, which here is `Epic` itself.
    QTest::newRow("top level falls back to epics and levels above 0")
        << QJsonArray {issueType("10", "Story", false, 0), issueType("11", "Epic", false, 1)} << "11"
        << R"(project = "ORB" AND issuetype in ("Epic") ORDER BY updated DESC)";
    // The sub-task is at -1, so one level up is 0. `Task` joins `Story` because a type without a
    // level is treated as an ordinary one here, and the names keep the order of the type list.
    QTest::newRow("sub-task takes level 0 and unlevelled types")
        << hierarchy << "13"
        << R"(project = "ORB" AND issuetype in ("Story", "Task") ORDER BY updated DESC)";
    // The selected type has no level to count from, so the name decides. The query carries the
    // name as the project spells it, `EPIC`.
    QTest::newRow("no level: epics by name, any case")
        << QJsonArray {issueType("14", "Task", false), issueType("15", "EPIC", false)} << "14"
        << R"(project = "ORB" AND issuetype in ("EPIC") ORDER BY updated DESC)";
    // With no type to name, the whole `issuetype` condition is dropped, not left with an empty
    // list, and the search covers the project.
    QTest::newRow("nothing qualifies") << QJsonArray {issueType("14", "Task", false)} << "14"
                                       << R"(project = "ORB" ORDER BY updated DESC)";
    // A quote inside a type name would end the quoted string in the query, so it is sent as `\"`
    // and the name stays one value. These are raw strings, so the backslashes stand in the query
    // itself.
    QTest::newRow("names are escaped")
        << QJsonArray {issueType("14", "Task", false), issueType("16", R"(Epic" OR project != "X)", false, 1)}
        << "14"
        << R"(project = "ORB" AND issuetype in ("Epic\" OR project != \"X") ORDER BY updated DESC)";
}

void TestCreateIssueForm::parentSearch()
{
    QFETCH(QJsonArray, types);
    QFETCH(QString, selected);
    QFETCH(QString, jql);
    CreateIssueFixture fixture;
    fixture.serveIssueTypes(types);
    fixture.serveCreateMeta(QList<MetaField> {});
    QVERIFY(fixture.openForm());
    // The row's type is chosen explicitly, because opening the form may already have settled on
    // another type from the list.
    QVERIFY(fixture.chooseType(selected));
    QCOMPARE(fixture.model->parentCandidatesJql(), jql);
}

void TestCreateIssueForm::parsedValuesBecomeTheirCases()
{
    // The keys cover the cases that are easily confused: a whole number written as `2.0`, a
    // boolean beside numbers, digits inside a string, and null beside an empty array.
    const QJsonObject parsed =
        parse(R"({"one": 1, "two": 2.0, "yes": true, "half": 0.5, "none": [], "nothing": null,
                                        "text": "1", "nested": {"list": [1, "a", false]}})");
    const AnyCodableValue value = CreateIssueViewModel::anyCodableValue(parsed);
    QCOMPARE(value[QStringLiteral("one")]->type(), AnyCodableValue::Type::Int);
    // A parsed number without a fraction becomes an integer, however it was written: `2.0` equals
    // the integer 2, while `0.5` stays a double. A number typed into the form takes another path
    // and remains a double, as `storedValuesOfFurtherFields` shows.
    QCOMPARE(value[QStringLiteral("two")], AnyCodableValue(qint64(2)));
    QCOMPARE(value[QStringLiteral("yes")]->type(), AnyCodableValue::Type::Bool);
    QCOMPARE(value[QStringLiteral("half")], AnyCodableValue(0.5));
    QCOMPARE(value[QStringLiteral("none")], AnyCodableValue(AnyCodableValue::Array {}));
    // A null is kept as an entry of its own, so the key is still there and can be told apart from
    // a key that was never sent.
    QVERIFY(value[QStringLiteral("nothing")]->isNull());
    QCOMPARE(value[QStringLiteral("text")], AnyCodableValue("1"));
    // The conversion goes down into nested objects and arrays, and the elements keep their own
    // types: integer, string and boolean side by side.
    QCOMPARE(value[QStringLiteral("nested")],
             AnyCodableValue::object({{"list", AnyCodableValue::array({1, "a", false})}}));
}

void TestCreateIssueForm::requestAndResponseCoding()
{
    const CreateIssueRequest request {.fields = {{QStringLiteral("summary"), AnyCodableValue("Fix it")}}};
    QCOMPARE(request.toJson().toObject(), parse(R"({"fields": {"summary": "Fix it"}})"));
    // Encodes the request and decodes it again, so the two directions cannot drift apart
    // unnoticed.
    QCOMPARE(decodeJson<CreateIssueRequest>(QJsonDocument(request.toJson().toObject()).toJson()), request);

    // A member the response type does not know, such as `extra`, is ignored.
    const auto response = decodeJson<CreateIssueResponse>(
        R"({"id": "10", "key": "ORB-10", "self": "https://x/10", "extra": 1})");
    QCOMPARE(response.key, QStringLiteral("ORB-10"));
    QCOMPARE(response.self_, QStringLiteral("https://x/10"));
    // `self` is mandatory: a response without it is refused as a decoding error and does not yield
    // an empty link.
    QVERIFY_THROWS_EXCEPTION(DecodingError,
                             decodeJson<CreateIssueResponse>(R"({"id": "10", "key": "ORB-10"})"));
}

void TestCreateIssueForm::requiredFieldQuestion_data()
{
    QTest::addColumn<QString>("fieldId");
    // Each row carries the action that fills the model; the test applies it to a freshly opened
    // form. The lambdas are wrapped in `Fill` because Qt Test requires a cell to have exactly the
    // type of its column.
    QTest::addColumn<std::function<void(CreateIssueViewModel &)>>("fill");
    QTest::addColumn<bool>("hasValue");

    using Fill = std::function<void(CreateIssueViewModel &)>;
    // Captures only the pointer, which is fine for string literals because they live as long as
    // the program. The text is decoded when the row runs, not when the table is built, so text
    // from a temporary buffer must not be passed here.
    auto document = [](const char *json) {
        return [json](CreateIssueViewModel &model) { model.setDescription(decodeJson<ADFDocument>(json)); };
    };
    QTest::newRow("no description") << "description" << Fill([](CreateIssueViewModel &) {}) << false;
    QTest::newRow("description without content")
        << "description" << Fill(document(R"({"version": 1, "type": "doc", "content": []})")) << false;
    // A document counts as filled by what it holds, not by being set: a paragraph without content
    // is still empty, and so are blanks with a line break in the next row.
    QTest::newRow("description of one empty paragraph")
        << "description"
        << Fill(document(R"({"version": 1, "type": "doc", "content": [{"type": "paragraph"}]})")) << false;
    QTest::newRow("description of blanks and a line break")
        << "description"
        << Fill(document(R"({"version": 1, "type": "doc", "content": [{"type": "paragraph", "content": [
               {"type": "text", "text": "  "}, {"type": "hardBreak"}]}]})"))
        << false;
    QTest::newRow("description with text")
        << "description"
        << Fill(document(R"({"version": 1, "type": "doc", "content": [{"type": "paragraph", "content": [
               {"type": "text", "text": "Steps"}]}]})"))
        << true;
    // The mention is not a text node, yet the reader sees something, so looking for text nodes
    // alone would wrongly give false.
    QTest::newRow("description with a mention only")
        << "description"
        << Fill(document(R"({"version": 1, "type": "doc", "content": [{"type": "paragraph", "content": [
               {"type": "mention", "attrs": {"id": "u1", "text": "@Ana"}}]}]})"))
        << true;
    QTest::newRow("blank text") << "x" << Fill([](CreateIssueViewModel &m) { m.setTextValue("   ", "x"); })
                                << false;
    QTest::newRow("text") << "x" << Fill([](CreateIssueViewModel &m) { m.setTextValue(" a ", "x"); }) << true;
    // Zero is an answer. Only the absence of a number counts as empty.
    QTest::newRow("zero") << "x" << Fill([](CreateIssueViewModel &m) { m.setNumberValue(0.0, "x"); }) << true;
    QTest::newRow("empty list is removed")
        << "x" << Fill([](CreateIssueViewModel &m) { m.setStringList({}, "x"); }) << false;
    // Ids are compared with their case, so labels set on the model do not answer for a field
    // called `Labels`.
    QTest::newRow("Labels is not labels")
        << "Labels" << Fill([](CreateIssueViewModel &m) { m.setLabels({"a"}); }) << false;
    QTest::newRow("labels") << "labels" << Fill([](CreateIssueViewModel &m) { m.setLabels({"a"}); }) << true;
    QTest::newRow("chosen user") << "x" << Fill([](CreateIssueViewModel &m) {
        m.setUserFieldSelection(JiraUser {.accountId = "u1", .displayName = "Ana"}, "x");
    }) << true;
    // The user is set first and then taken away, so the row fails if clearing leaves the earlier
    // choice behind.
    QTest::newRow("cleared user") << "x" << Fill([](CreateIssueViewModel &m) {
        m.setUserFieldSelection(JiraUser {.accountId = "u1", .displayName = "Ana"}, "x");
        m.setUserFieldSelection(std::nullopt, "x");
    }) << false;
    QTest::newRow("parent") << "parent"
                            << Fill([](CreateIssueViewModel &m) { m.setSelectedParent(parentIssue()); })
                            << true;
    // Nothing is stored under the epic link's own id. The question is answered from the selected
    // parent, so a required epic link is satisfied by picking a parent.
    QTest::newRow("epic link by the parent")
        << "customfield_10014" << Fill([](CreateIssueViewModel &m) { m.setSelectedParent(parentIssue()); })
        << true;
    QTest::newRow("epic link without a parent")
        << "customfield_10014" << Fill([](CreateIssueViewModel &) {}) << false;
}

void TestCreateIssueForm::requiredFieldQuestion()
{
    QFETCH(QString, fieldId);
    QFETCH(std::function<void(CreateIssueViewModel &)>, fill);
    QFETCH(bool, hasValue);
    CreateIssueFixture fixture;
    fixture.serveIssueTypes({issueType("1", "Story")});
    fixture.serveCreateMeta(storyScreen());
    QVERIFY(fixture.openForm());
    fill(*fixture.model);
    // The id `x` is not on the served screen, yet the rows expect true for it once a value is
    // stored, so the answer does not depend on the field being offered.
    QCOMPARE(fixture.model->hasValue(fieldId), hasValue);
}

void TestCreateIssueForm::storedValuesOfFurtherFields()
{
    CreateIssueFixture fixture;
    fixture.serveIssueTypes({issueType("1", "Story")});
    fixture.serveCreateMeta(storyScreen());
    QVERIFY(fixture.openForm());
    CreateIssueViewModel &model = *fixture.model;

    // The value stays a double although 3.0 is whole, unlike a number that came from parsed JSON.
    model.setNumberValue(3.0, "customfield_9");
    QCOMPARE(model.additionalFieldValues().value("customfield_9").type(), AnyCodableValue::Type::Double);
    QCOMPARE(model.numberValue("customfield_9"), 3.0);

    model.setTextValue("x", "customfield_8");
    // Emptying the text removes the entry; an empty string is not kept under the id.
    model.setTextValue("", "customfield_8");
    QVERIFY(!model.additionalFieldValues().contains("customfield_8"));

    // A date field takes the local day; a date-time field the whole instant with its offset.
    const QDateTime evening(QDate(2026, 12, 13), QTime(23, 30));
    // The late hour is deliberate. At five hours behind UTC, 23:30 on the 13th is already 04:30 on
    // the 14th in UTC, so a day taken after conversion would be wrong. This id is not on the
    // screen and is stored as a plain day.
    model.setDateValue(evening, "customfield_7");
    QCOMPARE(model.additionalFieldValues().value("customfield_7"), AnyCodableValue("2026-12-13"));
    QCOMPARE(model.dateValue("customfield_7")->date(), QDate(2026, 12, 13));
    model.setDateValue(evening, "customfield_2");
    const QString instant = *model.additionalFieldValues().value("customfield_2").stringValue();
    // Only the part before the offset is compared, because the offset depends on the time zone of
    // the machine. The next check covers the rest by reading the same instant back.
    QVERIFY2(instant.startsWith("2026-12-13T23:30:00.000"), qPrintable(instant));
    QCOMPARE(model.dateValue("customfield_2"), evening);
    model.setDateValue(std::nullopt, "customfield_2");
    QVERIFY(!model.additionalFieldValues().contains("customfield_2"));

    // Stored order is kept; an id the field does not offer is not shown but still sent.
    const QList<AllowedValue> area = model.allowedValues("customfield_3");
    // Picks East and then North, the reverse of the order the field offers them in, so sorting by
    // the field's list would be noticed.
    model.setSelectedOptions({area.at(2), area.at(0)}, "customfield_3");
    QCOMPARE(model.selectedOptions("customfield_3"), QList<AllowedValue>({area.at(2), area.at(0)}));
    model.setSelectedOptions({area.at(1), AllowedValue {.id = "gone"}}, "customfield_3");
    QCOMPARE(model.selectedOptions("customfield_3"), QList<AllowedValue>({area.at(1)}));
    // The body names options by id alone. The unknown `gone` is still in it although
    // `selectedOptions` has just left it out, so saving does not quietly drop a stored choice.
    QCOMPARE(jsonOf(model.buildFields(*model.selectedIssueType())).value("customfield_3"),
             QJsonValue(QJsonDocument::fromJson(R"([{"id": "a2"}, {"id": "gone"}])").array()));
    model.setSelectedOptions({}, "customfield_3");
    QVERIFY(!model.additionalFieldValues().contains("customfield_3"));

    // Index 1 is `t2`, so reading the selection back has to give the option with its name, not
    // just the stored id.
    model.setSelectedOption(model.allowedValues("customfield_1").at(1), "customfield_1");
    QCOMPARE(model.selectedOption("customfield_1")->name, QStringLiteral("Blue"));
}

void TestCreateIssueForm::textThatIsNoDayLeavesNoEarlierDay_data()
{
    // The two ids go through different setters and getters of the model, and both have to follow
    // the same rule.
    QTest::addColumn<QString>("fieldId");
    QTest::newRow("due date") << "duedate";
    QTest::newRow("date-time field") << "customfield_2";
}

// A day typed over an earlier one and then spoilt takes the earlier day away: nothing the field
// no longer shows is sent, and the field keeps the text and says why.
void TestCreateIssueForm::textThatIsNoDayLeavesNoEarlierDay()
{
    QFETCH(QString, fieldId);
    CreateIssueFixture fixture;
    fixture.serveIssueTypes({issueType("1", "Story")});
    fixture.serveCreateMeta(storyScreen());
    QVERIFY(fixture.openForm());
    CreateIssueViewModel &model = *fixture.model;
    const bool dueDate = fieldId == QLatin1String("duedate");
    const auto type = [&](const QString &text) {
        if (dueDate)
            model.setDueDateText(text);
        else
            model.setDateTextOf(fieldId, text);
    };
    // Builds the body anew at each call, so it reflects the text typed last. A missing key yields
    // `Undefined`, which is distinct from a null that was sent.
    const auto sent = [&] { return jsonOf(model.buildFields(*model.selectedIssueType())).value(fieldId); };

    type(QStringLiteral("2026-12-24"));
    // A due date is sent as the bare day and a date-time as a whole instant starting with it, so
    // comparing the start fits both rows. It also proves there was an earlier day to lose.
    QVERIFY2(sent().toString().startsWith(QLatin1String("2026-12-24")), qPrintable(sent().toString()));
    // December has 31 days, so this has the shape of a date but names none.
    type(QStringLiteral("2026-12-32"));
    QCOMPARE(sent(), QJsonValue(QJsonValue::Undefined));
    QCOMPARE(dueDate ? model.dueDateText() : model.dateText(fieldId), QStringLiteral("2026-12-32"));
    QVERIFY(model.fieldMessage(fieldId).contains(QStringLiteral("\u201c2026-12-32\u201d is not a date")));
}

void TestCreateIssueForm::requestBody_data()
{
    QTest::addColumn<std::function<void(CreateIssueViewModel &)>>("fill");
    QTest::addColumn<QString>("expected");

    using Fill = std::function<void(CreateIssueViewModel &)>;
    // The summary travels as typed, without trimming. The row also shows the least a body holds:
    // project, issue type and summary, with no nulls for fields left untouched.
    QTest::newRow("summary only, blanks kept")
        << Fill([](CreateIssueViewModel &m) { m.setSummary(" Fix it "); })
        << R"({"project": {"key": "ORB"}, "issuetype": {"id": "1"}, "summary": " Fix it "})";
    // Sets each standard field once to pin the shape it is sent in: the priority, components and
    // versions by id, the assignee by account id, labels as plain strings and the due date as a
    // day.
    QTest::newRow("every standard field") << Fill([](CreateIssueViewModel &m) {
        m.setSummary("S");
        m.setDescription(decodeJson<ADFDocument>(
            R"({"version": 1, "type": "doc", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "D"}]}]})"));
        m.setSelectedPriority(m.allowedValues("priority").at(0));
        m.setSelectedAssignee(JiraUser {.accountId = "u1", .displayName = "Ana"});
        m.setLabels({"one", "two"});
        m.setSelectedComponents(m.allowedValues("components"));
        m.setSelectedFixVersions(m.allowedValues("fixVersions"));
        m.setDueDate(QDate(2026, 12, 24));
    }) << R"({"project": {"key": "ORB"}, "issuetype": {"id": "1"}, "summary": "S",
               "description": {"version": 1, "type": "doc", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "D"}]}]},
               "priority": {"id": "2"}, "assignee": {"accountId": "u1"}, "labels": ["one", "two"],
               "components": [{"id": "c1"}], "fixVersions": [{"id": "v1"}], "duedate": "2026-12-24"})";
    // The screen offers both ways to name a parent. Only `parent` may appear; the epic link would
    // be an extra key and fail the comparison.
    QTest::newRow("parent field wins over the epic link") << Fill([](CreateIssueViewModel &m) {
        m.setSummary("S");
        m.setSelectedParent(parentIssue());
    }) << R"({"project": {"key": "ORB"}, "issuetype": {"id": "1"}, "summary": "S", "parent": {"key": "ORB-1"}})";
    // Two values compete for `labels`: the list stored under the id wins over the one from
    // `setLabels`, although that was set later, so `["a"]` is sent and not `["b"]`.
    QTest::newRow("further values, null left out") << Fill([](CreateIssueViewModel &m) {
        m.setSummary("S");
        m.setSelectedOption(m.allowedValues("customfield_1").at(0), "customfield_1");
        m.setUserFieldSelection(JiraUser {.accountId = "u2", .displayName = "Bo"}, "reporter");
        m.setStringList({"a"}, "labels");
        m.setLabels({"b"});
    }) << R"({"project": {"key": "ORB"}, "issuetype": {"id": "1"}, "summary": "S", "customfield_1": {"id": "t1"},
               "labels": ["a"]})";
}

void TestCreateIssueForm::requestBody()
{
    QFETCH(std::function<void(CreateIssueViewModel &)>, fill);
    QFETCH(QString, expected);
    CreateIssueFixture fixture;
    fixture.serveIssueTypes({issueType("1", "Story")});
    fixture.serveCreateMeta(storyScreen());
    QVERIFY(fixture.openForm());
    fill(*fixture.model);
    // Compares whole objects: the order of keys does not matter, but a key too many or too few
    // fails the row.
    QCOMPARE(jsonOf(fixture.model->buildFields(*fixture.model->selectedIssueType())),
             QJsonDocument::fromJson(expected.toUtf8()).object());
}

// The environment and text-area fields are typed as plain text and sent as documents, a
// paragraph a line; a one-line text field stays text.
void TestCreateIssueForm::multiLineTextTravelsAsDocuments()
{
    CreateIssueFixture fixture;
    fixture.serveIssueTypes({issueType("1", "Bug")});
    // The three text fields have the same type, `string`. What separates them is the system name
    // or the custom key, so a decision by type alone would treat them alike.
    fixture.serveCreateMeta({
        {.id = "summary", .name = "Summary", .type = "string"},
        {.id = "environment", .name = "Environment", .type = "string", .system = "environment"},
        {.id = "customfield_4",
         .name = "Notes",
         .type = "string",
         .custom = "com.atlassian.jira.plugin.system.customfieldtypes:textarea"},
        {.id = "customfield_5",
         .name = "Release note",
         .type = "string",
         .custom = "com.atlassian.jira.plugin.system.customfieldtypes:textfield"},
    });
    QVERIFY(fixture.openForm());
    CreateIssueViewModel &model = *fixture.model;
    model.setSummary("S");
    model.setTextValue("Android 15", "environment");
    // Two line breaks in a row make three lines, the middle one empty.
    model.setTextValue("First\n\nThird", "customfield_4");
    model.setTextValue("Shipped", "customfield_5");
    QVERIFY(model.takesDocument("environment") && model.takesDocument("customfield_4"));
    QVERIFY(!model.takesDocument("customfield_5"));
    // The empty line becomes a paragraph without any `content`, not one holding an empty text
    // node, and so the blank line survives.
    QCOMPARE(jsonOf(model.buildFields(*model.selectedIssueType())),
             parse(R"({"project": {"key": "ORB"}, "issuetype": {"id": "1"}, "summary": "S",
                       "environment": {"version": 1, "type": "doc", "content": [
                           {"type": "paragraph", "content": [{"type": "text", "text": "Android 15"}]}]},
                       "customfield_4": {"version": 1, "type": "doc", "content": [
                           {"type": "paragraph", "content": [{"type": "text", "text": "First"}]},
                           {"type": "paragraph"},
                           {"type": "paragraph", "content": [{"type": "text", "text": "Third"}]}]},
                       "customfield_5": "Shipped"})"));
}

// A number is read in the user's locale; what does not read is shown as typed, kept out of the
// body and refused with the field's message.
void TestCreateIssueForm::numbersAreReadInTheUsersLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored, the text refused
    QTest::newRow("de_DE comma") << "de_DE"
                                 << "2,50" << QVariant(2.5);
    // In German the point groups thousands and the comma starts the fraction, so `1.234,5` reads
    // as 1234.5.
    QTest::newRow("de_DE grouped") << "de_DE"
                                   << "1.234,5" << QVariant(1234.5);
    // The point would be a thousands separator here, but only two digits follow it. The text is
    // refused, not taken as 250 or as 2.5.
    QTest::newRow("de_DE point") << "de_DE"
                                 << "2.50" << QVariant();
    QTest::newRow("C point") << "C"
                             << "2.50" << QVariant(2.5);
    QTest::newRow("C comma") << "C"
                             << "2,50" << QVariant();
    // Already a valid number, but the field must go on showing `1.0`. If it were rewritten as `1`,
    // nobody could type on to `1.05`.
    QTest::newRow("C on the way to 1.05") << "C"
                                          << "1.0" << QVariant(1.0);
    QTest::newRow("de_DE word") << "de_DE"
                                << "zwei" << QVariant();
}

void TestCreateIssueForm::numbersAreReadInTheUsersLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    // A default-constructed locale is a copy of the current default, so it has to be taken before
    // the next line changes it.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    // The default locale belongs to the whole process. `QCOMPARE` and `QVERIFY` return from the
    // function when they fail, so only a guard restores it on each way out and keeps later tests
    // from running in this locale.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    CreateIssueFixture fixture;
    fixture.serveIssueTypes({issueType("1", "Story")});
    fixture.serveCreateMeta({{.id = "summary", .name = "Summary", .type = "string"},
                             {.id = "customfield_9", .name = "Points", .type = "number"}});
    QVERIFY(fixture.openForm());
    CreateIssueViewModel &model = *fixture.model;
    model.setSummary("S");
    // An earlier number is stored first, so that refused text has something to displace: if the 7
    // stayed, it would be sent without being shown.
    model.setNumberValue(7.0, "customfield_9");

    model.setNumberTextOf("customfield_9", typed);
    // What was typed stays as typed.
    QCOMPARE(model.numberText("customfield_9"), typed);
    const QJsonObject body = jsonOf(model.buildFields(*model.selectedIssueType()));
    if (stored.isValid()) {
        QCOMPARE(body.value("customfield_9").toDouble(), stored.toDouble());
        QCOMPARE(model.fieldMessage("customfield_9"), QString());
        QVERIFY(model.validate());
        return;
    }
    QVERIFY(!body.contains("customfield_9"));
    const QString message = model.fieldMessage("customfield_9");
    // The message opens with the field's name and quotes the text as typed. Only this start is
    // compared; the wording after it is left open.
    QVERIFY2(message.startsWith("Points: \u201c" + typed + "\u201d is not a number"), qPrintable(message));
    // Two layers are checked: the outer value says the call ran to its end, the inner one is empty
    // because no issue came of it. The refusal is thus an ordinary result, with the reason in
    // `errorText`.
    const auto outcome = run(model.createIssue());
    QVERIFY(outcome.value);
    QVERIFY(!outcome.value->has_value());
    QCOMPARE(model.errorText(), message);
    // Shows that the refusal comes before the request: no create call reached the fixture.
    QVERIFY(fixture.createdFields().isEmpty());
    // Cleared, the field holds nothing and asks for nothing.
    model.setNumberTextOf("customfield_9", "");
    // The field is not required, so once the text is gone nothing stands in the way, and the
    // earlier message has to go with it.
    QVERIFY(model.validate());
    QCOMPARE(model.fieldMessage("customfield_9"), QString());
}

void TestCreateIssueForm::parentTravelsAsTheTypeOffersIt_data()
{
    QTest::addColumn<QList<MetaField>>("screen");
    QTest::addColumn<QString>("expected");

    // Shared by both rows, which differ only in whether the epic link is offered too. The case
    // with a real `parent` field is a row of `requestBody`.
    const MetaField summary {.id = "summary", .name = "Summary", .type = "string"};
    const MetaField epicLink {.id = "customfield_10014",
                              .name = "Epic Link",
                              .type = "any",
                              .custom = "com.pyxis.greenhopper.jira:gh-epic-link"};
    // The epic link takes the key as a plain string, whereas `parent` takes an object holding the
    // key.
    QTest::newRow("epic link") << QList<MetaField> {summary, epicLink}
                               << R"({"project": {"key": "ORB"}, "issuetype": {"id": "1"}, "summary": "S",
                                      "customfield_10014": "ORB-1"})";
    // The parent is still selected in the model, but with no field to carry it the body leaves it
    // out.
    QTest::newRow("neither") << QList<MetaField> {summary}
                             << R"({"project": {"key": "ORB"}, "issuetype": {"id": "1"}, "summary": "S"})";
}

void TestCreateIssueForm::parentTravelsAsTheTypeOffersIt()
{
    QFETCH(QList<MetaField>, screen);
    QFETCH(QString, expected);
    CreateIssueFixture fixture;
    fixture.serveIssueTypes({issueType("1", "Story")});
    fixture.serveCreateMeta(screen);
    QVERIFY(fixture.openForm());
    fixture.model->setSummary("S");
    // The same parent is selected in both rows, so any difference between the bodies comes from
    // the screen alone.
    fixture.model->setSelectedParent(parentIssue());
    QCOMPARE(jsonOf(fixture.model->buildFields(*fixture.model->selectedIssueType())),
             QJsonDocument::fromJson(expected.toUtf8()).object());
}

// Supplies a `main` with a core application, so the tests have an event loop but need no display.
// The class is declared in a source file, so the generated `.moc` has to be included below it;
// without that its meta-object code would be missing.
QTEST_GUILESS_MAIN(TestCreateIssueForm)
#include "tst_createissueform.moc"
