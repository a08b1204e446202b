/*
 * Fills an in-memory Jira site from a folder of JSON files, then puts routes for it on a server. A
 * request that matches such a route first passes a bearer token check, and for the agile API a
 * scope check as well, before its handler runs. The order of the m_issues list is the rank order.
 * Boards hold only sets of issue keys, so a board's contents are worked out from that list at each
 * call and follow a change of rank or an archiving by themselves. Issues are kept in their agile
 * form and trimmed on a copy for the platform API.
 */
#include "FakeJiraSite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace quillmere {

namespace {

// A file that can't be opened gives Undefined and one that isn't JSON gives an empty object.
// Callers chain toArray() or toObject(), which turn either into an empty container, so a missing
// file and a broken one both load as "no data" without an error.
QJsonValue readJson(const QDir &directory, const QString &name)
{
    QFile file(directory.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue(QJsonValue::Undefined);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (document.isArray())
        return document.array();
    return document.object();
}

// Files named "<prefix><part>.json", keyed by <part>.
QHash<QString, QJsonValue> readJsonFamily(const QDir &directory, const QString &prefix)
{
    QHash<QString, QJsonValue> family;
    const QStringList names = directory.entryList({prefix + QStringLiteral("*.json")}, QDir::Files);
    // The filter guarantees both ends of the name, so cutting the prefix and the five characters
    // of ".json" leaves the part: with the prefix "versions-", "versions-ABC.json" is stored under
    // "ABC".
    for (const QString &name : names)
        family.insert(name.mid(prefix.size()).chopped(5), readJson(directory, name));
    return family;
}

} // namespace

// load() has to come first: the route patterns contain the cloud id, which is read from site.json.
// The handlers keep a pointer to this object, so it must outlive any request the server still
// dispatches to them.
FakeJiraSite::FakeJiraSite(FakeJiraServer &server, const QString &directory)
    : m_server(server)
{
    load(directory);
    registerProjectRoutes();
    registerAgileRoutes();
    registerIssueRoutes();
    registerCommentRoutes();
    registerUserRoutes();
    registerFieldRoutes();
    registerAttachmentRoutes();
    registerSearchRoutes();
    registerCreateRoutes();
    registerPropertyRoutes();
}

void FakeJiraSite::load(const QString &path)
{
    const QDir directory(path);
    const QJsonArray sites = readJson(directory, QStringLiteral("site.json")).toArray();
    const QJsonObject site = sites.first().toObject();
    m_cloudId = site.value(QLatin1String("id")).toString(QStringLiteral("fake-cloud"));
    m_siteUrl = site.value(QLatin1String("url")).toString(QStringLiteral("https://fake.example.test"));
    // Only a site that is listed without this scope loses the agile API. With no site.json, or an
    // empty list, the default id and URL apply and the agile routes stay open.
    if (!sites.isEmpty()
        && !site.value(QLatin1String("scopes"))
                .toArray()
                .contains(QStringLiteral("read:board-scope:jira-software")))
        m_agileScopeWithheld = true;

    m_projects = readJson(directory, QStringLiteral("projects.json")).toArray();
    m_projectPage = readJson(directory, QStringLiteral("project-search.json")).toObject();
    // The prefix "project-" also picks up project-search.json and the project-statuses-*.json
    // files. The test for a "key" member keeps out arrays and objects that don't describe a single
    // project, and the details are filed under that key, not under the file name.
    for (const QJsonValue &value : readJsonFamily(directory, QStringLiteral("project-"))) {
        const QJsonObject project = value.toObject();
        if (project.contains(QLatin1String("key")))
            m_projectDetails.insert(project.value(QLatin1String("key")).toString(), project);
    }
    const auto statuses = readJsonFamily(directory, QStringLiteral("project-statuses-"));
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it)
        m_projectStatuses.insert(it.key(), it.value().toArray());
    const auto versions = readJsonFamily(directory, QStringLiteral("versions-"));
    for (auto it = versions.cbegin(); it != versions.cend(); ++it)
        m_projectVersions.insert(it.key(), it.value().toArray());
    const auto components = readJsonFamily(directory, QStringLiteral("components-"));
    for (auto it = components.cbegin(); it != components.cend(); ++it)
        m_projectComponents.insert(it.key(), it.value().toArray());
    // The part of the file name after the prefix is the whole lookup key:
    // "createmeta-ABC-10001.json" is stored under "ABC-10001", the same form removeCreateField()
    // builds from its arguments.
    const auto createMeta = readJsonFamily(directory, QStringLiteral("createmeta-"));
    for (auto it = createMeta.cbegin(); it != createMeta.cend(); ++it)
        m_createMeta.insert(it.key(), it.value().toObject().value(QLatin1String("fields")).toArray());

