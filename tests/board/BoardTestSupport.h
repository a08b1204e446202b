#pragma once

#include "APIError.h"
#include "AppSettings.h"
#include "AttachmentService.h"
#include "BoardColumn.h"
#include "BoardColumnListModel.h"
#include "BoardIssueActions.h"
#include "BoardService.h"
#include "CommentService.h"
#include "FakeJiraServer.h"
#include "FakeJiraSite.h"
#include "FieldService.h"
#include "IssueService.h"
#include "JiraAPIClient.h"
#include "JiraTransition.h"
#include "MainViewModel.h"
#include "ProjectService.h"
#include "UnsettledChanges.h"
#include "UsageEventSink.h"
#include "UserService.h"

#include <QAbstractItemModelTester>
#include <QCoroSignal>
#include <QCoroTask>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace quillmere::testing {

// The sample site behind the fake Jira Cloud, a client signed in to it, the services over that
// client, and settings kept in a file of their own.
struct JiraFixture
{
    FakeJiraServer server;
    FakeJiraSite site;
    JiraAPIClient client;
    BoardService boardService {client};
    IssueService issueService {client};
    ProjectService projectService {client};
    UserService userService {client};
    FieldService fieldService {client};
    CommentService commentService {client};
    AttachmentService attachmentService {client};
    UnsettledChanges unsettledChanges {issueService};
    QTemporaryDir directory;
    std::unique_ptr<QSettings> preferences;
    std::unique_ptr<AppSettings> settings;

    JiraFixture();

    // The settings file as stored, for checks of what was persisted.
    QVariant storedPreference(const QString &key) const;
    // What a main view model is made of, over this fixture's site.
    MainViewModel::Services mainServices();

    QString agile(const QString &pathPattern) const { return site.agilePattern(pathPattern); }
    QString platform(const QString &pathPattern) const { return site.platformPattern(pathPattern); }
    // Serves board `boardId`: a configuration with these columns (their names, status ids and
    // limits) and, as the board's issues, the issues of all columns in column order.
    void serveBoard(qint64 boardId, const QList<BoardColumn> &columns);
    // The route's next `calls` answers come `milliseconds` late.
    void delay(const QByteArray &method, const QString &pattern, int milliseconds, int calls = 1);
};

// What the column model shows: "column:rows" for every column, a card row by its key and a
// lane's header as "[lane id, count]", with " collapsed" when it is.
QStringList shown(const BoardColumnListModel &model);

// Attaches a QAbstractItemModelTester to the column model and to every lane and card model it
// holds, now and whenever rows are added; each tester lives as long as its model.
void attachModelTesters(BoardColumnListModel *columns);

// Waits, with the event loop running, until the task ends; QCoro::waitFor on its own never
// returns from a task that throws, and these tasks never throw.
void run(QCoro::Task<> task);
// Runs the event loop until `done` holds or a few seconds passed (more in a slower build).
bool waitUntil(const std::function<bool()> &done);

// Records usage events.
class RecordingSink : public UsageEventSink
{
public:
    void capture(const QString &event, const QVariantMap &properties) override
    {
        events.append(event + QLatin1Char(':') + properties.value(QStringLiteral("source")).toString());
    }
    QStringList events; // "status_changed:drag"
};

// One answer the test gives when it chooses to.
class PendingReply : public QObject
{
    Q_OBJECT

public:
    QList<JiraTransition> transitions;
    std::exception_ptr error;
    bool taken = false; // the waiting call has its answer

signals:
    void released();
};

// The issue operations of the board with answers held back: every call waits until the test
// releases it, so a test can order replies, refreshes and further moves as it likes.
class ControlledIssueActions : public BoardIssueActions
{
public:
    struct Call
    {
        QString operation; // "transitions", "transition", "rank"
        QStringList arguments;
        std::shared_ptr<PendingReply> reply;
        bool answered = false;
    };

    QCoro::Task<QList<JiraTransition>> fetchTransitions(QString issueKey) override;
    QCoro::Task<> performTransition(QString issueKey, QString transitionId) override;
    QCoro::Task<> rankIssue(QString issueKey, QString relativeTo, bool before) override;
    std::shared_ptr<void> holdChange(QString) override { return {}; }
    void markOutcomeUnknown(const std::shared_ptr<void> &) override { }
    void markNotMade() override { }

    // Answers call `index` (in the order the calls came) and returns once the board has
    // handled the answer.
    void succeed(qsizetype index, const QList<JiraTransition> &transitions = {});
    void fail(qsizetype index, const APIError &error = APIError::httpError(500, QStringLiteral("Boom")));
    // Fails every call still waiting and forgets all calls, so that no call stays suspended
    // past the test that made it.
    void failUnanswered();
    // "transitions ORB-1", "transition ORB-1 31", "rank ORB-1 ORB-2 before"
    QStringList callLog() const;

    QList<Call> calls;

private:
    std::shared_ptr<PendingReply> open(const QString &operation, const QStringList &arguments);
    void release(qsizetype index);
};

JiraTransition makeTransition(const QString &id, const QString &toStatusId, const QString &name = QString());

} // namespace quillmere::testing
