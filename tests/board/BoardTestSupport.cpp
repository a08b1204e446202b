/*
 * Backs board tests with three things: a client wired to a fake server, text views and consistency
 * testers for the board models, and issue actions that a test answers by hand. JiraFixture sets up
 * server, client and settings, and serveBoard() then registers the replies for one board.
 * ControlledIssueActions records each call and suspends it on a PendingReply; succeed() or fail()
 * stores the answer and release() wakes the call. run() and waitUntil() keep the event loop
 * turning, which the suspended calls need to go on.
 */
#include "BoardTestSupport.h"

#include "JsonSettingsFormat.h"
#include "TestBounds.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace quillmere::testing {

namespace {

// Hands out the token that JiraFixture's constructor grants on the server; the two strings must
// stay equal, or the client would present a token that was never granted.
class StaticTokenProvider : public TokenProvider
{
public:
    QCoro::Task<> refreshTokenIfNeeded() override { co_return; }
    QCoro::Task<QString> currentAccessToken() override { co_return QStringLiteral("board-test-token"); }
};

QJsonObject configurationJson(qint64 boardId, const QList<BoardColumn> &columns)
{
    QJsonArray configured;
    for (const BoardColumn &column : columns) {
        QJsonArray statuses;
        for (const QString &id : column.statusIds)
            statuses.append(QJsonObject {{QStringLiteral("id"), id}});
        QJsonObject entry {{QStringLiteral("name"), column.name}, {QStringLiteral("statuses"), statuses}};
        // An unset limit is left out, not sent as 0 or null.
        if (column.minLimit)
            entry.insert(QStringLiteral("min"), *column.minLimit);
        if (column.maxLimit)
            entry.insert(QStringLiteral("max"), *column.maxLimit);
        configured.append(entry);
    }
    return {{QStringLiteral("id"), boardId},
            {QStringLiteral("name"), QStringLiteral("Board %1").arg(boardId)},
            {QStringLiteral("columnConfig"), QJsonObject {{QStringLiteral("columns"), configured}}}};
}

} // namespace

// site and client are built from server, so server must be declared before both: members are
// initialised in the order of declaration, not of this list.
JiraFixture::JiraFixture()
    : site(server)
    , client(server.baseUrl())
{
    server.grantAccessToken(QStringLiteral("board-test-token"));
    client.configure(site.cloudId(), std::make_shared<StaticTokenProvider>());
    // Waits that the client makes through its sleeper end at once, so they cost a test no time.
    client.setSleeper([](Seconds, CancellationToken) -> QCoro::Task<> { co_return; });
    preferences = std::make_unique<QSettings>(directory.filePath(QStringLiteral("preferences.json")),
                                              jsonSettingsFormat());
    settings = std::make_unique<AppSettings>(preferences.get());
}

MainViewModel::Services JiraFixture::mainServices()
{
    return {projectService, boardService,   issueService,      userService,     fieldService,
            *settings,      commentService, attachmentService, unsettledChanges};
}

QVariant JiraFixture::storedPreference(const QString &key) const
{
    // Changes may still be only in memory; sync() writes them to the file before the second
    // QSettings opens it.
    preferences->sync();
    QSettings stored(directory.filePath(QStringLiteral("preferences.json")), jsonSettingsFormat());
    return stored.value(key);
}

// The handlers copy the JSON built here, so later changes to columns do not reach the replies.
// Issues of all columns go out as one flat list, whatever page is asked for, so only an issue's
// own status can say where it belongs: give it one of its column's statusIds.
void JiraFixture::serveBoard(qint64 boardId, const QList<BoardColumn> &columns)
{
    const QJsonObject configuration = configurationJson(boardId, columns);
    QJsonArray issues;
    for (const BoardColumn &column : columns) {
        for (const JiraIssue &issue : column.issues)
            issues.append(issue.toJson());
    }
    const QString board = QStringLiteral("board/%1").arg(boardId);
    server.route("GET", agile(board + QStringLiteral("/configuration")),
                 [configuration](const FakeJiraServer::Request &) {
                     return FakeJiraServer::Response::json(configuration);
                 });
    server.route("GET", agile(board + QStringLiteral("/issue")), [issues](const FakeJiraServer::Request &) {
        return FakeJiraServer::Response::json(QJsonObject {{QStringLiteral("startAt"), 0},
                                                           {QStringLiteral("maxResults"), 50},
                                                           {QStringLiteral("total"), issues.size()},
                                                           {QStringLiteral("issues"), issues}});
    });
}

void JiraFixture::delay(const QByteArray &method, const QString &pattern, int milliseconds, int calls)
{
    server.injectFault(method, pattern, {.delay = std::chrono::milliseconds(milliseconds)}, calls);
}

namespace {

void attachTester(QAbstractItemModel *model)
{
    // The model is the tester's parent and deletes it. In QtTest mode a broken model rule fails
    // the running test.
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

// Calls `attach` for the child model of every row, present and future.
template<typename Model, typename Child>
void followRows(Model *model, Child *(Model::*childAt)(int) const, void (*attach)(QAbstractItemModel *))
{
    for (int row = 0; row < model->rowCount(); ++row)
        attach((model->*childAt)(row));
    // rowsInserted arrives after the rows are in place, so childAt finds their models. Both ends
    // count: two rows inserted at 3 give first 3 and last 4.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                     [model, childAt, attach](const QModelIndex &, int first, int last) {
                         for (int row = first; row <= last; ++row)
                             attach((model->*childAt)(row));
                     });
}

} // namespace