    m_priorities = readJson(directory, QStringLiteral("priorities.json")).toArray();
    m_issueTypes = readJson(directory, QStringLiteral("issuetypes.json")).toArray();
    m_fields = readJson(directory, QStringLiteral("fields.json")).toArray();
    m_users = readJson(directory, QStringLiteral("users.json")).toArray();
    m_myself = readJson(directory, QStringLiteral("myself.json")).toObject();

    const QJsonObject transitions = readJson(directory, QStringLiteral("transitions.json")).toObject();
    for (auto it = transitions.constBegin(); it != transitions.constEnd(); ++it)
        m_transitions.insert(it.key(), it.value().toObject().value(QLatin1String("transitions")).toArray());

    // The order of the issues in the file becomes the initial rank.
    for (const QJsonValue &issue : readJson(directory, QStringLiteral("issues.json"))
                                       .toObject()
                                       .value(QLatin1String("issues"))
                                       .toArray())
        m_issues.append(issue.toObject());

    const QJsonObject comments = readJson(directory, QStringLiteral("comments.json")).toObject();
    for (auto it = comments.constBegin(); it != comments.constEnd(); ++it)
        m_comments.insert(it.key(), it.value().toObject().value(QLatin1String("comments")).toArray());

    const QJsonObject attachments = readJson(directory, QStringLiteral("attachments.json")).toObject();
    for (auto it = attachments.constBegin(); it != attachments.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        QFile content(directory.filePath(entry.value(QLatin1String("file")).toString()));
        // An attachment whose content file can't be read gets no content entry, but its MIME type
        // is still recorded, so the two hashes needn't hold the same ids.
        if (content.open(QIODevice::ReadOnly))
            m_attachmentContent.insert(it.key(), content.readAll());
        m_attachmentTypes.insert(it.key(),
                                 entry.value(QLatin1String("metadata"))
                                     .toObject()
                                     .value(QLatin1String("mimeType"))
                                     .toString()
                                     .toLatin1());
        QFile thumbnail(directory.filePath(entry.value(QLatin1String("thumbnailFile")).toString()));
        if (thumbnail.open(QIODevice::ReadOnly))
            m_attachmentThumbnails.insert(it.key(), thumbnail.readAll());
    }

    const QJsonArray boards = readJson(directory, QStringLiteral("boards.json"))
                                  .toObject()
                                  .value(QLatin1String("values"))
                                  .toArray();
    for (const QJsonValue &value : boards) {
        Board board;
        board.record = value.toObject();
        // The numeric id names the board's other two files: board 7 reads board-config-7.json and
        // board-issues-7.json.
        const QString id = QString::number(board.record.value(QLatin1String("id")).toInteger());
        board.configuration = readJson(directory, QStringLiteral("board-config-%1.json").arg(id)).toObject();
        const QJsonArray issues = readJson(directory, QStringLiteral("board-issues-%1.json").arg(id))
                                      .toObject()
                                      .value(QLatin1String("issues"))
                                      .toArray();
        // Only the keys are taken from the board's file. The issue data comes from m_issues, so a
        // key with no issue there never shows up in boardIssueKeys().
        for (const QJsonValue &issue : issues)
            board.issueKeys.insert(issue.toObject().value(QLatin1String("key")).toString());
        m_boards.append(board);
    }
}

// The cloud id is escaped to match literally, while pathPattern stays a regular expression, so its
// captures reach the handler. Both are filled in by a single arg() call, which doesn't look for
// placeholders in the text it has just inserted.
QString FakeJiraSite::platformPattern(const QString &pathPattern) const
{
    return QStringLiteral("/ex/jira/%1/rest/api/3/%2")
        .arg(QRegularExpression::escape(m_cloudId), pathPattern);
}

QString FakeJiraSite::agilePattern(const QString &pathPattern) const
{
    return QStringLiteral("/ex/jira/%1/rest/agile/1.0/%2")
        .arg(QRegularExpression::escape(m_cloudId), pathPattern);
}

