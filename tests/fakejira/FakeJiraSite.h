#pragma once

#include "FakeJiraServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace quillmere {

// One Jira Cloud site held in memory and served through a FakeJiraServer: the platform API
// ("/ex/jira/<cloud id>/rest/api/3/…") and the agile API ("…/rest/agile/1.0/…") of the calls the
// client makes, answering as Jira does. Its state is loaded from a folder laid out like the sample
// site (a missing file leaves that part of the site empty) and changes as requests arrive:
// transitions move issues, ranks reorder them, comments and attachments are added, issues are
// edited, archived and deleted.
class FakeJiraSite
{
public:
    enum class ProjectListShape {
        BareArray, // GET project as Jira Cloud answers it
        PageObject, // the paged form of project/search
    };

    explicit FakeJiraSite(FakeJiraServer &server,
                          const QString &directory = QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR));

    FakeJiraServer &server() const { return m_server; }
    // The id of the first site in site.json; requests for any other cloud id find no route.
    const QString &cloudId() const { return m_cloudId; }
    // The "url" of that site.
    const QString &siteUrl() const { return m_siteUrl; }
    // Patterns for FakeJiraServer::receivedRequests() and FakeJiraServer::route().
    QString platformPattern(const QString &pathPattern) const;
    QString agilePattern(const QString &pathPattern) const;

    // Knobs for tests.
    void setProjectListShape(ProjectListShape shape) { m_projectListShape = shape; }
    // Caps every offset-paged answer (boards, board issues, comments, create metadata, search).
    void setMaxPageSize(int maxPageSize) { m_maxPageSize = maxPageSize; }
    // The agile API answers 401 to every call, as for a token without the agile scopes.
    void withholdAgileScope() { m_agileScopeWithheld = true; }
    // The agile API answers 401 to the configuration and issues of this one board.
    void withholdBoardScope(int boardId) { m_withheldBoards.insert(boardId); }
    // The issue type's create screen in the project no longer offers the field: its metadata
    // leaves it out and a create that sets it is refused.
    void removeCreateField(const QString &projectKey, const QString &issueTypeId, const QString &fieldId);
    // A rank that includes this issue leaves it where it is and reports `message` for it (207).
    void failRank(const QString &issueKey, const QString &message)
    {
        m_rankFailures.insert(issueKey, message);
    }

    // Answers each page of a board's issues from a file in `directory`, written when the page is
    // first asked for, as a web server serves a file: a page asked for again costs reading it,
    // not a search. Later changes to the site do not reach a page already written.
    void servePagesFromFiles(const QString &directory) { m_pageDirectory = directory; }

    // Each issue made from now on is missed by the next `searches` searches, as Jira's index
    // catches up with a write only after a while.
    void setSearchLag(int searches) { m_searchLag = searches; }

    // State, in the agile representation the sample site stores.
    QJsonObject issue(const QString &keyOrId) const;
    // Keys of the issues that are neither archived nor deleted, in rank order.
    QStringList rankedKeys() const;
    QStringList boardIssueKeys(int boardId) const;
    bool isArchived(const QString &key) const { return m_archived.contains(key); }
    QJsonArray comments(const QString &issueKey) const { return m_comments.value(issueKey); }
    // Gives an issue these comments instead of its own (a long discussion, say).
    void setComments(const QString &issueKey, const QJsonArray &comments)
    {
        m_comments.insert(issueKey, comments);
    }
    QByteArray attachmentContent(const QString &attachmentId) const
    {
        return m_attachmentContent.value(attachmentId);
    }
    const QJsonObject &myself() const { return m_myself; }
    // Adds an issue at the bottom of the rank; it joins the boards of its project that hold its type.
    void addIssue(const QJsonObject &issue);

