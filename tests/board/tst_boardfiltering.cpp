/*
 * Checks which cards and columns a board shows under a filter and an expiry period. The tests go
 * from the parts to the whole: when a FilterState counts as active, whether one issue matches it,
 * whether a finished issue is too old, and finally what filteredColumns leaves of a small board.
 * Expiry is measured from a fixed time passed in as an argument, so results do not depend on the
 * day the tests run. Hidden statuses act on whole columns, while search, assignee, type and expiry
 * act on single cards.
 */
#include "BoardFixtures.h"
#include "IssueVisibility.h"

#include <QTest>
#include <QTimeZone>

using namespace quillmere;
using namespace quillmere::testing;

namespace {

// With a period of 14 days the cut-off is 2026-11-06 10:00 UTC; the dates in the expiry rows are
// chosen around that instant. Changing this value means recalculating them.
const QDateTime now = QDateTime(QDate(2026, 11, 20), QTime(10, 0), QTimeZone::utc());

// Has no parameter for hidden statuses; tests that need them set hiddenStatusIds on the state
// themselves.
FilterState filter(const QStringList &users, bool unassigned, const QString &search = {},
                   const QStringList &hiddenTypes = {})
{
    FilterState state;
    state.userAccountIds = QSet<QString>(users.cbegin(), users.cend());
    state.includeUnassigned = unassigned;
    state.searchText = search;
    state.hiddenIssueTypeIds = QSet<QString>(hiddenTypes.cbegin(), hiddenTypes.cend());
    return state;
}

} // namespace

class BoardFilteringTest : public QObject
{
    Q_OBJECT

private slots:
    // Any single criterion is enough to make a filter active, including one that only hides a
    // status.
    void filterStateIsActive_data()
    {
        QTest::addColumn<FilterState>("state");
        QTest::addColumn<bool>("active");

        FilterState hiddenStatus;
        hiddenStatus.hiddenStatusIds = {QStringLiteral("3")};
        FilterState blank;
        blank.searchText = QStringLiteral(" ");

        QTest::newRow("empty") << FilterState() << false;
        QTest::newRow("one user") << filter({"u1"}, false) << true;
        QTest::newRow("only unassigned") << filter({}, true) << true;
        // A lone blank is a search like any other, in line with matching, where blanks in the
        // search text count too.
        QTest::newRow("a blank search") << blank << true;
        QTest::newRow("a hidden type") << filter({}, false, {}, {"10"}) << true;
        QTest::newRow("only a hidden status") << hiddenStatus << true;
    }

    void filterStateIsActive()
    {
        QFETCH(FilterState, state);
        QFETCH(bool, active);
        QCOMPARE(state.isActive(), active);
    }

    // The same three users given in another order must compare equal. The changed search text then
    // shows that the comparison covers more than the user set.
    void filterStatesCompareSetsAsSets()
    {
        FilterState a = filter({"u1", "u2", "u3"}, false);
        FilterState b = filter({"u3", "u1", "u2"}, false);
        QCOMPARE(a, b);
        b.searchText = QStringLiteral("x");
        QVERIFY(a != b);
    }