void FakeJiraSite::platformRoute(const QByteArray &method, const QString &pathPattern,
                                 FakeJiraServer::Handler handler)
{
    // The check runs for each request, not at registration, so a token that is revoked or expires
    // in the middle of a test is refused from then on.
    m_server.route(method, platformPattern(pathPattern),
                   [this, handler = std::move(handler)](const Request &request) {
                       if (!m_server.isAuthorized(request))
                           return gatewayUnauthorized();
                       return handler(request);
                   });
}

// The gateway's error has "code" and "message" members, unlike Jira's own "errorMessages" body, so
// a client has to cope with both shapes.
FakeJiraServer::Response FakeJiraSite::gatewayUnauthorized()
{
    return Response::json(QJsonObject {{QStringLiteral("code"), 401},
                                       {QStringLiteral("message"), QStringLiteral("Unauthorized")}},
                          401);
}

void FakeJiraSite::agileRoute(const QByteArray &method, const QString &pathPattern,
                              FakeJiraServer::Handler handler)
{
    m_server.route(
        method, agilePattern(pathPattern), [this, handler = std::move(handler)](const Request &request) {
            if (!m_server.isAuthorized(request))
                return gatewayUnauthorized();
            // Tested after the token, so a bad token gets the plain "Unauthorized" and only a good
            // one hears about scopes. The flag is read at each call, which lets
            // withholdAgileScope() work long after the routes were registered.
            if (m_agileScopeWithheld)
                return Response::json(QJsonObject {{QStringLiteral("code"), 401},
                                                   {QStringLiteral("message"),
                                                    QStringLiteral("Unauthorized; scope does not match")}},
                                      401);
            return handler(request);
        });
}

// Accepts a key or an id and returns -1 for neither. The index is a rank position, so it holds
// only until the list is reordered or an issue is removed.
qsizetype FakeJiraSite::indexOfIssue(const QString &keyOrId) const
{
    for (qsizetype i = 0; i < m_issues.size(); ++i) {
        const QJsonObject &issue = m_issues.at(i);
        if (issue.value(QLatin1String("key")).toString() == keyOrId
            || issue.value(QLatin1String("id")).toString() == keyOrId)
            return i;
    }
    return -1;
}

// Returns a copy, empty for an unknown issue; changing it doesn't change the site. Archived issues
// are still found, unlike in rankedKeys().
QJsonObject FakeJiraSite::issue(const QString &keyOrId) const
{
    const qsizetype index = indexOfIssue(keyOrId);
    return index < 0 ? QJsonObject() : m_issues.at(index);
}

QStringList FakeJiraSite::rankedKeys() const
{
    QStringList keys;
    for (const QJsonObject &issue : m_issues) {
        const QString key = issue.value(QLatin1String("key")).toString();
        if (!m_archived.contains(key))
            keys.append(key);
    }
    return keys;
}

QStringList FakeJiraSite::boardIssueKeys(int boardId) const
{
    for (const Board &board : m_boards) {
        if (board.record.value(QLatin1String("id")).toInt() != boardId)
            continue;
        // Starting from the ranked keys and dropping those off the board gives the order that the
        // board's unordered set can't, and leaves archived issues out. An unknown board yields an
        // empty list, just as an empty board does.
        QStringList keys = rankedKeys();
        keys.removeIf([&](const QString &key) { return !board.issueKeys.contains(key); });
        return keys;
    }
    return {};
}

void FakeJiraSite::removeCreateField(const QString &projectKey, const QString &issueTypeId,
                                     const QString &fieldId)
{
    QJsonArray &screen = m_createMeta[projectKey + u'-' + issueTypeId];
    // Runs backwards because removeAt() shifts the later entries down; going forwards would skip
    // the entry after each removal.
    for (qsizetype i = screen.size() - 1; i >= 0; --i) {
        if (screen.at(i).toObject().value(QLatin1String("fieldId")).toString() == fieldId)
            screen.removeAt(i);
    }
}

