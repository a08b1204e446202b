// A board of 5,000 issues in 8 columns: how long the board takes to build its columns from
// the fetched issues (on the board service's worker, waited for), to apply a change of the
// search text, and to regroup into lanes by epic, each alone and followed by the update of the
// list models the views read.
#include "BoardColumnListModel.h"
#include "BoardService.h"
#include "ColumnArrangement.h"
#include "IssueVisibility.h"
#include "JiraAPIClient.h"
#include "SwimlaneGrouping.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace quillmere;

namespace {

constexpr int issueCount = 5000;
constexpr int columnCount = 8;
const QStringList words {"pantry",  "list",     "sync",    "meal",   "plan",   "share",
                         "barcode", "scan",     "offline", "recipe", "budget", "checkout",
                         "family",  "reminder", "widget",  "export"};

// Column c owns the statuses 100 + 2c and 101 + 2c, so column 3 gets 106 and 107. The 8 columns
// together cover 100 to 115 without a gap, which is the range issues() draws from; the two must
// change together, or some issues would match no column.
JiraAgileBoardConfiguration configuration()
{
    JiraAgileBoardConfiguration board;
    board.id = 1;
    for (int c = 0; c < columnCount; ++c) {
        JiraAgileBoardConfiguration::Column column;
        column.name = QStringLiteral("Column %1").arg(c);
        column.statuses = {{QString::number(100 + 2 * c)}, {QString::number(101 + 2 * c)}};
        board.columnConfig.columns.append(column);
    }
    return board;
}

QList<JiraIssue> issues()
{
    // The fixed seed makes the same issues on every start, so figures from two starts compare.
    // Each draw moves the generator on, so adding, removing or reordering a draw in the loop
    // changes the data that follows.
    QRandomGenerator random(7);
    QList<JiraIssue> result;
    for (int i = 0; i < issueCount; ++i) {
        JiraIssue issue;
        issue.id = QString::number(10000 + i);
        issue.key = QStringLiteral("ORB-%1").arg(i + 1);
        QStringList summary;
        for (int w = 0; w < 6; ++w)
            summary.append(words.at(random.bounded(words.size())));
        issue.fields.edit().summary = summary.join(QLatin1Char(' '));
        JiraStatus status;
        // The bound is exclusive: with 8 columns it draws 0 to 15, giving status ids 100 to 115.
        status.id = QString::number(100 + random.bounded(2 * columnCount));
        status.name = QStringLiteral("Status ") + status.id;
        status.statusCategory = JiraStatus::StatusCategory {3, QStringLiteral("indeterminate"), {}, {}};
        issue.fields.edit().status = status;
        JiraUser assignee;
        assignee.accountId = QStringLiteral("user-%1").arg(random.bounded(20));
        assignee.displayName = QStringLiteral("User ") + assignee.accountId;
        issue.fields.edit().assignee = assignee;
        JiraEpicLink epic;
        // With 30 keys over 5,000 issues, an epic holds about 167 issues on average, spread across
        // the columns, since status and epic are drawn independently.
        epic.key = QStringLiteral("EPIC-%1").arg(random.bounded(30));
        epic.name = QStringLiteral("Epic ") + *epic.key;
        issue.fields.edit().epic = epic;
        issue.fields.edit().updated = QStringLiteral("2026-11-03T09:12:44.123+0000");
        // The estimate is a whole number from 0 to 12, stored under the same field id that main()
        // passes to the models as the estimation field.
        issue.fields.edit().additionalFields.insert(QStringLiteral("customfield_10016"),
                                                    qint64(random.bounded(13)));
        result.append(issue);
    }
    return result;
}

// The median of `runs` timings, in milliseconds.
double measure(int runs, const std::function<void()> &setUp, const std::function<void()> &work)
{
    QList<double> timings;
    for (int run = 0; run < runs; ++run) {
        // Lets go of list models dropped by the last run, as the event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Runs before the timer starts, so the work of resetting state between runs stays out of
        // the figure.
        setUp();
        QElapsedTimer timer;
        timer.start();
        work();
        timings.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(timings.begin(), timings.end());
    // Sorted, 15 timings give the one at index 7, with seven on either side. An even count gives
    // the upper of the two middle ones, and `runs` must be at least 1, as an empty list has no
    // element to read.
    return timings.at(timings.size() / 2);
}

// Filters first and groups second, so lanes are made only from the issues that passed the filter.
// Callers pass the same `now` each time, which keeps the filter's result independent of when a run
// happens.
QList<ColumnPresentation> present(const QList<BoardColumn> &columns, const FilterState &filter,
                                  SwimlaneStrategy strategy, const QDateTime &now)
{
    QList<ColumnPresentation> presentation;
    for (const BoardColumn &column : filteredColumns(columns, filter, 14, now))
        presentation.append({column, groupIssues(column.issues, strategy)});
    return presentation;
}

void print(const char *what, double milliseconds)
{
    std::printf("%-58s %8.2f ms\n", what, milliseconds);
}

} // namespace

int main(int argc, char **argv)
{
    // Made before any measurement, because waiting for the service's task runs an event loop,
    // which needs the application object.
    QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.quillmere.*.debug=false"));
    JiraAPIClient client;
    BoardService service(client);
    const JiraAgileBoardConfiguration board = configuration();
    const QList<JiraIssue> fetched = issues();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const CardPresentation estimation {QStringLiteral("customfield_10016")};
    constexpr int runs = 15;

    // Declared outside the measurements because they feed each other: the filter and regroup
    // timings below work on the columns that the last run of the second measurement leaves here.
    QList<BoardColumn> columns;
    print("build columns from 5,000 fetched issues",
          measure(
              runs, [] {},
              [&] {
                  // Blocks in a local event loop until the task has finished, so the timing
                  // includes the worker's time and the handover back to this thread.
                  columns = QCoro::waitFor(service.buildColumns(board, fetched));
                  makeColumnIdsUnique(columns);
                  sortByColumnOrder(columns, {});
              }));

    BoardColumnListModel model;
    FilterState filter;
    print("build columns and fill empty list models",
          measure(
              runs, [&] { model.sync({}, {}, estimation); },
              [&] {
                  // Building is repeated inside the timed part, so this figure contains the column
                  // build as well as the filling. Taking the build figure from it roughly gives
                  // the cost of filtering, lanes and models.
                  columns = QCoro::waitFor(service.buildColumns(board, fetched));
                  makeColumnIdsUnique(columns);
                  model.sync(present(columns, filter, SwimlaneStrategy::None, now), {}, estimation);
              }));

    const QStringList searches {"pantry", "pantry sync", "orb-12", "", "meal"};
    // Each run takes the next search. 15 runs go through the 5 searches three times, so `next`
    // stands at 15 afterwards and the second search measurement starts again with the first text.
    // The median is then over the mixture of searches, not over one of them.
    int next = 0;
    FilterState searched;
    print("search text change: filtered columns",
          measure(
              runs, [&] { searched.searchText = searches.at(next++ % searches.size()); },
              [&] { filteredColumns(columns, searched, 14, now); }));
    print("search text change: with lanes and list models",
          measure(
              runs, [&] { searched.searchText = searches.at(next++ % searches.size()); },
              [&] { model.sync(present(columns, searched, SwimlaneStrategy::None, now), {}, estimation); }));

    // Puts the unfiltered board back into the models, untimed, so that the first regrouping below
    // does not also pay for undoing the last search.
    model.sync(present(columns, filter, SwimlaneStrategy::None, now), {}, estimation);
    print("regroup by epic: lanes of every column",
          measure(
              runs, [] {},
              [&] {
                  // The const view keeps the loop from detaching the shared list, which would add
                  // a copy to the timing. The lanes are dropped, as only the grouping is timed
                  // here.
                  for (const BoardColumn &column : std::as_const(columns))
                      groupIssues(column.issues, SwimlaneStrategy::Epic);
              }));
    // Flipped before each run, so the first run goes to epic lanes and the second goes back. Of 15
    // runs, 8 go to epics and 7 return, and one median covers both directions.
    bool byEpic = false;
    print("regroup by epic and back: with list models",
          measure(
              runs, [&] { byEpic = !byEpic; },
              [&] {
                  const SwimlaneStrategy strategy = byEpic ? SwimlaneStrategy::Epic : SwimlaneStrategy::None;
                  model.sync(present(columns, filter, strategy, now), {}, estimation);
              }));
    return 0;
}
