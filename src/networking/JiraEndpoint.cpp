/*
 * Turns a typed description of a Jira call into its HTTP method, API family, path, query and
 * finished URL. Each of these is derived by visiting the one stored variant, so an endpoint holds
 * no other state and its methods can be called in any order. The path is first built as pieces
 * marked literal or value; path() joins them as they stand for display, while url() checks and
 * encodes the values. Query items also stay raw until url() encodes them. A value that cannot
 * stand as a path segment makes url() return nothing instead of throwing.
 */
#include "JiraEndpoint.h"

#include <QStringList>

namespace quillmere {

namespace {

// True when T is exactly one of the listed types; an empty list gives false.
template<typename T, typename... Cases>
constexpr bool isOneOf = (std::is_same_v<T, Cases> || ...);

// Merges several lambdas into one visitor. The using line puts all their call operators into one
// overload set; without it, a call would be ambiguous between the bases.
template<typename... Fns>
struct Overloaded : Fns...
{
    using Fns::operator()...;
};

// A path is literal text and caller-supplied values, kept apart so that the URL can encode the
// values while the description shows them as given.
struct PathPiece
{
    // With isValue set, url() checks and percent-encodes the text; otherwise it is appended
    // untouched.
    QString text;
    bool isValue;
};

// For fixed text only: it skips the segment check and the encoding, so its slashes remain
// separators and it must already be valid in a URL.
PathPiece literal(const char *text)
{
    return {QString::fromLatin1(text), false};
}

PathPiece value(const QString &text)
{
    return {text, true};
}

// Digits and a minus sign are unreserved, so encoding leaves a number as it is.
PathPiece value(qint64 number)
{
    return {QString::number(number), true};
}

using E = JiraEndpoint;

// There is no catch-all lambda here, so a new case does not compile until it has a path.
// httpMethod(), base() and queryItems() do have defaults (GET, "api/3" and no query) and will
// accept a new case silently; check those by hand. The slashes belong to the literals: board 42
// gives "board/", "42", "/configuration".
QList<PathPiece> pathPieces(const JiraEndpoint::Case &endpointCase)
{
    return std::visit(
        Overloaded {
            [](const E::BoardConfiguration &c) -> QList<PathPiece> {
                return {literal("board/"), value(c.boardId), literal("/configuration")};
            },
            [](const E::BoardIssues &c) -> QList<PathPiece> {
                return {literal("board/"), value(c.boardId), literal("/issue")};
            },
            [](const E::Issue &c) -> QList<PathPiece> {
                return {literal("issue/"), value(c.idOrKey)};
            },
            [](const E::EditIssue &c) -> QList<PathPiece> {
                // Reading, editing and deleting an issue share one path; httpMethod() is what
                // tells them apart.
                return {literal("issue/"), value(c.idOrKey)};
            },
            [](const E::DeleteIssue &c) -> QList<PathPiece> {
                return {literal("issue/"), value(c.idOrKey)};
            },
            [](const E::Transitions &c) -> QList<PathPiece> {
                return {literal("issue/"), value(c.issueIdOrKey), literal("/transitions")};
            },
            [](const E::DoTransition &c) -> QList<PathPiece> {
                // Same path as Transitions, which lists with GET where this one posts. Comments
                // and AddComment are paired in the same way.
                return {literal("issue/"), value(c.issueIdOrKey), literal("/transitions")};
            },
            [](const E::Comments &c) -> QList<PathPiece> {
                return {literal("issue/"), value(c.issueIdOrKey), literal("/comment")};
            },
            [](const E::AddComment &c) -> QList<PathPiece> {
                return {literal("issue/"), value(c.issueIdOrKey), literal("/comment")};
            },
            [](const E::Attachments &c) -> QList<PathPiece> {
                return {literal("issue/"), value(c.issueIdOrKey), literal("/attachments")};
            },
            [](const E::CreateMeta &c) -> QList<PathPiece> {
                // Two values in one path: each is a piece of its own, so a slash inside the
                // project key cannot shift the issue type into another position.
                return {literal("issue/createmeta/"), value(c.projectIdOrKey), literal("/issuetypes/"),
                        value(c.issueTypeId)};
            },
            [](const E::UserSearch &) -> QList<PathPiece> { return {literal("user/search")}; },
            [](const E::AssignableUsers &) -> QList<PathPiece> {
                return {literal("user/assignable/search")};
            },
            [](const E::Project &c) -> QList<PathPiece> {
                return {literal("project/"), value(c.idOrKey)};
            },
            [](const E::ProjectStatuses &c) -> QList<PathPiece> {
                return {literal("project/"), value(c.projectIdOrKey), literal("/statuses")};
            },
            [](const E::ProjectVersions &c) -> QList<PathPiece> {
                return {literal("project/"), value(c.projectIdOrKey), literal("/versions")};
            },
            [](const E::SearchJQL &) -> QList<PathPiece> { return {literal("search/jql")}; },
            [](const E::Boards &) -> QList<PathPiece> { return {literal("board")}; },
            [](const E::RankIssues &) -> QList<PathPiece> { return {literal("issue/rank")}; },
            [](const E::CreateIssue &) -> QList<PathPiece> { return {literal("issue")}; },
            [](const E::ArchiveIssues &) -> QList<PathPiece> { return {literal("issue/archive")}; },
            [](const E::Fields &) -> QList<PathPiece> { return {literal("field")}; },
            [](const E::Projects &) -> QList<PathPiece> { return {literal("project")}; },
            [](const E::Priorities &) -> QList<PathPiece> { return {literal("priority")}; },
            [](const E::Myself &) -> QList<PathPiece> { return {literal("myself")}; },
            [](const E::AttachmentContent &c) -> QList<PathPiece> {
                return {literal("attachment/content/"), value(c.attachmentId)};
            },
            [](const E::AttachmentThumbnail &c) -> QList<PathPiece> {
                return {literal("attachment/thumbnail/"), value(c.attachmentId)};
            },
            [](const E::IssueProperty &c) -> QList<PathPiece> {
                return {literal("issue/"), value(c.issueIdOrKey), literal("/properties/"),
                        value(c.propertyKey)};
            },
            [](const E::CommentProperty &c) -> QList<PathPiece> {
                return {literal("comment/"), value(c.commentId), literal("/properties/"),
                        value(c.propertyKey)};
            },
        },
        endpointCase);
}

// Only a value that stays one ordinary segment once encoded may stand in a path.
bool isSafeSegment(const QString &segment)
{
    // Dots are unreserved and survive encoding, so "." and ".." would still act as directory
    // steps, and an empty value would leave two slashes together. A value such as "a/b" is
    // accepted, because its slash becomes "%2F".
    return !segment.isEmpty() && segment != QLatin1String(".") && segment != QLatin1String("..");
}

// Works on the UTF-8 form of the text: "a+b c/d" becomes "a%2Bb%20c%2Fd". It must be applied to
// one value at a time, since it would also encode separators.
QByteArray encodeComponent(const QString &text)
{
    // Everything but the unreserved characters is encoded: "+" included, which Jira would read as a space.
    return QUrl::toPercentEncoding(text);
}

} // namespace

// The literals are joined by the compiler, so each line but the last needs its closing comma;
// without it "components" and "fixVersions" would merge into one name.
const QString JiraEndpoint::searchFields = QStringLiteral(
    "summary,status,issuetype,priority,assignee,reporter,created,updated,duedate,labels,components,"
    "fixVersions,resolution,description,parent,subtasks,issuelinks,comment,attachment,project,creator,"
    "timetracking,sprint,resolutiondate");

QByteArray JiraEndpoint::httpMethod() const
{
    return std::visit(
        [](const auto &c) -> QByteArray {
            using T = std::decay_t<decltype(c)>;
            // The choice is made at compile time from the case's type. Any case not listed becomes
            // a GET, so a new call that changes something has to be added to one of these lists.
            if constexpr (isOneOf<T, EditIssue, RankIssues, ArchiveIssues>)
                return "PUT";
            else if constexpr (isOneOf<T, DeleteIssue>)
                return "DELETE";
            else if constexpr (isOneOf<T, DoTransition, AddComment, Attachments, CreateIssue>)
                return "POST";
            else
                return "GET";
        },
        m_case);
}

QString JiraEndpoint::base() const
{
    const bool agile = std::visit(
        [](const auto &c) {
            // RankIssues belongs to the agile family although its path starts with "issue/"; the
            // path text is no guide to the family.
            return isOneOf<std::decay_t<decltype(c)>, BoardConfiguration, BoardIssues, Boards, RankIssues>;
        },
        m_case);
    return agile ? QStringLiteral("agile/1.0") : QStringLiteral("api/3");
}

// Meant for reading, not for sending: a key "a/b" shows as "issue/a/b", while url() sends
// "issue/a%2Fb".
QString JiraEndpoint::path() const
{
    QString text;
    for (const PathPiece &piece : pathPieces(m_case))
        text += piece.text;
    return text;
}

// No value means that the URL gets no query from the endpoint. Names and values are returned
// unencoded, so a caller that builds a URL from them has to encode them once.
std::optional<JiraEndpoint::QueryItems> JiraEndpoint::queryItems() const
{
    const auto number = [](qint64 n) { return QString::number(n); };
    // The generic lambda at the end catches the cases without a query. It does not take the
    // others, because overload resolution prefers an exact non-template match.
    return std::visit(
        Overloaded {
            [&](const BoardIssues &c) -> std::optional<QueryItems> {
                QueryItems items {{QStringLiteral("startAt"), number(c.startAt)},
                                  {QStringLiteral("maxResults"), number(c.maxResults)}};
                if (c.jql)
                    items.append({QStringLiteral("jql"), *c.jql});
                return items;
            },
            [](const Issue &c) -> std::optional<QueryItems> {
                if (!c.withRenderedFields)
                    return std::nullopt;
                return QueryItems {{QStringLiteral("expand"), QStringLiteral("renderedFields")}};
            },
            [&](const Comments &c) -> std::optional<QueryItems> {
                return QueryItems {{QStringLiteral("startAt"), number(c.startAt)},
                                   {QStringLiteral("maxResults"), number(c.maxResults)},
                                   {QStringLiteral("expand"), QStringLiteral("renderedBody")}};
            },
            [&](const CreateMeta &c) -> std::optional<QueryItems> {
                return QueryItems {{QStringLiteral("startAt"), number(c.startAt)},
                                   {QStringLiteral("maxResults"), number(c.maxResults)}};
            },
            [&](const Boards &c) -> std::optional<QueryItems> {
                // Without a start the item is left out entirely; no zero is sent in its place.
                if (!c.startAt)
                    return std::nullopt;
                return QueryItems {{QStringLiteral("startAt"), number(*c.startAt)}};
            },
            [](const UserSearch &c) -> std::optional<QueryItems> {
                return QueryItems {{QStringLiteral("query"), c.query}};
            },
            [&](const AssignableUsers &c) -> std::optional<QueryItems> {
                QueryItems items {{QStringLiteral("project"), c.projectKey}};
                if (c.startAt)
                    items.append({QStringLiteral("startAt"), number(*c.startAt)});
                if (c.maxResults)
                    items.append({QStringLiteral("maxResults"), number(*c.maxResults)});
                return items;
            },
            [&](const SearchJQL &c) -> std::optional<QueryItems> {
                QueryItems items {{QStringLiteral("jql"), c.jql},
                                  {QStringLiteral("maxResults"), number(c.maxResults)},
                                  {QStringLiteral("fields"), searchFields}};
                // A continuation token from an earlier answer; without one the search starts at
                // its first page.
                if (c.nextPageToken)
                    items.append({QStringLiteral("nextPageToken"), *c.nextPageToken});
                return items;
            },
            [](const auto &) -> std::optional<QueryItems> { return std::nullopt; },
        },
        m_case);
}

QString JiraEndpoint::description() const
{
    return QString::fromLatin1(httpMethod()) + QStringLiteral(" /rest/") + base() + u'/' + path();
}

// Example: a gateway path of "/gw/", cloud id "abc" and issue "PROJ-7" give
// "/gw/ex/jira/abc/rest/api/3/issue/PROJ-7". Scheme, host and port are taken over from the
// gateway.
std::optional<QUrl> JiraEndpoint::url(const QString &cloudId, const QUrl &apiGateway) const
{
    if (!isSafeSegment(cloudId))
        return std::nullopt;
    // Read in encoded form, because everything appended to it is encoded as well; mixing the two
    // forms would leave escapes ambiguous.
    QByteArray encodedPath = apiGateway.path(QUrl::FullyEncoded).toUtf8();
    // The next piece begins with a slash, so a closing one here would double it.
    if (encodedPath.endsWith('/'))
        encodedPath.chop(1);
    encodedPath += "/ex/jira/" + encodeComponent(cloudId) + "/rest/" + base().toLatin1() + '/';
    for (const PathPiece &piece : pathPieces(m_case)) {
        if (!piece.isValue) {
            encodedPath += piece.text.toLatin1();
            continue;
        }
        // One unusable value discards the whole URL, whatever has been appended before it.
        if (!isSafeSegment(piece.text))
            return std::nullopt;
        encodedPath += encodeComponent(piece.text);
    }

    QUrl url = apiGateway;
    // The path is already encoded. The default mode of setPath() treats its input as decoded and
    // would turn "%2F" into "%252F".
    url.setPath(QString::fromLatin1(encodedPath), QUrl::TolerantMode);
    if (const std::optional<QueryItems> items = queryItems()) {
        QByteArrayList pairs;
        // Encoding each side before joining keeps "&" and "=" inside a JQL text from splitting the
        // query: "a=b&c" is sent as "a%3Db%26c".
        for (const auto &[name, text] : *items)
            pairs.append(encodeComponent(name) + '=' + encodeComponent(text));
        url.setQuery(QString::fromLatin1(pairs.join('&')), QUrl::TolerantMode);
    }
    // Catches what the segment checks do not cover, such as a gateway URL that is itself invalid.
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace quillmere
