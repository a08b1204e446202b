/*
 * Serves the comments of an issue: one handler returns a page of them, the other adds a new one.
 * Comments live in m_comments under the issue's key, each with its rendered HTML, which is taken
 * out again wherever the caller shouldn't see it. An issue that has a comment field holds a second
 * list there, so adding a comment updates both. The HTML comes from a rough rendering of the
 * document that other routes use as well.
 */
#include "FakeJiraSite.h"

#include <QDateTime>

namespace quillmere {

namespace {

// Joins a node's own text with that of its children, depth first and with nothing in between: two
// nested paragraphs "a" and "b" give "ab". Nodes without text add nothing.
QString plainText(const QJsonValue &node)
{
    const QJsonObject object = node.toObject();
    QString text = object.value(QLatin1String("text")).toString();
    for (const QJsonValue &child : object.value(QLatin1String("content")).toArray())
        text += plainText(child);
    return text;
}

} // namespace

// Turns each top-level block into one paragraph, whatever its type, and loses marks and nesting.
// The text is escaped, so a block reading `a<b` gives `<p>a&lt;b</p>`.
QString FakeJiraSite::renderedHtml(const QJsonObject &document)
{
    QString html;
    for (const QJsonValue &block : document.value(QLatin1String("content")).toArray())
        html += QStringLiteral("<p>%1</p>").arg(plainText(block).toHtmlEscaped());
    return html;
}

void FakeJiraSite::registerCommentRoutes()
{
    platformRoute("GET", QStringLiteral("issue/([^/]+)/comment"), [this](const Request &request) {
        const QJsonObject found = issue(request.captures.at(0));
        if (found.isEmpty())
            return missingIssue();
        // Looks up by the key in the issue that was found, as that is what the POST handler stores
        // under.
        const QJsonArray all = m_comments.value(found.value(QLatin1String("key")).toString());
        const bool rendered =
            request.queryValue(QStringLiteral("expand")).split(u',').contains(QLatin1String("renderedBody"));
        const int start = startAt(request);
        const int size = pageSize(request, 5000, 5000);
        QJsonArray comments;
        // A start past the end gives an empty page. With 7 comments, start 5 and size 10, the page
        // holds the last two, while total still says 7.
        for (qsizetype i = start; i < all.size() && comments.size() < size; ++i) {
            QJsonObject comment = all.at(i).toObject();
            if (!rendered)
                comment.remove(QLatin1String("renderedBody"));
            comments.append(comment);
        }
        return Response::json(QJsonObject {
            {QStringLiteral("startAt"), start},
            {QStringLiteral("maxResults"), size},
            {QStringLiteral("total"), all.size()},
            {QStringLiteral("comments"), comments},
        });
    });

    platformRoute("POST", QStringLiteral("issue/([^/]+)/comment"), [this](const Request &request) {
        const qsizetype index = indexOfIssue(request.captures.at(0));
        if (index < 0)
            return missingIssue();
        // A body that is plain text instead of a document reads as an empty object here and is
        // refused below.
        const QJsonObject body = request.json().toObject().value(QLatin1String("body")).toObject();
        if (body.value(QLatin1String("type")).toString() != QLatin1String("doc")
            || body.value(QLatin1String("content")).toArray().isEmpty())
            return Response::jiraError(
                400, {}, {{QStringLiteral("comment"), QStringLiteral("Comment body can not be empty!")}});

        QJsonObject issue = m_issues.at(index);
        // The number is taken before the properties are checked, as they are stored under it. A
        // refusal therefore leaves a gap in the ids, but no comment.
        const QString id = QString::number(m_nextCommentId++);
        if (const auto refused =
                storeProperties(QStringLiteral("comment:") + id, request.json()[QLatin1String("properties")]))
            return *refused;
        const QString now =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz+0000"));
        QJsonObject author = m_myself;
        for (const char *privateMember : {"groups", "applicationRoles", "expand", "locale"})
            author.remove(QLatin1String(privateMember));
        QJsonObject comment {
            {QStringLiteral("self"),
             QStringLiteral("%1/rest/api/3/issue/%2/comment/%3")
                 .arg(m_siteUrl, issue.value(QLatin1String("id")).toString(), id)},
            {QStringLiteral("id"), id},
            {QStringLiteral("author"), author},
            {QStringLiteral("body"), body},
            {QStringLiteral("renderedBody"), renderedHtml(body)},
            {QStringLiteral("updateAuthor"), author},
            {QStringLiteral("created"), now},
            {QStringLiteral("updated"), now},
            {QStringLiteral("jsdPublic"), true},
        };
        const QString key = issue.value(QLatin1String("key")).toString();
        // The list comes out as a copy, so it has to be inserted again after the append.
        QJsonArray comments = m_comments.value(key);
        comments.append(comment);
        m_comments.insert(key, comments);

        // The issue's own comment field lists them too.
        QJsonObject fields = issue.value(QLatin1String("fields")).toObject();
        // The field is extended only where the issue already has one; its total is counted afresh
        // from the list.
        if (fields.contains(QLatin1String("comment"))) {
            QJsonObject field = fields.value(QLatin1String("comment")).toObject();
            QJsonArray listed = field.value(QLatin1String("comments")).toArray();
            QJsonObject plain = comment;
            plain.remove(QLatin1String("renderedBody"));
            listed.append(plain);
            field.insert(QStringLiteral("comments"), listed);
            field.insert(QStringLiteral("total"), listed.size());
            fields.insert(QStringLiteral("comment"), field);
        }
        touch(fields);
        issue.insert(QStringLiteral("fields"), fields);
        m_issues[index] = issue;

        // Changes only the answer; the stored copy keeps its HTML for readers who ask to expand
        // it.
        comment.remove(QLatin1String("renderedBody"));
        return Response::json(comment, 201);
    });
}

} // namespace quillmere
