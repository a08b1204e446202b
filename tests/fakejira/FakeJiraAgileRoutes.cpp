/*
 * Answers a fake Jira site's board and ranking calls from the lists it holds in memory. The calls
 * for a single board look it up first, then refuse it if withheld, then answer. The order of
 * m_issues is the rank order: boardIssues lists issues in it and rank rearranges it. When a page
 * directory is set, boardIssuesFromFile stands in front of boardIssues and keeps its pages on
 * disk.
 */
#include "FakeJiraSite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace quillmere {

namespace {

// This body has a code and a message instead of going through jiraError, so a client can tell a
// refused scope from a missing board.
FakeJiraServer::Response withheldScope()
{
    return FakeJiraServer::Response::json(
        QJsonObject {{QStringLiteral("code"), 401},
                     {QStringLiteral("message"), QStringLiteral("Unauthorized; scope does not match")}},
        401);
}

FakeJiraServer::Response missingBoard()
{
    return FakeJiraServer::Response::jiraError(
        404, {QStringLiteral("Board does not exist or you do not have permission to see it.")});
}

} // namespace

// Compares ids as decimal text, so "7" finds board 7 but "07" does not. The pointer leads into
// m_boards and holds only while that list is unchanged; null means no such board.
const FakeJiraSite::Board *FakeJiraSite::board(const QString &id) const
{
    for (const Board &board : m_boards) {
        if (QString::number(board.record.value(QLatin1String("id")).toInteger()) == id)
            return &board;
    }
    return nullptr;
}

void FakeJiraSite::registerAgileRoutes()
{
    agileRoute("GET", QStringLiteral("board"), [this](const Request &request) {
        const int start = startAt(request);
        const int size = pageSize(request, 50, 50);
        QJsonArray values;
        // A start past the last board gives an empty page, not an error.
        for (qsizetype i = start; i < m_boards.size() && values.size() < size; ++i)
            values.append(m_boards.at(i).record);
        // isLast counts what was really returned: with 120 boards and a start of 100, 20 values
        // reach 120 and end the list.
        return Response::json(QJsonObject {
            {QStringLiteral("maxResults"), size},
            {QStringLiteral("startAt"), start},
            {QStringLiteral("total"), m_boards.size()},
            {QStringLiteral("isLast"), start + values.size() >= m_boards.size()},
            {QStringLiteral("values"), values},
        });
    });

    agileRoute("GET", QStringLiteral("board/([^/]+)/configuration"), [this](const Request &request) {
        const Board *found = board(request.captures.at(0));
        if (!found)
            return missingBoard();
        // Checked after the lookup, so an unknown id gets the 404 and only an existing board can
        // get the 401.
        if (m_withheldBoards.contains(found->record.value(QLatin1String("id")).toInt()))
            return withheldScope();
        return Response::json(found->configuration);
    });

    agileRoute("GET", QStringLiteral("board/([^/]+)/issue"), [this](const Request &request) {
        const Board *found = board(request.captures.at(0));
        if (!found)
            return missingBoard();
        if (m_withheldBoards.contains(found->record.value(QLatin1String("id")).toInt()))
            return withheldScope();
        // Without a page directory each request is worked out afresh from m_issues.
        return m_pageDirectory.isEmpty() ? boardIssues(*found, request)
                                         : boardIssuesFromFile(*found, request);
    });

    agileRoute("PUT", QStringLiteral("issue/rank"),
               [this](const Request &request) { return rank(request.json().toObject()); });
}

FakeJiraServer::Response FakeJiraSite::boardIssues(const Board &board, const Request &request) const
{
    QList<QJsonObject> members;
    // Walks m_issues rather than the board's keys so that the members come out in rank order,
    // without archived issues.
    for (const QJsonObject &issue : m_issues) {
        const QString key = issue.value(QLatin1String("key")).toString();
        if (board.issueKeys.contains(key) && !m_archived.contains(key))
            members.append(issue);
    }
    if (request.hasQueryItem(QStringLiteral("jql"))) {
        try {
            // The query sees only the board's own members, so it cannot bring in issues from
            // elsewhere. JQL that does not parse becomes a 400 carrying the parser's message.
            members = search(members, parseJql(request.queryValue(QStringLiteral("jql"))));
        } catch (const InvalidJql &invalid) {
            return Response::jiraError(400, {invalid.message});
        }
    }
    const int start = startAt(request);
    const int size = pageSize(request, 50, 50);
    QJsonArray issues;
    for (qsizetype i = start; i < members.size() && issues.size() < size; ++i)
        issues.append(members.at(i));
    // total counts the matches before paging, so a client can tell how many pages remain.
    return Response::json(QJsonObject {
        {QStringLiteral("expand"), QStringLiteral("schema,names")},
        {QStringLiteral("startAt"), start},
        {QStringLiteral("maxResults"), size},
        {QStringLiteral("total"), members.size()},
        {QStringLiteral("issues"), issues},
    });
}

