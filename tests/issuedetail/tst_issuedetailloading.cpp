/*
 * Tests how an issue detail view model loads an issue, its comments and its option lists, and how
 * it seeds its edit drafts, against a test server that can delay or fail chosen requests. Each
 * test gets a new fixture, drives the view model through its public calls, and then checks both
 * the visible state and the number of requests or usage events behind it. Calls wrapped in
 * test::run are finished before the next line, while those begun by startLoad or startEditing go
 * on in the background and are followed by waitUntil. Delays and faults must be set before the
 * call they are meant to hit.
 */
#include "DetailTestSupport.h"
#include "HeldAnswers.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;
using namespace std::chrono_literals;

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class IssueDetailLoadingTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init can build a new fixture and cleanup can destroy it around every
    // test and every data row. Request counts and usage events therefore start afresh, which exact
    // checks such as a count of 1 rely on.
    std::unique_ptr<DetailFixture> m_jira;

private slots:
    void init() { m_jira = std::make_unique<DetailFixture>(); }
    void cleanup() { m_jira.reset(); }

    void loadFetchesTheIssueAndItsCommentsTogether()
    {
        IssueDetailViewModel &model = m_jira->model;
        // The issue answers late: the comments request is sent before it returns.
        m_jira->delay("GET", m_jira->platform("issue/ORB-8"), 300ms);
        test::run(model.load("ORB-8"));

        QCOMPARE(model.issue()->key, QStringLiteral("ORB-8"));
        QCOMPARE(model.comments().size(), m_jira->site.comments("ORB-8").size());
        // Without this check the size comparison above would also pass with no comments on either
        // side, 0 against 0.
        QVERIFY(!model.comments().isEmpty());
        QVERIFY(!model.isLoadingIssue() && !model.isLoadingComments());
        QCOMPARE(model.issueKey(), std::optional<QString>("ORB-8"));
        QCOMPARE(m_jira->usage.names(), QStringList {"issue_opened"});
        QCOMPARE(model.issueValue().toMap().value("key").toString(), QStringLiteral("ORB-8"));

        // The same key again changes nothing and asks nothing.
        QSignalSpy issueChanges(&model, &IssueDetailViewModel::issueChanged);
        test::run(model.load("ORB-8"));
        QCOMPARE(m_jira->requestCount("GET", m_jira->platform("issue/ORB-8")), 1);
        QCOMPARE(issueChanges.count(), 0);
        QCOMPARE(m_jira->usage.events.size(), 1);
    }

    // The panel asks for its issue again while the first fetch is on its way: the site is asked
    // once, the view model resets nothing, and the issue counts as opened once.
    void aSecondLoadWhileLoadingFetchesNothing()
    {
        IssueDetailViewModel &model = m_jira->model;
        m_jira->delay("GET", m_jira->platform("issue/ORB-8"), 300ms);
        // Starts the load without waiting, so the second load below meets one that is still under
        // way: the issue answer is held back for 300 ms.
        model.startLoad("ORB-8");
        // Made after startLoad, so the key change of the first load is not counted and the 0
        // expected below speaks for the second call alone.
        QSignalSpy issueKeys(&model, &IssueDetailViewModel::issueKeyChanged);
        test::run(model.load("ORB-8"));
        // The second load may return before the first has its answers, so the test waits for the
        // issue and the comments before it counts requests.
        QVERIFY(waitUntil([&] { return model.issue() && !model.isLoadingComments(); }));
        QCOMPARE(m_jira->requestCount("GET", m_jira->platform("issue/ORB-8")), 1);
        QCOMPARE(m_jira->requestCount("GET", m_jira->platform("issue/ORB-8/comment")), 1);
        QCOMPARE(model.comments().size(), m_jira->site.comments("ORB-8").size());
        QCOMPARE(m_jira->usage.names(), QStringList {"issue_opened"});
        QCOMPARE(issueKeys.count(), 0);
    }

    void aFailedLoadShowsTheErrorUntilAnotherIssue()
    {
        IssueDetailViewModel &model = m_jira->model;
        // The reload further down succeeds with no reset in between, so the failures set here have
        // to be used up by this first load.
        m_jira->fail("GET", m_jira->platform("issue/ORB-8"), 500, 4);
        test::run(model.load("ORB-8"));
        QVERIFY(!model.issue());
        QVERIFY(model.error() && !model.error()->isEmpty());
        // The message has to stand without a "Failed" prefix, unlike the save error text used in
        // another test here.
        QVERIFY(!model.error()->startsWith("Failed"));
        QVERIFY(!model.isLoadingIssue());

        // A later reload shows the issue and leaves the message.
        const QString message = *model.error();
        test::run(model.reload());
        QCOMPARE(model.issue()->key, QStringLiteral("ORB-8"));
        QCOMPARE(model.error(), std::optional(message));

        // The same key after a failure loads again and counts as opened again.
        m_jira->fail("GET", m_jira->platform("issue/ORB-4"), 500, 4);
        test::run(model.load("ORB-4"));
        QVERIFY(!model.issue());
        test::run(model.load("ORB-4"));
        QCOMPARE(model.issue()->key, QStringLiteral("ORB-4"));
        QVERIFY(!model.error());
        // Three events: one for ORB-8, whose reload adds none, and two for ORB-4, since its failed
        // load and the repeat each count.
        QCOMPARE(m_jira->usage.names(), QStringList({"issue_opened", "issue_opened", "issue_opened"}));
    }

    // A reload that fails must not blank the panel: the issue from the earlier load stays, and the
    // error is set beside it.
    void aFailedReloadKeepsTheIssueShown()
    {
        IssueDetailViewModel &model = m_jira->model;
        m_jira->show("ORB-8");
        m_jira->fail("GET", m_jira->platform("issue/ORB-8"), 500, 4);
        test::run(model.reload());
        QCOMPARE(model.issue()->key, QStringLiteral("ORB-8"));
        QVERIFY(model.error());
    }

    // The issue and its comments fail apart from each other. When only the comments request fails,
    // the issue is shown, the comment list stays empty, its loading flag goes down and the error
    // remains unset.
    void aFailedCommentsFetchIsOnlyLogged()
    {
        IssueDetailViewModel &model = m_jira->model;
        m_jira->fail("GET", m_jira->platform("issue/ORB-8/comment"), 500, 4);
        test::run(model.load("ORB-8"));
        QCOMPARE(model.issue()->key, QStringLiteral("ORB-8"));
        QVERIFY(model.comments().isEmpty());
        QVERIFY(!model.error());
        QVERIFY(!model.isLoadingComments());
    }

    void aLateAnswerForAnEarlierIssueIsDropped()
    {
        IssueDetailViewModel &model = m_jira->model;
        m_jira->delay("GET", m_jira->platform("issue/ORB-8"), 400ms);
        m_jira->delay("GET", m_jira->platform("issue/ORB-8/comment"), 400ms);
        // Not wrapped in test::run, so the test moves on to ORB-4 while both answers for ORB-8 are
        // still held back.
        model.load("ORB-8");
        test::run(model.load("ORB-4"));
        QCOMPARE(model.issue()->key, QStringLiteral("ORB-4"));
        const qsizetype comments = model.comments().size();

        // Both late answers arrive, and neither replaces what is shown nor lowers a flag.
        QVERIFY(waitUntil([&] {
            return m_jira->requestCount("GET", m_jira->platform("issue/ORB-8")) == 1
                && m_jira->requestCount("GET", m_jira->platform("issue/ORB-8/comment")) == 1;
        }));
        QVERIFY(waitForHeldAnswers(m_jira->server, 400ms));
        QCOMPARE(model.issue()->key, QStringLiteral("ORB-4"));
        QCOMPARE(model.comments().size(), comments);
        QCOMPARE(model.issueKey(), std::optional<QString>("ORB-4"));
    }

    void anotherIssueStartsWithNothingOfThePrevious()
    {
        IssueDetailViewModel &model = m_jira->model;
        m_jira->show("ORB-8");
        test::run(model.loadPriorities());
        // From here each call gives one piece of per-issue state a value other than its default,
        // so every check after the next load fails if that piece is carried over to ORB-4.
        model.startEditing(IssueDetailViewModel::Labels);
        model.setDraftLabels({"typed"});
        model.setDraftSummary("draft");
        model.setDraftStoryPoints("5");
        model.setSaveError(QStringLiteral("Failed to save: earlier"));
        model.setSelectedVersionIds({"10000"});
        model.setUserSearchQuery("fel");
        model.pendingAttachments()->append(PendingAttachmentListModel::fromData("notes.txt", "hello"));
        model.composer()->startReply(model.comments().first());

        test::run(model.load("ORB-4"));
        QCOMPARE(model.editingField(), std::nullopt);
        QVERIFY(model.draftLabels().isEmpty());
        QVERIFY(model.draftSummary().isEmpty());
        QVERIFY(model.draftStoryPoints().isEmpty());
        QCOMPARE(model.saveError(), std::nullopt);
        QVERIFY(model.selectedVersionIds().isEmpty());
        QVERIFY(model.userSearchQuery().isEmpty());
        QCOMPARE(model.pendingAttachments()->count(), 0);
        QVERIFY(!model.composer()->commentContent() && !model.composer()->replyingToComment());
        QVERIFY(model.availableTransitions().isEmpty());
        // Lists of the site stay for the next issue.
        QVERIFY(!model.availablePriorities().isEmpty());
    }

    // Versions and assignable users belong to a project, so they survive a move from ORB-8 to
    // ORB-4 but are dropped on the move to NOVA-6. Opening the fix version editor then fetches the
    // list of the new project.
    void optionListsOfAnotherProjectStartAgain()
    {
        IssueDetailViewModel &model = m_jira->model;
        m_jira->show("ORB-8");
        test::run(model.loadVersions());
        test::run(model.loadAssignableUsers());
        QVERIFY(!model.availableVersions().isEmpty());
        const QList<JiraFixVersion> orbelle = model.availableVersions();

        // Another issue of the same project keeps them; one of another project does not.
        test::run(model.load("ORB-4"));
        QCOMPARE(model.availableVersions(), orbelle);
        test::run(model.load("NOVA-6"));
        QVERIFY(model.availableVersions().isEmpty());
        QVERIFY(model.assignableUsers().isEmpty());
        model.startEditing(IssueDetailViewModel::FixVersions);
        QVERIFY(
            waitUntil([&] { return !model.isLoadingVersions() && !model.availableVersions().isEmpty(); }));
        // A filled list alone could still be the old one, so it is also compared with the versions
        // saved from the first project.
        QVERIFY(model.availableVersions() != orbelle);
    }

    // A versions list that failed says why, never passes for "no versions", and Retry loads it.
    void aFailedVersionsListSaysSoUntilRetried()
    {
        IssueDetailViewModel &model = m_jira->model;
        m_jira->show("ORB-8");
        m_jira->server.injectFault("GET", m_jira->platform("project/ORB/versions"), {.status = 400});
        model.startEditing(IssueDetailViewModel::FixVersions);
        QVERIFY(waitUntil([&] { return !model.isLoadingVersions() && !model.versionsError().isEmpty(); }));
        QVERIFY(model.availableVersions().isEmpty());

        // Serves as the retry. Once it succeeds, the list is filled and the earlier error text is
        // gone.
        model.startLoadVersions();
        QVERIFY(
            waitUntil([&] { return !model.isLoadingVersions() && !model.availableVersions().isEmpty(); }));
        QVERIFY(model.versionsError().isEmpty());
    }

    void startEditingSeedsTheDrafts_data()
    {
        QTest::addColumn<QString>("issueKey");
        QTest::addColumn<QString>("estimationField"); // empty: none known
        QTest::addColumn<QString>("storyPoints");
        QTest::addColumn<bool>("hasDueDate");
        QTest::addColumn<QDate>("dueDate");

        QTest::newRow("estimate in the board's field") << "ORB-8"
                                                       << "customfield_10016"
                                                       << "3" << true << QDate(2026, 11, 14);
        // The expected text is built with the default locale because the draft is written in it:
        // 0.5 is "0.5" in an English locale and "0,5" in a German one.
        QTest::newRow("half a point") << "ORB-26"
                                      << "customfield_10016" << QLocale().toString(0.5) << false << QDate();
        QTest::newRow("no estimate") << "ORB-1"
                                     << "customfield_10016"
                                     << "" << true << QDate(2026, 12, 1);
        QTest::newRow("story points field") << "NOVA-7"
                                            << "customfield_10016"
                                            << "5" << false << QDate();
    }

    void startEditingSeedsTheDrafts()
    {
        QFETCH(QString, issueKey);
        QFETCH(QString, estimationField);
        QFETCH(QString, storyPoints);
        QFETCH(bool, hasDueDate);
        QFETCH(QDate, dueDate);
        IssueDetailViewModel &model = m_jira->model;
        // An empty table entry becomes nullopt, meaning no known field. The field is set before
        // the issue is shown, so it is already known when the issue loads.
        model.setEstimationFieldId(estimationField.isEmpty() ? std::nullopt : std::optional(estimationField));
        m_jira->show(issueKey);

        // A missing estimate has to be a null value, not 0, and its draft an empty text.
        QCOMPARE(model.storyPointsValue().isNull(), storyPoints.isEmpty());
        if (!storyPoints.isEmpty())
            QCOMPARE(model.storyPointsValue().toDouble(), QLocale().toDouble(storyPoints));
        model.startEditing(IssueDetailViewModel::StoryPoints);
        QCOMPARE(model.draftStoryPoints(), storyPoints);
        model.startEditing(IssueDetailViewModel::DueDate);
        QCOMPARE(model.draftHasDueDate(), hasDueDate);
        // An issue with no due date still gets a usable draft date, today, while draftHasDueDate
        // stays false.
        if (hasDueDate)
            QCOMPARE(model.draftDueDate().date(), dueDate);
        else
            QCOMPARE(model.draftDueDate().date(), QDate::currentDate());
        // Only one field is edited at a time: opening the due date editor has replaced the story
        // points one.
        QCOMPARE(model.editingField(), std::optional(IssueDetailViewModel::DueDate));
    }

    void startEditingSeedsFromTheIssueAndLoadsWhatIsMissing()
    {
        IssueDetailViewModel &model = m_jira->model;
        // With no issue loaded there is nothing to seed a draft from, so the call leaves no field
        // in editing.
        model.startEditing(IssueDetailViewModel::Summary);
        QCOMPARE(model.editingField(), std::nullopt);

        m_jira->show("ORB-8");
        model.setSaveError(QStringLiteral("old"));
        model.startEditing(IssueDetailViewModel::Labels);
        QCOMPARE(model.draftLabels(), QStringList({"offline", "customer-reported"}));
        QVERIFY(!model.saveError());
        // Opening the same editor again seeds it anew, so half-typed input does not survive.
        model.setDraftLabelInput("half-typed");
        model.startEditing(IssueDetailViewModel::Labels);
        QVERIFY(model.draftLabelInput().isEmpty());

        model.startEditing(IssueDetailViewModel::FixVersions);
        // Checked before waiting for the versions list: the selection is seeded from the issue
        // itself and does not depend on that list.
        QCOMPARE(model.selectedVersionIds().size(), 1);
        QVERIFY(
            waitUntil([&] { return !model.availableVersions().isEmpty() && !model.isLoadingVersions(); }));

        model.startEditing(IssueDetailViewModel::Assignee);
        QVERIFY(waitUntil([&] { return !model.assignableUsers().isEmpty(); }));
        // Opened a second time once the list is filled. This must not fetch again, which the
        // request counts below confirm; the priority editor is treated the same way.
        model.startEditing(IssueDetailViewModel::Assignee);
        model.startEditing(IssueDetailViewModel::Priority);
        QVERIFY(waitUntil([&] { return !model.availablePriorities().isEmpty(); }));
        model.startEditing(IssueDetailViewModel::Priority);
        QVERIFY(waitUntil([&] { return !model.isLoadingPriorities() && !model.isLoadingAssignableUsers(); }));
        // One load: its page, then the empty page that ends the list.
        QCOMPARE(m_jira->requestCount("GET", m_jira->platform("user/assignable/search")), 2);
        QCOMPARE(m_jira->requestCount("GET", m_jira->platform("priority")), 1);

        // The status editor loads the transitions every time.
        model.startEditing(IssueDetailViewModel::Status);
        // The flag must be up as soon as startEditing returns, with no wait in between.
        QVERIFY(model.isLoadingTransitions());
        QVERIFY(waitUntil([&] { return !model.isLoadingTransitions(); }));
        QVERIFY(!model.availableTransitions().isEmpty());
        model.startEditing(IssueDetailViewModel::Status);
        // The old transitions are cleared at once, before the new answer arrives, so no outdated
        // ones are offered meanwhile. Two openings make the two requests counted below.
        QVERIFY(model.availableTransitions().isEmpty());
        QVERIFY(waitUntil([&] { return !model.isLoadingTransitions(); }));
        QCOMPARE(m_jira->requestCount("GET", m_jira->platform("issue/ORB-8/transitions")), 2);
    }

    void issueTypesAreOfTheIssuesKind_data()
    {
        QTest::addColumn<QString>("issueKey");
        QTest::addColumn<bool>("subtask");
        QTest::newRow("sub-task") << "ORB-5" << true;
        QTest::newRow("story") << "ORB-4" << false;
    }

    void issueTypesAreOfTheIssuesKind()
    {
        QFETCH(QString, issueKey);
        QFETCH(bool, subtask);
        IssueDetailViewModel &model = m_jira->model;
        m_jira->show(issueKey);
        test::run(model.loadIssueTypes());
        // Keeps the loop below from passing on an empty list, where it would compare nothing.
        QVERIFY(!model.availableIssueTypes().isEmpty());
        for (const JiraIssueType &type : model.availableIssueTypes())
            QCOMPARE(type.subtask, subtask);
    }

    // The picker opened first on a bug, then on another issue of the same project, offers the
    // types of that issue's kind and level.
    void theIssueTypePickerFollowsTheShownIssuesKind_data()
    {
        QTest::addColumn<QString>("issueKey");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("sub-task") << "ORB-5" << QStringList {"Sub-task"};
        QTest::newRow("epic") << "ORB-1" << QStringList {"Epic"};
        // Expects the same names as the bug ORB-8 opened first; the two rows above are the ones
        // where the list has to change.
        QTest::newRow("story") << "ORB-4" << QStringList {"Story", "Task", "Bug"};
    }

    void theIssueTypePickerFollowsTheShownIssuesKind()
    {
        QFETCH(QString, issueKey);
        QFETCH(QStringList, offered);
        IssueDetailViewModel &model = m_jira->model;
        // Waits for both conditions, since a lowered flag with an empty list is also the state
        // before a load has begun.
        const auto typesLoaded = [&] {
            return waitUntil(
                [&] { return !model.availableIssueTypes().isEmpty() && !model.isLoadingIssueTypes(); });
        };
        const auto names = [&] {
            QStringList list;
            for (const JiraIssueType &type : model.availableIssueTypes())
                list.append(type.name);
            return list;
        };
        m_jira->show("ORB-8");
        model.startEditing(IssueDetailViewModel::IssueType);
        QVERIFY(typesLoaded());
        QCOMPARE(names(), QStringList({"Story", "Task", "Bug"}));

        m_jira->show(issueKey);
        model.startEditing(IssueDetailViewModel::IssueType);
        QVERIFY(typesLoaded());
        QCOMPARE(names(), offered);
    }

    // The two lists react differently to a failed load: priorities keep what was loaded before,
    // transitions become empty. Both lower their loading flag. Each list is filled first, so that
    // keeping and emptying can be told apart.
    void failedLoadersKeepOrEmptyTheirLists()
    {
        IssueDetailViewModel &model = m_jira->model;
        m_jira->show("ORB-8");
        test::run(model.loadPriorities());
        const qsizetype priorities = model.availablePriorities().size();
        m_jira->fail("GET", m_jira->platform("priority"), 500, 4);
        test::run(model.loadPriorities());
        QCOMPARE(model.availablePriorities().size(), priorities);
        QVERIFY(!model.isLoadingPriorities());

        test::run(model.loadTransitions());
        QVERIFY(!model.availableTransitions().isEmpty());
        m_jira->fail("GET", m_jira->platform("issue/ORB-8/transitions"), 500, 4);
        test::run(model.loadTransitions());
        QVERIFY(model.availableTransitions().isEmpty());
        QVERIFY(!model.isLoadingTransitions());
    }

    // Each row is checked in both directions, so the text must be short and still read back to the
    // same number. Whole values carry no decimals, 2.5 takes the decimal sign of the locale, a
    // third needs sixteen digits, and 1e300 uses an exponent instead of 301 digits.
    void storyPointTexts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("text");
        const QLocale c = QLocale::c();
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("whole") << c << 3.0 << "3";
        QTest::newRow("negative whole") << c << -2.0 << "-2";
        QTest::newRow("half") << c << 2.5 << "2.5";
        QTest::newRow("half, German") << german << 2.5 << "2,5";
        QTest::newRow("tenth") << c << 0.1 << "0.1";
        QTest::newRow("thirds") << c << 1.0 / 3 << "0.3333333333333333";
        QTest::newRow("huge") << c << 1e300 << "1e+300";
    }

    void storyPointTexts()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, points);
        QFETCH(QString, text);
        QCOMPARE(IssueDetailViewModel::storyPointsText(points, locale), text);
        // Wrapped in std::optional, the numbers are compared with ==, not with the fuzzy
        // comparison QCOMPARE uses for plain doubles, so the round trip has to be exact.
        QCOMPARE(IssueDetailViewModel::parseStoryPoints(text, locale), std::optional(points));
    }

    void dueDatesParseOnlyInTheirPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("day") << "2024-05-17" << QDate(2024, 5, 17);
        QTest::newRow("other pattern") << "17/05/2024" << QDate();
        // Fits the pattern but names no real day, so it must be refused, not rolled over into
        // March.
        QTest::newRow("no such day") << "2024-02-30" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    void dueDatesParseOnlyInTheirPattern()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const std::optional<QDateTime> parsed = IssueDetailViewModel::parseDueDate(text);
        // An invalid QDate in the table stands for "must not parse", so one column covers both
        // outcomes.
        QCOMPARE(parsed.has_value(), date.isValid());
        if (parsed)
            QCOMPARE(parsed->date(), date);
        QVERIFY(!IssueDetailViewModel::parseDueDate(std::nullopt));
    }
};

// Provides a main with a QCoreApplication, enough for the event loop the waits need, without a
// GUI. The moc include after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(IssueDetailLoadingTest)
#include "tst_issuedetailloading.moc"