private:
    struct Board
    {
        QJsonObject record; // as the boards page lists it
        QJsonObject configuration; // the board configuration answer
        QSet<QString> issueKeys;
    };

    using Request = FakeJiraServer::Request;
    using Response = FakeJiraServer::Response;
    using Filter = std::function<bool(const QJsonObject &issue)>;

    struct Jql
    {
        Filter matches;
        std::function<bool(const QJsonObject &a, const QJsonObject &b)> lessThan; // absent: rank order
    };

    void load(const QString &directory);
    void registerProjectRoutes();
    void registerAgileRoutes();
    void registerIssueRoutes();
    void registerCommentRoutes();
    void registerUserRoutes();
    void registerFieldRoutes();
    void registerAttachmentRoutes();
    void registerSearchRoutes();
    void registerCreateRoutes();
    void registerPropertyRoutes();

    // Keeps the entity properties a create or a comment carries ("issue:<id>", "comment:<id>");
    // a refusal when they are not a list of key and value.
    std::optional<Response> storeProperties(const QString &entity, const QJsonValue &properties);

    // Every REST route checks the bearer token first, as the gateway does.
    void platformRoute(const QByteArray &method, const QString &pathPattern, FakeJiraServer::Handler handler);
    void agileRoute(const QByteArray &method, const QString &pathPattern, FakeJiraServer::Handler handler);

    static Response gatewayUnauthorized();
    qsizetype indexOfIssue(const QString &keyOrId) const;
    QJsonObject project(const QString &keyOrId) const;
    QJsonObject user(const QString &accountId) const;
    // The issue as the platform API shows it: no agile-only fields, a platform "self".
    QJsonObject platformIssue(const QJsonObject &issue) const;
    void touch(QJsonObject &fields) const;
    // A rough rendering of a document's blocks, enough to stand for Jira's rendered HTML.
    static QString renderedHtml(const QJsonObject &document);
    Response missingIssue() const;
    // What Jira says of a summary it refuses, a create's or an edit's; empty for one it takes.
    static QString summaryRefusal(const QJsonValue &summary);
    int pageSize(const Request &request, int byDefault, int maximum) const;
    static int startAt(const Request &request);

    struct InvalidJql
    {
        QString message;
    };
    // Parses the subset of JQL the client sends; throws InvalidJql with Jira's message.
    Jql parseJql(const QString &text) const;
    QList<QJsonObject> search(const QList<QJsonObject> &candidates, const Jql &jql) const;

    std::optional<Response> applyFieldUpdate(QJsonObject &issue, const QJsonObject &fields) const;
    Response rank(const QJsonObject &body);
    Response boardIssues(const Board &board, const Request &request) const;
    Response boardIssuesFromFile(const Board &board, const Request &request) const;
    const Board *board(const QString &id) const;

    FakeJiraServer &m_server;
    QString m_cloudId;
    QString m_siteUrl;
    bool m_agileScopeWithheld = false;
    QSet<int> m_withheldBoards;
    QHash<QString, QString> m_rankFailures;
    ProjectListShape m_projectListShape = ProjectListShape::BareArray;
    int m_maxPageSize = 0;

    QJsonArray m_projects;
    QJsonObject m_projectPage;
    QHash<QString, QJsonObject> m_projectDetails; // by key
    QHash<QString, QJsonArray> m_projectStatuses; // by key
    QHash<QString, QJsonArray> m_projectVersions; // by key
    QHash<QString, QJsonArray> m_projectComponents; // by key
    QJsonArray m_priorities;
    QJsonArray m_issueTypes;
    QJsonArray m_fields;
    QJsonArray m_users;
    QJsonObject m_myself;
    QHash<QString, QJsonArray> m_createMeta; // by "<project key>-<issue type id>"
    QHash<QString, QJsonArray> m_transitions; // by status id
    QList<Board> m_boards;

    QList<QJsonObject> m_issues; // rank order, archived ones included
    QSet<QString> m_archived;
    QHash<QString, QJsonArray> m_comments; // by issue key
    QHash<QString, QByteArray> m_attachmentContent;
    QHash<QString, QByteArray> m_attachmentThumbnails;
    QHash<QString, QByteArray> m_attachmentTypes; // MIME type of the content
    QHash<QString, QJsonObject> m_properties; // "issue:<id>" or "comment:<id>" → key → value
    QHash<QString, int> m_searchMisses; // issue key → searches that still miss it
    int m_searchLag = 0;
    QString m_pageDirectory; // empty: every page is searched for anew
    int m_nextCommentId = 20000;
    int m_nextAttachmentId = 20000;
};

} // namespace quillmere