    void matchesFilter_data()
    {
        QTest::addColumn<JiraIssue>("issue");
        QTest::addColumn<FilterState>("state");
        QTest::addColumn<bool>("matches");

        // The builder converts to JiraIssue through the declared type here. A table cell has no
        // such target type, so rows that build their issue in place call build().
        const JiraIssue story =
            IssueBuilder("ORB-12", "Shopping list sync").type("10", "Story").assignee("u1");
        const JiraIssue unassigned = IssueBuilder("ORB-13", "Meal plan").type("11", "Bug");
        const JiraIssue untyped = IssueBuilder("ORB-14", "No type").assignee("u2");

        FilterState hiddenStatus;
        hiddenStatus.hiddenStatusIds = {QStringLiteral("10000")};

        QTest::newRow("empty filter") << story << FilterState() << true;
        // Matching a single issue takes no account of hidden statuses; filteredColumns applies
        // them by dropping columns.
        QTest::newRow("only a hidden status") << story << hiddenStatus << true;
        QTest::newRow("hidden type") << story << filter({}, false, {}, {"10"}) << false;
        QTest::newRow("other type hidden") << story << filter({}, false, {}, {"11"}) << true;
        // Both type ids used in this table are hidden, and an issue without a type still passes.
        QTest::newRow("no type is never hidden by type")
            << untyped << filter({}, false, {}, {"10", "11"}) << true;
        QTest::newRow("selected assignee") << story << filter({"u1"}, false) << true;
        QTest::newRow("other assignee") << story << filter({"u2"}, false) << false;
        // Choosing a user leaves out unassigned issues unless includeUnassigned is set as well.
        QTest::newRow("unassigned with users selected") << unassigned << filter({"u1"}, false) << false;
        QTest::newRow("unassigned included") << unassigned << filter({"u1"}, true) << true;
        // With no users chosen, includeUnassigned alone still restricts by assignee: the story of
        // u1 goes. With neither set, as in the search rows below, the assignee plays no part.
        QTest::newRow("only unassigned: assigned hidden") << story << filter({}, true) << false;
        QTest::newRow("only unassigned: unassigned shown") << unassigned << filter({}, true) << true;
        QTest::newRow("lower-case search finds the key") << story << filter({}, false, "orb-12") << true;
        QTest::newRow("part of the key") << story << filter({}, false, "B-1") << true;
        QTest::newRow("part of the summary, any case") << story << filter({}, false, "LIST SY") << true;
        // The search text is not trimmed. Neither "ORB-12" nor the summary contains " orb" with
        // its blank, whereas " list" in the next row occurs inside "Shopping list sync".
        QTest::newRow("leading blank must match") << story << filter({}, false, " orb") << false;
        QTest::newRow("leading blank matching inside the summary")
            << story << filter({}, false, " list") << true;
        QTest::newRow("no match") << story << filter({}, false, "pantry") << false;
        // The summary as the card shows it, without the control that reverses "gnp.exe".
        const JiraIssue reversing = IssueBuilder("ORB-15", QStringLiteral("Orbelle 1.5\u202egnp.exe"));
        // Without the control the summary reads "Orbelle 1.5gnp.exe", so text from both sides of
        // it matches as one piece.
        QTest::newRow("search as shown across a direction control")
            << reversing << filter({}, false, "1.5gnp") << true;
        // The control must not simply be dropped from the search text as well: that would leave an
        // empty search, which matches everything.
        QTest::newRow("a direction control typed matches nothing shown")
            << reversing << filter({}, false, QStringLiteral("\u202e")) << false;
        // Criteria are combined with "and": the search finds the summary, but the assignee is u1
        // and not u2.
        QTest::newRow("search and assignee both needed")
            << story << filter({"u2"}, false, "shopping") << false;
    }

    void matchesFilter()
    {
        QFETCH(JiraIssue, issue);
        QFETCH(FilterState, state);
        QFETCH(bool, matches);
        // Qualified because the test slot of the same name hides the free function inside the
        // class.
        QCOMPARE(quillmere::matchesFilter(issue, state), matches);
    }

