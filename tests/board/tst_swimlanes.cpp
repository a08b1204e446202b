/*
 * Checks how groupIssues splits issues into swimlanes, by flattening its result to strings, so
 * that one comparison covers lane order, ids, names, colours and the order of issues within a
 * lane. Flat strategies give one lane whatever the input, while grouping ones give a lane per
 * epic, assignee or parent, sorted by name, with a catch-all last. The data functions feed the
 * tests of the same name.
 */
#include "BoardFixtures.h"
#include "SwimlaneGrouping.h"

#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;

namespace {

// "id|name|color|A,B": one lane per entry, "-" for no colour.
QStringList describe(const QList<Swimlane> &lanes)
{
    QStringList described;
    for (const Swimlane &lane : lanes)
        described.append(QStringList {lane.id, lane.name, lane.color.value_or(QStringLiteral("-")),
                                      keysOf(lane.issues).join(QLatin1Char(','))}
                             .join(QLatin1Char('|')));
    return described;
}

} // namespace

class SwimlanesTest : public QObject
{
    Q_OBJECT

private slots:
    void flatStrategies_data()
    {
        // The strategy travels as an int, which needs no metatype declaration for the enum; the
        // test casts it back.
        QTest::addColumn<int>("strategy");
        QTest::newRow("none") << int(SwimlaneStrategy::None);
        QTest::newRow("story") << int(SwimlaneStrategy::Story);
        QTest::newRow("custom") << int(SwimlaneStrategy::Custom);
    }

    void flatStrategies()
    {
        QFETCH(int, strategy);
        // The issues differ in epic and assignee, so a strategy that grouped by either would split
        // them.
        const QList<JiraIssue> issues {IssueBuilder("A").epicLink("E-1", "Epic"),
                                       IssueBuilder("B").assignee("u1")};
        QCOMPARE(describe(groupIssues(issues, SwimlaneStrategy(strategy))), QStringList {"__flat__||-|A,B"});
        // The single lane stays even with no issues; nothing after the last bar means an empty
        // issue list.
        QCOMPARE(describe(groupIssues({}, SwimlaneStrategy(strategy))), QStringList {"__flat__||-|"});
    }

    void groupingsOfNothingGiveNoLanes()
    {
        // Unlike the flat strategies, these have no lane to show without an issue, not even the
        // catch-all.
        for (const auto strategy :
             {SwimlaneStrategy::Epic, SwimlaneStrategy::Assignee, SwimlaneStrategy::ParentChild})
            QVERIFY(groupIssues({}, strategy).isEmpty());
    }

