#pragma once

#include "AttachmentService.h"
#include "CommentService.h"
#include "FakeJiraServer.h"
#include "FakeJiraSite.h"
#include "IssueDetailViewModel.h"
#include "IssueService.h"
#include "JiraAPIClient.h"
#include "ProjectService.h"
#include "TaskOutcome.h"
#include "UnsettledChanges.h"
#include "UsageEventSink.h"
#include "UserService.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QQmlEngine;

namespace quillmere::testing {

// Records usage events with their properties.
class RecordingSink : public UsageEventSink
{
public:
    void capture(const QString &event, const QVariantMap &properties) override
    {
        events.append({event, properties});
    }
    QStringList names() const;
    QList<QPair<QString, QVariantMap>> events;
};

// The sample site behind the fake Jira Cloud, a client signed in to it, the five services and
// an issue detail view model over them whose reports to the board are recorded.
struct DetailFixture
{
    FakeJiraServer server;
    FakeJiraSite site;
    JiraAPIClient client;
    IssueService issueService {client};
    CommentService commentService {client};
    UserService userService {client};
    AttachmentService attachmentService {client};
    ProjectService projectService {client};
    UnsettledChanges unsettledChanges {issueService};
    RecordingSink usage;
    IssueDetailViewModel model;
    QList<JiraIssue> updatedIssues; // what onIssueUpdated received
    QStringList removedKeys; // what onIssueRemoved received
    QStringList goneKeys; // what onIssueGone received

    DetailFixture();

    QString platform(const QString &pathPattern) const { return site.platformPattern(pathPattern); }
    // The "fields" objects of the updates sent for one issue, in order.
    QList<QJsonObject> sentFieldUpdates(const QString &issueKey) const;
    qsizetype requestCount(const QByteArray &method, const QString &pathPattern) const;
    // The route's next `calls` answers come late.
    void delay(const QByteArray &method, const QString &pathPattern, std::chrono::milliseconds by,
               int calls = 1);
    void fail(const QByteArray &method, const QString &pathPattern, int status, int calls = 1);
    // Loads the issue and waits for it.
    void show(const QString &issueKey);
};

// What the gallery opens viewers through: open(attachment, client), current() the video viewer
// shown or null. Null, with the reason warned, when it cannot be made.
std::unique_ptr<QObject> makeLightboxOpener(QQmlEngine &engine);

// Runs the event loop until `done` holds or 30 seconds passed (more in a slower build).
bool waitUntil(const std::function<bool()> &done);

} // namespace quillmere::testing