    void expiry_data()
    {
        QTest::addColumn<JiraIssue>("issue");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("expired");

        // Expiry needs the category key "done", so rows about dates start from here and differ
        // only in their dates and days.
        const auto done = [](const QString &key) { return IssueBuilder(key).status("10004", "done"); };

        QTest::newRow("resolved 15 days ago")
            << done("A").resolved("2026-11-05T10:00:00.000+0000").build() << 14 << true;
        QTest::newRow("resolved 13 days ago")
            << done("A").resolved("2026-11-07T10:00:00.000+0000").build() << 14 << false;
        // The comparison is strict: an issue resolved exactly 14 days ago stays, and one a
        // millisecond older goes.
        QTest::newRow("exactly at the cut-off")
            << done("A").resolved("2026-11-06T10:00:00.000+0000").build() << 14 << false;
        QTest::newRow("a millisecond before the cut-off")
            << done("A").resolved("2026-11-06T09:59:59.999+0000").build() << 14 << true;
        // 11:30 at +02:00 is 09:30 UTC, half an hour before the cut-off. Read without its offset
        // it would fall after the cut-off and the issue would stay.
        QTest::newRow("offset fixes the instant")
            << done("A").resolved("2026-11-06T11:30:00+0200").build() << 14 << true;
        // Without a resolution date the last update decides.
        QTest::newRow("no resolution, updated 20 days ago")
            << done("A").updated("2026-10-31T10:00:00.000+0000").build() << 14 << true;
        QTest::newRow("unparsable resolution, old update")
            << done("A").resolved("2026-11-05").updated("2026-10-31T10:00:00+0000").build() << 14 << true;
        // The resolution is one day old and the update 50 days old. The update is a fallback, so
        // it must not expire a recently resolved issue.
        QTest::newRow("recent resolution wins over an old update")
            << done("A").resolved("2026-11-19T10:00:00+0000").updated("2026-10-01T10:00:00+0000").build()
            << 14 << false;
        // The update day is 20 days back, but a date without a time does not count as parsable.
        // With no usable date the issue is kept.
        QTest::newRow("no parsable date")
            << done("A").resolved("yesterday").updated("2026-10-31").build() << 14 << false;
        QTest::newRow("not done, however old")
            << IssueBuilder("A").status("3", "indeterminate").resolved("2020-01-01T00:00:00+0000").build()
            << 14 << false;
        QTest::newRow("no status") << IssueBuilder("A").resolved("2020-01-01T00:00:00+0000").build() << 14
                                   << false;
        // The status category is "Done" with a capital, which is not the key "done", so the issue
        // does not count as finished.
        QTest::newRow("category key compares exactly")
            << IssueBuilder("A").status("9", "Done").resolved("2020-01-01T00:00:00+0000").build() << 14
            << false;
        // Zero turns expiry off; it does not mean that finished issues expire at once.
        QTest::newRow("expiry off") << done("A").resolved("2020-01-01T00:00:00+0000").build() << 0 << false;
        // Taken literally, -3 days would put the cut-off in the future and expire this issue.
        QTest::newRow("negative days are off")
            << done("A").resolved("2020-01-01T00:00:00+0000").build() << -3 << false;
    }

    void expiry()
    {
        QFETCH(JiraIssue, issue);
        QFETCH(int, days);
        QFETCH(bool, expired);
        const FilterState noFilter;
        const IssueVisibility visibility(noFilter, days, now);
        QCOMPARE(visibility.isExpired(issue), expired);
        // With an empty filter, expiry is the one thing that can hide an issue, so keeps() must be
        // the exact opposite of isExpired().
        QCOMPARE(visibility.keeps(issue), !expired);
    }

    // B is finished and was resolved in 2020, so it would go under any positive period reaching
    // back less than six years. With 0 days and an empty filter the list must come back equal in
    // every compared field.
    void filteredColumnsKeepsEverythingWithoutFilterOrExpiry()
    {
        const QList<BoardColumn> columns {
            makeColumn("To Do", {"1"}, {IssueBuilder("A").status("1")}),
            makeColumn("Done", {"4"},
                       {IssueBuilder("B").status("4", "done").resolved("2020-01-01T00:00:00+0000")}),
        };
        QCOMPARE(quillmere::filteredColumns(columns, FilterState(), 0, now), columns);
    }

