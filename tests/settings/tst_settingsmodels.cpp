/*
 * Tests the models behind the settings window: which fields may be chosen for cards, the column
 * order of each board, range checks on stored values, and the filters. Plain functions are checked
 * with tables, while the models run against a fixture with a fake Jira server and a preferences
 * store. A change goes from a model into AppSettings, and from there to the preferences and, for
 * filters, to the board, so the tests compare several ends of that path. Order matters: a model
 * gets its sources before it is used, and preferences are filled before the AppSettings that
 * should read them is built.
 */
#include "AppState.h"
#include "AuthTestSupport.h"
#include "BoardTestSupport.h"
#include "CardConfigurationModel.h"
#include "CardFieldCatalogue.h"
#include "ColumnOrderModel.h"
#include "FilterSettingsModel.h"
#include "IssueVisibility.h"
#include "JsonSettingsFormat.h"
#include "MainViewModel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using quillmere::testing::JiraFixture;
using quillmere::testing::run;
using Request = FakeJiraServer::Request;
using Response = FakeJiraServer::Response;

// Both types serve as columns of test tables, and QTest::addColumn accepts only types known to the
// meta-type system.
Q_DECLARE_METATYPE(quillmere::JiraField)
Q_DECLARE_METATYPE(quillmere::JiraField::FieldSchema)

namespace {

// The schema is set in every case; a field without one has to be built directly, as the "no
// schema" row does.
JiraField makeField(const QString &id, const QString &name, const QString &type = QStringLiteral("string"),
                    const std::optional<QString> &items = std::nullopt)
{
    JiraField field;
    field.id = id;
    field.name = name;
    field.schema = JiraField::FieldSchema {type, items};
    return field;
}

// One element of the site's answer to a request for its fields. The string type makes it a field
// that the catalogue offers.
QJsonObject fieldJson(const QString &id, const QString &name)
{
    return {{"id", id},
            {"name", name},
            {"custom", true},
            {"schema", QJsonObject {{"type", "string"}, {"custom", "vendor:textfield"}}}};
}

QStringList namesOf(const QList<JiraField> &fields)
{
    QStringList names;
    for (const JiraField &field : fields)
        names.append(field.name);
    return names;
}

// A row without the member adds an empty string instead of being skipped, so positions in the
// result match positions in the rows.
QStringList valuesOf(const QVariantList &rows, const QString &member)
{
    QStringList values;
    for (const QVariant &row : rows)
        values.append(row.toMap().value(member).toString());
    return values;
}

// Every issue and column the board shows once filtered.
QStringList shownIssueKeys(const BoardViewModel &board)
{
    QStringList keys;
    for (const BoardColumn &column : board.filteredColumns()) {
        for (const JiraIssue &issue : column.issues)
            keys.append(issue.key);
    }
    return keys;
}

QStringList shownColumnNames(const BoardViewModel &board)
{
    QStringList names;
    for (const BoardColumn &column : board.filteredColumns())
        names.append(column.name);
    return names;
}

} // namespace

class SettingsModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void offeredFields_data()
    {
        QTest::addColumn<JiraField>("field");
        QTest::addColumn<bool>("offered");
        QTest::newRow("text") << makeField("customfield_1", "Text") << true;
        // The schema is left unset by this initialiser; a field whose type is unknown is not
        // offered.
        QTest::newRow("no schema") << JiraField {QStringLiteral("customfield_2"), QStringLiteral("Bare")}
                                   << false;
        // These have the type string, which is accepted in the first row, so it is their ids that
        // rule them out.
        for (const char *id : {"labels", "priority", "duedate", "description"})
            QTest::newRow(id) << makeField(id, id) << false;
        // The element type decides for arrays: these five are refused, while string, option and
        // json below are offered.
        for (const char *items : {"attachment", "comment", "worklog", "issuelinks", "any"})
            QTest::addRow("array of %s", items)
                << makeField("customfield_3", "List", "array", QString::fromLatin1(items)) << false;
        QTest::newRow("array of strings")
            << makeField("customfield_4", "List", "array", QStringLiteral("string")) << true;
        QTest::newRow("array of options")
            << makeField("customfield_5", "List", "array", QStringLiteral("option")) << true;
        QTest::newRow("array of json")
            << makeField("customfield_6", "Sprint", "array", QStringLiteral("json")) << true;
        QTest::newRow("unknown type")
            << makeField("security", "Security", "securitylevel", QStringLiteral("string")) << false;
        QTest::newRow("excluded type") << makeField("customfield_7", "Any", "any") << false;
        // A single link is offered, although an array of issuelinks is refused above.
        QTest::newRow("single issue link") << makeField("customfield_8", "Link", "issuelink") << true;
    }

    void offeredFields()
    {
        QFETCH(JiraField, field);
        QFETCH(bool, offered);
        QCOMPARE(CardFieldCatalogue::isOffered(field), offered);
    }

    // By name, whatever the case; equal names keep the site's order.
    void offeredFieldsAreSortedByName()
    {
        // Six fields go in and five come out, since labels is not offered. Same and same are equal
        // when case is ignored, so the sort must be stable to keep field 4 ahead of field 5.
        const QList<JiraField> sorted = CardFieldCatalogue::offeredFields({
            makeField("1", "gamma"),
            makeField("2", "beta"),
            makeField("labels", "Labels"),
            makeField("3", "Alpha"),
            makeField("4", "Same"),
            makeField("5", "same"),
        });
        QCOMPARE(namesOf(sorted), (QStringList {"Alpha", "beta", "gamma", "Same", "same"}));
    }

    void candidatesFollowTheSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty") << "" << QStringList {"Story points", "Team", "User story"};
        QTest::newRow("trimmed, any case") << "  STORY " << QStringList {"Story points", "User story"};
        QTest::newRow("blanks only") << "   " << QStringList {"Story points", "Team", "User story"};
        // All the ids contain this text, so the row would list fields if ids were searched as well
        // as names.
        QTest::newRow("an id is not searched") << "customfield" << QStringList {};
    }

    void candidatesFollowTheSearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        // Sprint is passed as already chosen below, which is why no row expects it, not even those
        // with an empty search.
        const QList<JiraField> available {
            makeField("customfield_1", "Story points"), makeField("customfield_2", "Sprint"),
            makeField("customfield_3", "Team"), makeField("customfield_4", "User story")};
        QCOMPARE(namesOf(CardFieldCatalogue::candidateFields(available, {"customfield_2"}, search)), names);
    }

    void schemaSummary_data()
    {
        QTest::addColumn<JiraField::FieldSchema>("schema");
        QTest::addColumn<QString>("summary");
        // The last member is the custom type, of which the part after the colon is shown:
        // vendor.types:float gives float.
        QTest::newRow("custom type") << JiraField::FieldSchema {"number",
                                                                {},
                                                                {},
                                                                QStringLiteral("vendor.types:float")}
                                     << "number (float)";
        // An array is summed up by its element type in brackets, without the word array.
        QTest::newRow("items") << JiraField::FieldSchema {"array", QStringLiteral("option")} << "[option]";
        QTest::newRow("one piece") << JiraField::FieldSchema {"string", {}, {}, QStringLiteral("plain")}
                                   << "string (plain)";
        // Nothing follows the colon, so the parentheses are left out instead of being shown empty.
        QTest::newRow("lone colon") << JiraField::FieldSchema {"string", {}, {}, QStringLiteral(":")}
                                    << "string";
    }

    void schemaSummary()
    {
        QFETCH(JiraField::FieldSchema, schema);
        QFETCH(QString, summary);
        // Compares the whole text, so the spacing and brackets around the type are part of what is
        // fixed here.
        QCOMPARE(CardFieldCatalogue::schemaSummary(schema), summary);
    }

    // 51 fields: 50 listed and a count of the rest; choosing one moves it to the chosen list,
    // at the end, once; Remove All clears ids the site no longer offers too.
    void cardConfigurationListsAndChoosesFields()
    {
        JiraFixture jira;
        QJsonArray fields;
        // The number is padded to two digits so that sorting by name matches counting order;
        // unpadded, Field 10 would come before Field 2. The index checks below rely on this.
        for (int i = 1; i <= 51; ++i)
            fields.append(fieldJson(QStringLiteral("customfield_%1").arg(i),
                                    QStringLiteral("Field %1").arg(i, 2, 10, QLatin1Char('0'))));
        jira.server.route("GET", jira.platform("field"),
                          [fields](const Request &) { return Response::json(fields); });
        // This id is in the settings but not among the 51 fields the server will send, like a
        // field that was deleted on the site.
        jira.settings->setCardExtraFieldIds({"customfield_gone"});

        CardConfigurationModel model;
        model.setSources(jira.settings.get(), &jira.fieldService);
        QVERIFY(!model.hasAvailableFields());
        run(model.loadFields());
        QVERIFY(!model.isLoadingFields());
        // The list stops at 50 rows, and the one field left over is reported as a count.
        QCOMPARE(model.candidateFields().size(), 50);
        QCOMPARE(model.moreCandidateCount(), 1);
        // The settings do hold an id, but no loaded field matches it, so there is no row to show
        // for it.
        QVERIFY(model.chosenFields().isEmpty());

        model.setFieldShown("customfield_7", true);
        model.setFieldShown("customfield_3", true);
        // Showing a field that is already chosen must neither add it twice nor move it behind
        // customfield_3.
        model.setFieldShown("customfield_7", true);
        // The unknown id keeps its place: choosing fields appends to the saved list and does not
        // tidy it.
        QCOMPARE(jira.settings->cardExtraFieldIds(),
                 (QStringList {"customfield_gone", "customfield_7", "customfield_3"}));
        QCOMPARE(jira.storedPreference("cardConfig.customFieldIds").toStringList(),
                 jira.settings->cardExtraFieldIds());
        QCOMPARE(valuesOf(model.chosenFields(), "name"), (QStringList {"Field 07", "Field 03"}));
        // Two of the 51 fields are chosen, leaving 49. That is within the limit of 50, so the
        // count of the rest drops to 0.
        QCOMPARE(model.candidateFields().size(), 49);
        QCOMPARE(model.moreCandidateCount(), 0);

        model.setFieldShown("customfield_7", false);
        // Field 03 is still chosen, so the candidates start 01, 02, 04, 05, 06, 07, which puts
        // Field 07 back in name order at index 5.
        QCOMPARE(valuesOf(model.candidateFields(), "name").indexOf("Field 07"), 5);
        model.setSearchText(" field 0 ");
        // The trimmed search matches Field 01 to Field 09, and Field 03 is missing because it is
        // chosen: 9 - 1 = 8.
        QCOMPARE(model.candidateFields().size(), 8);

        model.removeAll();
        // Empty means that the id without a row is gone as well; otherwise nobody could remove it
        // from the window.
        QVERIFY(jira.settings->cardExtraFieldIds().isEmpty());
        QCOMPARE(jira.storedPreference("cardConfig.customFieldIds").toStringList(), QStringList {});
    }

    // A failed load says why and writes nothing; the retry clears the message and lists the
    // fields, which the service then keeps: a later showing sends no request.
    void failedLoadThenRetry()
    {
        JiraFixture jira;
        // The fault hits the first request; the second load below gets the server's ordinary field
        // list.
        jira.server.injectFault("GET", jira.platform("field"), {.status = 403});
        CardConfigurationModel model;
        model.setSources(jira.settings.get(), &jira.fieldService);
        QSignalSpy states(&model, &CardConfigurationModel::loadStateChanged);

        run(model.loadFields());
        QVERIFY(!model.isLoadingFields());
        QVERIFY(!model.loadError().isEmpty());
        QVERIFY(!model.hasAvailableFields());
        // The key must be absent, not just empty: a failed load may not overwrite the user's
        // choice.
        QVERIFY(!jira.preferences->contains("cardConfig.customFieldIds"));

        run(model.loadFields());
        QVERIFY(model.loadError().isEmpty());
        QVERIFY(model.hasAvailableFields());
        QVERIFY(valuesOf(model.candidateFields(), "id").contains("customfield_10040"));
        QVERIFY(!valuesOf(model.candidateFields(), "id").contains("customfield_10019")); // rank: "any"

        // The count is taken before a second model is created on the same service. If it is
        // unchanged afterwards, the fields came from the service, since the new model has none of
        // its own.
        const qsizetype requests = jira.server.receivedRequests("GET", jira.platform("field")).size();
        CardConfigurationModel again;
        again.setSources(jira.settings.get(), &jira.fieldService);
        run(again.loadFields());
        QVERIFY(again.hasAvailableFields());
        QCOMPARE(jira.server.receivedRequests("GET", jira.platform("field")).size(), requests);
    }

    void orderedColumnNames_data()
    {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("board");
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("no saved order") << QStringList {} << QStringList {"To Do", "Doing", "Done"}
                                        << QStringList {"To Do", "Doing", "Done"};
        QTest::newRow("saved") << QStringList {"Done", "To Do", "Doing"}
                               << QStringList {"To Do", "Doing", "Done"}
                               << QStringList {"Done", "To Do", "Doing"};
        // Review and Backlog are not on this board and are dropped. Done is kept from the saved
        // order, and To Do, which that order does not name, follows it.
        QTest::newRow("another board's names skipped")
            << QStringList {"Review", "Done", "Backlog"} << QStringList {"To Do", "Done"}
            << QStringList {"Done", "To Do"};
        // Columns missing from the saved order come after the saved ones and keep the board's own
        // sequence, To Do before Doing.
        QTest::newRow("unnamed columns last")
            << QStringList {"Done"} << QStringList {"To Do", "Doing", "Done"}
            << QStringList {"Done", "To Do", "Doing"};
    }

    void orderedColumnNames()
    {
        QFETCH(QStringList, saved);
        QFETCH(QStringList, board);
        QFETCH(QStringList, ordered);
        // Qualified because the slot of the same name would otherwise be found first.
        QCOMPARE(quillmere::orderedColumnNames(saved, board), ordered);
    }

    // Each board keeps its own order: reordering one leaves the other's, in memory and after a
    // restart; a move stores the shown board's names only, and Reset forgets that board's.
    void columnOrderIsKeptPerBoard()
    {
        JiraFixture jira;
        AppSettings &settings = *jira.settings;
        ColumnOrderModel model;
        model.setSettings(&settings);
        // Attached before the first change so that the later count covers both boards.
        QSignalSpy changes(&model, &ColumnOrderModel::orderChanged);

        // The board is selected before its columns are set and moved, because the order is saved
        // for the board selected at that moment.
        settings.setSelectedBoardId(1);
        settings.setAvailableColumnNames({"To Do", "Doing", "Done"});
        // Takes Done from index 2 and puts it at index 0; the other two shift down by one.
        model.move(2, 0);
        QCOMPARE(settings.columnOrder(), (QStringList {"Done", "To Do", "Doing"}));
        QVERIFY(model.hasSavedOrder());

        settings.setSelectedBoardId(2);
        // Switching boards must not carry the first board's order over, even though both boards
        // have columns named Done and To Do.
        QVERIFY(settings.columnOrder().isEmpty());
        settings.setAvailableColumnNames({"Backlog", "Done", "To Do"});
        QCOMPARE(model.orderedColumnNames(), (QStringList {"Backlog", "Done", "To Do"}));
        // The target is the index the column ends up at: Backlog goes from first to last in a list
        // of three.
        model.move(0, 2);
        QCOMPARE(settings.columnOrder(), (QStringList {"Done", "To Do", "Backlog"}));

        settings.setSelectedBoardId(1);
        QCOMPARE(settings.columnOrder(), (QStringList {"Done", "To Do", "Doing"}));
        // A lower bound, so additional signals do not fail the test.
        QVERIFY(changes.size() >= 4);

        // A second settings object on the same preferences stands in for a restart. It returns the
        // order of board 1 without being told, so the selected board is stored too.
        AppSettings restarted(jira.preferences.get());
        QCOMPARE(restarted.columnOrder(), (QStringList {"Done", "To Do", "Doing"}));
        restarted.setSelectedBoardId(2);
        QCOMPARE(restarted.columnOrder(), (QStringList {"Done", "To Do", "Backlog"}));

        // The model works on the first settings object, which is still on board 1; selecting board
        // 2 on the restarted one did not change that. So board 1 loses its order and board 2 keeps
        // its own, as the last check shows.
        model.resetOrder();
        QVERIFY(!model.hasSavedOrder());
        settings.setSelectedBoardId(2);
        QCOMPARE(settings.columnOrder(), (QStringList {"Done", "To Do", "Backlog"}));
    }

    // An order saved before orders were kept per board is the saved board's.
    void singleSavedOrderBelongsToTheSavedBoard()
    {
        JiraFixture jira;
        // Written straight to the store, before the settings object exists, in the older form: one
        // order under a key that names no board.
        jira.preferences->setValue("selectedBoardId", 3);
        jira.preferences->setValue("board.columnOrder", QStringList {"Done", "To Do"});
        AppSettings settings(jira.preferences.get());
        QCOMPARE(settings.columnOrder(), (QStringList {"Done", "To Do"}));
        // A board other than the saved one must not inherit the old order.
        settings.setSelectedBoardId(4);
        QVERIFY(settings.columnOrder().isEmpty());
    }

    // Values the settings window could never have written are not taken.
    void storedSettingsAreRangeChecked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        // What the settings should return for the stored value, which differs from it when that is
        // out of range.
        QTest::addColumn<QVariant>("read");
        QTest::newRow("scale in range") << "board.fontSizeScale" << QVariant(1.4) << QVariant(1.4);
        // The upper limit itself is allowed.
        QTest::newRow("scale at the top") << "board.fontSizeScale" << QVariant(1.5) << QVariant(1.5);
        // An oversized scale falls back to 1.0; it is not clamped to the limit of 1.5.
        QTest::newRow("scale too large") << "board.fontSizeScale" << QVariant(40.0) << QVariant(1.0);
        QTest::newRow("scale zero") << "board.fontSizeScale" << QVariant(0) << QVariant(1.0);
        QTest::newRow("scale negative") << "board.fontSizeScale" << QVariant(-1.2) << QVariant(1.0);
        QTest::newRow("interval") << "autoRefreshInterval" << QVariant(7) << QVariant(7);
        // Zero is a valid interval and is kept, while a negative one is replaced by 5.
        QTest::newRow("interval zero") << "autoRefreshInterval" << QVariant(0) << QVariant(0);
        QTest::newRow("interval negative") << "autoRefreshInterval" << QVariant(-5) << QVariant(5);
        QTest::newRow("days") << "board.doneColumnExpirationDays" << QVariant(14) << QVariant(14);
        // A negative number of days becomes 0.
        QTest::newRow("days negative") << "board.doneColumnExpirationDays" << QVariant(-30) << QVariant(0);
    }

    void storedSettingsAreRangeChecked()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, read);
        JiraFixture jira;
        // The value has to be stored before the settings are built, so that it is there when they
        // read it.
        jira.preferences->setValue(key, stored);
        AppSettings settings(jira.preferences.get());
        // All three settings are read for every row and the key picks the one to compare, so one
        // slot can serve rows of different types.
        const QHash<QString, QVariant> values {
            {"board.fontSizeScale", settings.fontSizeScale()},
            {"autoRefreshInterval", settings.autoRefreshInterval()},
            {"board.doneColumnExpirationDays", settings.doneColumnExpirationDays()},
        };
        QCOMPARE(values.value(key), read);
    }

    // Before the main window has a board: nothing listed. With the sample board loaded, a toggle
    // writes the settings and the board hides what it says at once; a status hidden on another
    // board is listed apart and can be shown again.
    void filterTogglesReachTheBoard()
    {
        AuthFixture auth;
        JiraFixture jira;
        AppState state(auth.manager.get(), jira.settings.get(), auth.endpoints.apiGateway);
        FilterSettingsModel filters;
        filters.setAppState(&state);
        // Without a main view model there is no board to take types or statuses from, and the
        // lists must be empty instead of failing.
        QVERIFY(filters.issueTypes().isEmpty() && filters.statuses().isEmpty());

        // No status of the sample board has this id. It is hidden before the board exists, as if
        // left over from another one.
        jira.settings->setHiddenStatusIds({"other-board-status"});
        MainViewModel main(jira.mainServices());
        QSignalSpy lists(&filters, &FilterSettingsModel::listsChanged);
        state.setMainViewModel(&main);
        BoardViewModel &board = *main.boardViewModel();
        run(board.loadBoard(1));
        // The spy was attached before the main view model was set, so the signals from that step
        // and from loading the board both count.
        QVERIFY(lists.size() >= 2);

        const QStringList typeNames = valuesOf(filters.issueTypes(), "name");
        // With one name or none, the sorting check below would pass whatever the model did.
        QVERIFY(typeNames.size() > 1);
        QStringList sortedNames = typeNames;
        sortedNames.sort();
        QCOMPARE(typeNames, sortedNames);
        QCOMPARE(filters.statuses().size(), board.discoveredStatuses().size());
        // A hidden id that the board does not know has no row among the statuses, so it needs this
        // separate list to be reachable at all.
        QCOMPARE(filters.otherHiddenStatusIds(), QStringList {"other-board-status"});

        // An issue type off: its issues leave the board, and come back.
        const QVariantMap story = filters.issueTypes().first().toMap();
        // Whichever type sorts first by name is used; the test needs its id and at least one shown
        // issue of that type.
        const QString storyId = story.value("id").toString();
        const qsizetype allIssues = shownIssueKeys(board).size();
        filters.setIssueTypeShown(storyId, false);
        // Hiding must reach the stored preference and the board's own filter state, both checked
        // right after the call with no event loop in between.
        QCOMPARE(jira.storedPreference("filter.hiddenIssueTypeIds").toStringList(), QStringList {storyId});
        QVERIFY(board.filterState().hiddenIssueTypeIds.contains(storyId));
        QVERIFY(shownIssueKeys(board).size() < allIssues);
        filters.setIssueTypeShown(storyId, true);
        // The same number of issues is back, so hiding filtered them without removing them from
        // the board.
        QCOMPARE(shownIssueKeys(board).size(), allIssues);
        QVERIFY(jira.settings->hiddenIssueTypeIds().isEmpty());

        // A status off: its whole column leaves the board.
        const QVariantMap status = filters.statuses().first().toMap();
        const QStringList columnsBefore = shownColumnNames(board);
        filters.setStatusShown(status.value("id").toString(), false);
        QVERIFY(!shownColumnNames(board).contains(status.value("name").toString()));
        // Exactly one column goes, so this status must have a column to itself in the sample
        // board.
        QCOMPARE(shownColumnNames(board).size(), columnsBefore.size() - 1);
        // Both sets now hold the status just hidden and the one from the other board; the board
        // gets the full set, not just the ids it knows.
        QCOMPARE(board.filterState().hiddenStatusIds, jira.settings->hiddenStatusIds());

        filters.setStatusShown("other-board-status", true);
        QVERIFY(filters.otherHiddenStatusIds().isEmpty());
        // Showing the foreign status again must leave the board's own hidden status untouched.
        QCOMPARE(jira.settings->hiddenStatusIds(), QSet<QString> {status.value("id").toString()});
        // The main view model is declared after the app state and the filter model, so it is
        // destroyed before them. Detaching it here keeps them from holding a pointer to a dead
        // object while they are torn down.
        state.setMainViewModel(nullptr);
    }
};

// No window is opened, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(SettingsModelsTest)

#include "tst_settingsmodels.moc"