    void byEpic_data()
    {
        // An issue's epic is its parent if that counts as one, else its epic link if that has a
        // key, else none.
        QTest::addColumn<QList<JiraIssue>>("issues");
        QTest::addColumn<QStringList>("lanes");

        QTest::newRow("every issue has an epic: no catch-all")
            << QList<JiraIssue> {IssueBuilder("A").epicLink("E-1", "Pantry", {}, "color_3"),
                                 IssueBuilder("B").epicLink("E-1", "Pantry", {}, "color_3")}
            << QStringList {"E-1|Pantry|color_3|A,B"};
        // "Zebra" sorts after "No Epic", so the catch-all's last place cannot come from sorting by
        // name.
        QTest::newRow("catch-all comes last even after later names")
            << QList<JiraIssue> {IssueBuilder("A"), IssueBuilder("B").epicLink("E-2", "Zebra"),
                                 IssueBuilder("C").epicLink("E-1", "Alpha")}
            << QStringList {"E-1|Alpha|-|C", "E-2|Zebra|-|B", "__unassigned__|No Epic|-|A"};
        // A comparison by character code would put "Beta" before "alpha".
        QTest::newRow("names sort without regard to case")
            << QList<JiraIssue> {IssueBuilder("A").epicLink("E-3", "gamma"),
                                 IssueBuilder("B").epicLink("E-2", "Beta"),
                                 IssueBuilder("C").epicLink("E-1", "alpha")}
            << QStringList {"E-1|alpha|-|C", "E-2|Beta|-|B", "E-3|gamma|-|A"};
        // A's link has no name, so its summary is shown; B's has neither, so its key is. Lanes
        // follow the shown name, which puts E-2 ahead of E-1.
        QTest::newRow("link name, then summary, then key")
            << QList<JiraIssue> {IssueBuilder("A").epicLink("E-1", {}, "Summary one"),
                                 IssueBuilder("B").epicLink("E-2")}
            << QStringList {"E-2|E-2|-|B", "E-1|Summary one|-|A"};
        // The key becomes the lane's id, so a name alone cannot form a lane.
        QTest::newRow("a link without key is no epic")
            << QList<JiraIssue> {IssueBuilder("A").epicLink({}, "Nameless")}
            << QStringList {"__unassigned__|No Epic|-|A"};
        QTest::newRow("parent named EPIC in any case, whatever its level")
            << QList<JiraIssue> {IssueBuilder("A").parent("P-1", "Checkout", "EPIC", 0),
                                 IssueBuilder("B").parent("P-2", "Onboarding", "Epic")}
            << QStringList {"P-1|Checkout|-|A", "P-2|Onboarding|-|B"};
        // "Feature" is not an epic by name; its level of 1 makes it one.
        QTest::newRow("parent above story level counts")
            << QList<JiraIssue> {IssueBuilder("A").parent("P-1", "Initiative", "Feature", 1)}
            << QStringList {"P-1|Initiative|-|A"};
        QTest::newRow("parent at level 0 or none: the link decides") << QList<JiraIssue> {
            IssueBuilder("A").parent("S-1", "Story", "Story", 0).epicLink("E-1", "Linked"),
            IssueBuilder("B").parent(
                "S-2", "Story", "Story")} << QStringList {"E-1|Linked|-|A", "__unassigned__|No Epic|-|B"};
        QTest::newRow("parent epic wins over another linked epic")
            << QList<JiraIssue> {IssueBuilder("A")
                                     .parent("P-1", "Parent epic", "Epic")
                                     .epicLink("E-9", "Other")}
            << QStringList {"P-1|Parent epic|-|A"};
        QTest::newRow("parent epic without summary is named by its key")
            << QList<JiraIssue> {IssueBuilder("A").parent("P-1", {}, "Epic")} << QStringList {"P-1|P-1|-|A"};
        // Parent and link with the same key share a lane. A opens it without a colour, and B's
        // color_5 does not fill it in later.
        QTest::newRow("first issue through the parent: no colour")
            << QList<JiraIssue> {IssueBuilder("A").parent("E-1", "Pantry", "Epic"),
                                 IssueBuilder("B").epicLink("E-1", "Pantry link", {}, "color_5")}
            << QStringList {"E-1|Pantry|-|A,B"};
        QTest::newRow("first issue fixes name and colour")
            << QList<JiraIssue> {IssueBuilder("A").epicLink("E-1", "First", {}, "ghx-label-2"),
                                 IssueBuilder("B").epicLink("E-1", "Second", {}, "color_9")}
            << QStringList {"E-1|First|ghx-label-2|A,B"};
    }

    void byEpic()
    {
        QFETCH(QList<JiraIssue>, issues);
        QFETCH(QStringList, lanes);
        QCOMPARE(describe(groupIssues(issues, SwimlaneStrategy::Epic)), lanes);
    }

    void byAssignee()
    {
        const QList<JiraIssue> issues {
            IssueBuilder("A").assignee("u2", "yui"),
            IssueBuilder("B"),
            IssueBuilder("C").assignee("u1", "Dev"),
            IssueBuilder("D").assignee("u2", "Yui Takamori"),
        };
        // Lanes are keyed by account id: D joins A under u2, and the lane keeps A's spelling
        // "yui". The parentheses round the braces keep the macro from splitting the list at its
        // commas.
        QCOMPARE(describe(groupIssues(issues, SwimlaneStrategy::Assignee)),
                 QStringList({"u1|Dev|-|C", "u2|yui|-|A,D", "__unassigned__|Unassigned|-|B"}));
    }

    void byParent()
    {
        const QList<JiraIssue> issues {
            IssueBuilder("A").parent("S-1", "Story one", "Story"),
            IssueBuilder("B"),
            IssueBuilder("C").parent("E-1", "An epic", "Epic"),
            IssueBuilder("D").parent("S-1", "Renamed", "Story"),
            IssueBuilder("E").parent("S-2"),
        };
        // Here a parent of any type shown makes a lane, epic or story. D's "Renamed" does not
        // change the lane A opened, and S-2, having no summary, is named and sorted by its key,
        // ahead of "Story one".
        QCOMPARE(describe(groupIssues(issues, SwimlaneStrategy::ParentChild)),
                 QStringList({"E-1|An epic|-|C", "S-2|S-2|-|E", "S-1|Story one|-|A,D",
                              "__unassigned__|No Parent|-|B"}));
    }
};

QTEST_GUILESS_MAIN(SwimlanesTest)
#include "tst_swimlanes.moc"