// Gives one text per column. Column "c1" with a lane header "L" of two issues and the cards A and
// B reads "c1:[L 2],A,B"; a collapsed header reads "[L 2 collapsed]". A row of any kind but "card"
// is shown as a header.
QStringList shown(const BoardColumnListModel &model)
{
    QStringList described;
    for (int row = 0; row < model.rowCount(); ++row) {
        const ColumnRowListModel *rows = model.rowsAt(row);
        QStringList rowTexts;
        for (int at = 0; at < rows->rowCount(); ++at) {
            const QModelIndex index = rows->index(at);
            if (rows->data(index, ColumnRowListModel::RowKindRole) == QLatin1String("card")) {
                rowTexts.append(rows->data(index, ColumnRowListModel::IssueKeyRole).toString());
                continue;
            }
            const bool collapsed = rows->data(index, ColumnRowListModel::IsCollapsedRole).toBool();
            rowTexts.append(QStringLiteral("[%1 %2%3]")
                                .arg(rows->data(index, ColumnRowListModel::LaneIdRole).toString())
                                .arg(rows->data(index, ColumnRowListModel::IssueCountRole).toInt())
                                .arg(collapsed ? QStringLiteral(" collapsed") : QString()));
        }
        described.append(model.data(model.index(row), BoardColumnListModel::ColumnIdRole).toString()
                         + QLatin1Char(':') + rowTexts.join(QLatin1Char(',')));
    }
    return described;
}

void attachModelTesters(BoardColumnListModel *columns)
{
    attachTester(columns);
    followRows(columns, &BoardColumnListModel::rowsAt, &attachTester);
}

void run(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}

bool waitUntil(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, testBound(5000));
}

QCoro::Task<QList<JiraTransition>> ControlledIssueActions::fetchTransitions(QString issueKey)
{
    // This local copy keeps the PendingReply alive while the call is suspended, even if calls is
    // cleared.
    const auto reply = open(QStringLiteral("transitions"), {issueKey});
    co_await qCoro(reply.get(), &PendingReply::released);
    // Set before the error is thrown, since release() waits for this flag on success and failure
    // alike.
    reply->taken = true;
    if (reply->error)
        std::rethrow_exception(reply->error);
    co_return reply->transitions;
}

QCoro::Task<> ControlledIssueActions::performTransition(QString issueKey, QString transitionId)
{
    const auto reply = open(QStringLiteral("transition"), {issueKey, transitionId});
    co_await qCoro(reply.get(), &PendingReply::released);
    reply->taken = true;
    if (reply->error)
        std::rethrow_exception(reply->error);
}

QCoro::Task<> ControlledIssueActions::rankIssue(QString issueKey, QString relativeTo, bool before)
{
    const auto reply =
        open(QStringLiteral("rank"),
             {issueKey, relativeTo, before ? QStringLiteral("before") : QStringLiteral("after")});
    co_await qCoro(reply.get(), &PendingReply::released);
    reply->taken = true;
    if (reply->error)
        std::rethrow_exception(reply->error);
}

void ControlledIssueActions::succeed(qsizetype index, const QList<JiraTransition> &transitions)
{
    calls.at(index).reply->transitions = transitions;
    release(index);
}

void ControlledIssueActions::fail(qsizetype index, const APIError &error)
{
    calls.at(index).reply->error = std::make_exception_ptr(error);
    release(index);
}

void ControlledIssueActions::release(qsizetype index)
{
    QVERIFY2(index < calls.size() && !calls.at(index).answered, "no such call waits for an answer");
    calls[index].answered = true;
    // Resumed code may start new calls and so reallocate the list; this copy stays valid through
    // that.
    const std::shared_ptr<PendingReply> reply = calls.at(index).reply;
    emit reply->released();
    // The awaiting call resumes from the event loop; what follows it runs in the same turn.
    QVERIFY(QTest::qWaitFor([&] { return reply->taken; }, 5000));
}

void ControlledIssueActions::failUnanswered()
{
    // The size is read anew on each pass, so a call that starts while an earlier one fails is
    // failed too.
    for (qsizetype index = 0; index < calls.size(); ++index) {
        if (!calls.at(index).answered)
            fail(index);
    }
    calls.clear();
}

// Lists answered calls as well, in the order they started, for example "rank A-1 B-2 before".
QStringList ControlledIssueActions::callLog() const
{
    QStringList log;
    for (const Call &call : calls)
        log.append((QStringList {call.operation} + call.arguments).join(QLatin1Char(' ')));
    return log;
}

std::shared_ptr<PendingReply> ControlledIssueActions::open(const QString &operation,
                                                           const QStringList &arguments)
{
    auto reply = std::make_shared<PendingReply>();
    // The list and the suspended call share this one reply object; that is how an answer reaches
    // the call.
    calls.append({operation, arguments, reply});
    return reply;
}

// A null name gives "Transition 31" for id "31"; the target status is named after its own id.
JiraTransition makeTransition(const QString &id, const QString &toStatusId, const QString &name)
{
    JiraTransition transition;
    transition.id = id;
    transition.name = name.isNull() ? QStringLiteral("Transition ") + id : name;
    transition.to.id = toStatusId;
    transition.to.name = QStringLiteral("Status ") + toStatusId;
    return transition;
}

} // namespace quillmere::testing