    void filteredColumns_data()
    {
        QTest::addColumn<QStringList>("hiddenStatuses");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("expected"); // "column:keys"

        // ORB-2 is the one match, yet the three columns left without cards are still returned; a
        // search removes cards and not columns.
        QTest::newRow("search narrows, empty columns stay")
            << QStringList() << "orb-2" << 0 << QStringList {"To Do:ORB-2", "Doing:", "Done:", "Loose:"};
        // Doing maps to statuses 2 and 3. Hiding 3 alone also takes away ORB-3, which has status
        // 2, because the column goes as a whole.
        QTest::newRow("one hidden status drops the whole column")
            << QStringList {"3"} << "" << 0
            << QStringList {"To Do:ORB-1,ORB-2", "Done:ORB-5,ORB-6", "Loose:"};
        QTest::newRow("the other status of the pair")
            << QStringList {"2"} << "" << 0
            << QStringList {"To Do:ORB-1,ORB-2", "Done:ORB-5,ORB-6", "Loose:"};
        // Loose has no status ids, so no hidden status can apply to it, even when those of all
        // other columns are hidden.
        QTest::newRow("a column without statuses stays")
            << QStringList {"1", "2", "3", "4"} << "" << 0 << QStringList {"Loose:"};
        // ORB-5 was resolved on 1 October, well before the cut-off of 6 November, and ORB-6 the
        // day before "now", so only ORB-5 goes.
        QTest::newRow("expiry alone")
            << QStringList() << "" << 14
            << QStringList {"To Do:ORB-1,ORB-2", "Doing:ORB-3,ORB-4", "Done:ORB-6", "Loose:"};
        // ORB-5 is the only card the search finds, but it has expired, so every column ends up
        // empty and still appears.
        QTest::newRow("expiry and search")
            << QStringList() << "orb-5" << 14 << QStringList {"To Do:", "Doing:", "Done:", "Loose:"};
    }

    void filteredColumns()
    {
        QFETCH(QStringList, hiddenStatuses);
        QFETCH(QString, search);
        QFETCH(int, days);
        QFETCH(QStringList, expected);

        QList<BoardColumn> columns {
            makeColumn("To Do", {"1"},
                       {IssueBuilder("ORB-1").status("1"), IssueBuilder("ORB-2").status("1")}),
            makeColumn("Doing", {"2", "3"},
                       {IssueBuilder("ORB-3").status("2"), IssueBuilder("ORB-4").status("3")}),
            makeColumn("Done", {"4"},
                       {IssueBuilder("ORB-5").status("4", "done").resolved("2026-10-01T00:00:00+0000"),
                        IssueBuilder("ORB-6").status("4", "done").resolved("2026-11-19T00:00:00+0000")}),
            makeColumn("Loose", {}),
        };
        // Sets limits so that the loop below can check that they survive filtering. Some rows
        // leave Doing with no cards, under its minimum of 1, and it is still returned.
        columns[1].minLimit = 1;
        columns[1].maxLimit = 3;
        FilterState state;
        state.hiddenStatusIds = QSet<QString>(hiddenStatuses.cbegin(), hiddenStatuses.cend());
        state.searchText = search;

        const QList<BoardColumn> shown = quillmere::filteredColumns(columns, state, days, now);
        QStringList actual;
        // Joins each column's name and remaining keys into one string, so a single comparison
        // covers which columns are left, their order and their cards. Rows that drop Doing skip
        // the check of its limits and statuses.
        for (const BoardColumn &column : shown) {
            actual.append(column.name + QLatin1Char(':') + keysOf(column.issues).join(QLatin1Char(',')));
            if (column.id == QLatin1String("Doing"))
                QVERIFY(column.minLimit == 1 && column.maxLimit == 3 && column.statusIds.size() == 2);
        }
        QCOMPARE(actual, expected);
    }
};

// Filtering works on plain values, so a QCoreApplication without a GUI is enough.
QTEST_GUILESS_MAIN(BoardFilteringTest)
#include "tst_boardfiltering.moc"