FakeJiraServer::Response FakeJiraSite::boardIssuesFromFile(const Board &board, const Request &request) const
{
    // A page is named by its path and its query, in any order.
    QStringList query;
    for (const auto &[name, value] : request.query)
        query.append(name + u'=' + value);
    // Sorting gives a=1&b=2 and b=2&a=1 the same hash, and so the same file.
    query.sort();
    const QByteArray name =
        QCryptographicHash::hash((request.path + u'?' + query.join(u'&')).toUtf8(), QCryptographicHash::Sha1)
            .toHex();
    const QString path = QDir(m_pageDirectory).filePath(QString::fromLatin1(name + ".json"));
    // A stored page wins over the issues in memory, so a later change of rank or archiving does
    // not show in it while the file exists.
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        return Response::raw(file.readAll(), "application/json;charset=UTF-8");
    Response page = boardIssues(board, request);
    // Only successful pages are stored; a 400 for bad JQL is worked out again each time.
    if (page.status == 200) {
        // QSaveFile replaces the target only on commit, so a half-written page never appears under
        // the final name. If saving fails, the page is still returned.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(page.body);
            file.commit();
        }
    }
    return page;
}

// Works in two passes: it takes the rankable issues out of m_issues, then puts them back as a
// block beside the reference issue. Issues that fail stay where they are and do not stop the
// others.
FakeJiraServer::Response FakeJiraSite::rank(const QJsonObject &body)
{
    QStringList keys;
    for (const QJsonValue &key : body.value(QLatin1String("issues")).toArray())
        keys.append(key.toString());
    const bool before = body.contains(QLatin1String("rankBeforeIssue"));
    if (keys.isEmpty() || keys.size() > 50)
        return Response::jiraError(400, {QStringLiteral("Between 1 and 50 issues can be ranked at once.")});
    // Equal flags mean that both members were given or neither, and both cases are refused.
    if (before == body.contains(QLatin1String("rankAfterIssue")))
        return Response::jiraError(
            400, {QStringLiteral("Give exactly one of rankBeforeIssue and rankAfterIssue.")});
    const QString reference =
        body.value(before ? QLatin1String("rankBeforeIssue") : QLatin1String("rankAfterIssue")).toString();
    // The reference is checked before anything moves, so a refused request leaves the order
    // untouched.
    if (indexOfIssue(reference) < 0
        || m_archived.contains(issue(reference).value(QLatin1String("key")).toString()))
        return Response::jiraError(400, {QStringLiteral("Issue '%1' does not exist.").arg(reference)});

    QJsonArray entries;
    QList<QJsonObject> moved;
    bool allRanked = true;
    for (const QString &key : keys) {
        QJsonObject entry {{QStringLiteral("issueKey"), key}};
        // Looked up anew on each turn, because takeAt below shifts the positions of later issues.
        const qsizetype index = indexOfIssue(key);
        QString failure;
        if (index < 0)
            failure = QStringLiteral("Issue does not exist or you do not have permission to see it.");
        else
            failure = m_rankFailures.value(m_issues.at(index).value(QLatin1String("key")).toString());
        // Must come before takeAt, after which the index points at another issue.
        if (index >= 0)
            entry.insert(QStringLiteral("issueId"),
                         m_issues.at(index).value(QLatin1String("id")).toString().toLongLong());
        if (failure.isEmpty()) {
            entry.insert(QStringLiteral("status"), 200);
            // The reference issue may be among the keys; it reports 200 but stays in the list,
            // since the block needs it as its anchor.
            if (m_issues.at(index).value(QLatin1String("key")).toString()
                != issue(reference).value(QLatin1String("key")).toString())
                moved.append(m_issues.takeAt(index));
        } else {
            allRanked = false;
            entry.insert(QStringLiteral("status"), index < 0 ? 404 : 503);
            entry.insert(QStringLiteral("errors"), QJsonArray {failure});
        }
        entries.append(entry);
    }
    // Found only after the removals, which may have shifted the reference. Moving A and B after C
    // in A B C D leaves C D, so C is at 0, the block starts at 1 and the result is C A B D.
    qsizetype insertAt = indexOfIssue(reference) + (before ? 0 : 1);
    // Advancing the position keeps the issues in the order the request named them.
    for (const QJsonObject &issue : moved)
        m_issues.insert(insertAt++, issue);

    if (allRanked)
        return Response::empty(204);
    // One failure is enough for a 207, whose entries give the outcome key by key in request order.
    return Response::json(QJsonObject {{QStringLiteral("entries"), entries}}, 207);
}

} // namespace quillmere