// The key is taken as given, with no check for duplicates: indexOfIssue() would go on finding the
// earlier issue of the same key.
void FakeJiraSite::addIssue(const QJsonObject &issue)
{
    const QString key = issue.value(QLatin1String("key")).toString();
    const QJsonObject fields = issue.value(QLatin1String("fields")).toObject();
    const QString projectKey =
        fields.value(QLatin1String("project")).toObject().value(QLatin1String("key")).toString();
    const QString typeId =
        fields.value(QLatin1String("issuetype")).toObject().value(QLatin1String("id")).toString();
    for (Board &board : m_boards) {
        const QString boardProject = board.record.value(QLatin1String("location"))
                                         .toObject()
                                         .value(QLatin1String("projectKey"))
                                         .toString();
        if (boardProject != projectKey)
            continue;
        // A board's filter isn't evaluated; the types of its present members stand in for it. If
        // one member has type 10001, a new issue of that type joins, while a board with no members
        // takes nothing. The call needs "this->" because the parameter hides the method of the
        // same name.
        const bool holdsType =
            std::any_of(board.issueKeys.cbegin(), board.issueKeys.cend(), [&](const QString &member) {
                return this->issue(member)
                           .value(QLatin1String("fields"))
                           .toObject()
                           .value(QLatin1String("issuetype"))
                           .toObject()
                           .value(QLatin1String("id"))
                           .toString()
                    == typeId;
            });
        if (holdsType)
            board.issueKeys.insert(key);
    }
    m_issues.append(issue);
}

// The list in projects.json decides which projects exist. The detailed record is preferred, and
// the shorter list entry is the fallback when there is none.
QJsonObject FakeJiraSite::project(const QString &keyOrId) const
{
    for (const QJsonValue &value : m_projects) {
        const QJsonObject project = value.toObject();
        if (project.value(QLatin1String("key")).toString() == keyOrId
            || project.value(QLatin1String("id")).toString() == keyOrId)
            return m_projectDetails.value(project.value(QLatin1String("key")).toString(), project);
    }
    return {};
}

QJsonObject FakeJiraSite::user(const QString &accountId) const
{
    for (const QJsonValue &value : m_users) {
        if (value.toObject().value(QLatin1String("accountId")).toString() == accountId)
            return value.toObject();
    }
    return {};
}

QJsonObject FakeJiraSite::platformIssue(const QJsonObject &issue) const
{
    QJsonObject shown = issue;
    QJsonObject fields = shown.value(QLatin1String("fields")).toObject();
    for (const char *agileOnly : {"flagged", "epic", "sprint", "closedSprints"})
        fields.remove(QLatin1String(agileOnly));
    // toObject() returned a copy, so the trimmed fields must be put back to take effect. The
    // stored issue keeps its agile fields.
    shown.insert(QStringLiteral("fields"), fields);
    shown.insert(QStringLiteral("self"),
                 m_siteUrl + QStringLiteral("/rest/api/3/issue/")
                     + issue.value(QLatin1String("id")).toString());
    return shown;
}

void FakeJiraSite::touch(QJsonObject &fields) const
{
    // The "+0000" is fixed text in the format, correct only because the time is taken in UTC.
    fields.insert(QStringLiteral("updated"),
                  QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz+0000")));
}

QString FakeJiraSite::summaryRefusal(const QJsonValue &summary)
{
    // A value that isn't a string reads as empty and is refused here too. Trimming serves this
    // test alone: "\n" counts as blank, whereas "Title\n" passes on to the newline test below and
    // is refused there.
    if (summary.toString().trimmed().isEmpty())
        return QStringLiteral("You must specify a summary of the issue.");
    if (summary.toString().contains(QRegularExpression(QStringLiteral("[\\r\\n]"))))
        return QStringLiteral("The summary is invalid because it contains newline characters.");
    return {};
}

FakeJiraServer::Response FakeJiraSite::missingIssue() const
{
    return Response::jiraError(
        404, {QStringLiteral("Issue does not exist or you do not have permission to see it.")});
}

int FakeJiraSite::pageSize(const Request &request, int byDefault, int maximum) const
{
    bool ok = false;
    int size = request.queryValue(QStringLiteral("maxResults")).toInt(&ok);
    // A missing, non-numeric or negative maxResults falls back to the default, but 0 is kept and
    // gives a page size of 0. With a default of 50 and a maximum of 100, a request for 500 gets
    // 100, or 30 once setMaxPageSize(30) is in force; the default is capped in the same way.
    if (!ok || size < 0)
        size = byDefault;
    size = std::min(size, maximum);
    if (m_maxPageSize > 0)
        size = std::min(size, m_maxPageSize);
    return size;
}

int FakeJiraSite::startAt(const Request &request)
{
    // A missing or unreadable offset converts to 0 and a negative one is raised to 0. There is no
    // upper bound, so the result can lie past the end of the list being paged.
    return std::max(0, request.queryValue(QStringLiteral("startAt")).toInt());
}

} // namespace quillmere
