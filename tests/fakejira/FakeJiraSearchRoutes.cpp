/*
 * Runs JQL searches over the site's issues. A text is split into tokens, and a recursive descent
 * parser turns these into nested predicates plus a sort order, which parseJql packs into a Jql
 * with an optional comparison. The search route picks the candidates, filters and sorts them
 * through search(), and cuts one page out of the result. Syntax and value errors travel as thrown
 * QString messages until parseJql wraps them in InvalidJql, which the route answers with a 400.
 */
#include "FakeJiraSite.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace quillmere {

namespace {

// One lexical element of a JQL text. Quoted values keep their quotes' meaning: a quoted "AND"
// is a value, never the keyword.
struct Token
{
    // End closes each token list, so the parser can look at the current token without testing for
    // the end of the list.
    enum class Kind { Word, Quoted, Symbol, End };
    Kind kind = Kind::End;
    QString text;

    bool isKeyword(const char *keyword) const
    {
        return kind == Kind::Word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const { return kind == Kind::Symbol && text == QLatin1String(symbol); }
};

// Throws a QString message on an unclosed quote or a character outside the accepted set. Empty or
// blank text gives a list with just the End token.
QList<Token> tokenize(const QString &text)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'"' || c == u'\'') {
            QString value;
            ++i;
            // Runs to the same quote character that opened the value, so 'a"b' is one value
            // containing a double quote.
            while (i < text.size() && text.at(i) != c) {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the value. Apart from n, t and r, the escaped character stands for itself.
                if (text.at(i) == u'\\' && i + 1 < text.size()) {
                    const QChar escaped = text.at(++i);
                    value += escaped == u'n' ? QChar(u'\n')
                        : escaped == u't'    ? QChar(u'\t')
                        : escaped == u'r'    ? QChar(u'\r')
                                             : escaped;
                } else {
                    value += text.at(i);
                }
                ++i;
            }
            if (i >= text.size())
                throw QStringLiteral("Error in the JQL Query: The quoted string has not been completed.");
            ++i;
            tokens.append({Token::Kind::Quoted, value});
        } else if (text.mid(i, 2) == QLatin1String("!=") || text.mid(i, 2) == QLatin1String(">=")
                   || text.mid(i, 2) == QLatin1String("<=")) {
            // Two-character operators are tried before the single ones; otherwise ">=" would come
            // out as ">" followed by "=".
            tokens.append({Token::Kind::Symbol, text.mid(i, 2)});
            i += 2;
        } else if (c == u'(' || c == u')' || c == u',' || c == u'=' || c == u'>' || c == u'<') {
            tokens.append({Token::Kind::Symbol, QString(c)});
            ++i;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.') {
            // Hyphens and dots belong to words, so ORB-12, 2026-12-13 and -1d each become one
            // token without quotes.
            const qsizetype start = i;
            while (i < text.size()
                   && (text.at(i).isLetterOrNumber() || text.at(i) == u'_' || text.at(i) == u'-'
                       || text.at(i) == u'.'))
                ++i;
            tokens.append({Token::Kind::Word, text.mid(start, i - start)});
        } else {
            throw QStringLiteral("Error in the JQL Query: The character '%1' is a reserved JQL character.")
                .arg(c);
        }
    }
    tokens.append({Token::Kind::End, QString()});
    return tokens;
}

using Filter = std::function<bool(const QJsonObject &)>;

// A missing field or member gives an empty string, because Qt's JSON lookups fall back to empty
// values at each level.
QString memberOf(const QJsonObject &issue, const char *field, const char *member)
{
    return issue.value(QLatin1String("fields"))
        .toObject()
        .value(QLatin1String(field))
        .toObject()
        .value(QLatin1String(member))
        .toString();
}

// The texts an issue answers to for a field, in any letter case.
QStringList namesFor(const QJsonObject &issue, const QString &field)
{
    if (field == QLatin1String("project"))
        return {memberOf(issue, "project", "key"), memberOf(issue, "project", "id"),
                memberOf(issue, "project", "name")};
    if (field == QLatin1String("status"))
        return {memberOf(issue, "status", "id"), memberOf(issue, "status", "name")};
    if (field == QLatin1String("issuetype") || field == QLatin1String("type"))
        return {memberOf(issue, "issuetype", "id"), memberOf(issue, "issuetype", "name")};
    if (field == QLatin1String("parent"))
        return {memberOf(issue, "parent", "key"), memberOf(issue, "parent", "id")};
    // Users are matched by accountId alone, so a display name finds nobody.
    if (field == QLatin1String("assignee") || field == QLatin1String("reporter")
        || field == QLatin1String("creator"))
        return {memberOf(issue, field.toLatin1().constData(), "accountId")};
    // Reached for key, issuekey and id. The parser refuses unknown field names beforehand, since
    // they would otherwise be compared with the issue's key here.
    return {issue.value(QLatin1String("key")).toString(), issue.value(QLatin1String("id")).toString()};
}

// "2026-12-13T09:30:00.000+0100", as Jira writes its times.
QDateTime jiraTime(const QString &text)
{
    // The first 23 characters are the local date and time with milliseconds; the rest is the
    // offset.
    QDateTime time = QDateTime::fromString(text.left(23), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    time.setTimeSpec(Qt::UTC);
    const QString offset = text.mid(23);
    // For "+0100" this is 1 * 60 + 0 = 60 minutes. A positive offset is subtracted to reach UTC,
    // so 09:30 becomes 08:30.
    const int minutes = offset.mid(1, 2).toInt() * 60 + offset.mid(3, 2).toInt();
    return time.addSecs((offset.startsWith(u'-') ? 60 : -60) * minutes);
}

// A JQL date: "-15m", "-2h", "-1d" from now, or a day or a moment in UTC.
std::optional<QDateTime> jqlTime(const QString &text)
{
    static const QRegularExpression relative(QStringLiteral("^-(\\d+)([mhdw])$"));
    if (const QRegularExpressionMatch match = relative.match(text); match.hasMatch()) {
        // The number times the unit's length in seconds: "-2h" gives 2 * 3600 = 7200, and the
        // result lies that far before now.
        const qint64 seconds = match.captured(1).toLongLong()
            * QHash<QString, qint64> {{"m", 60}, {"h", 3600}, {"d", 86400}, {"w", 604800}}.value(
                match.captured(2));
        return QDateTime::currentDateTimeUtc().addSecs(-seconds);
    }
    // A day without a time means its midnight in UTC, so updated < "2026-12-13" leaves out that
    // whole day.
    for (const char *format : {"yyyy-MM-dd HH:mm", "yyyy/MM/dd HH:mm", "yyyy-MM-dd", "yyyy/MM/dd"}) {
        QDateTime time = QDateTime::fromString(text, QLatin1String(format));
        if (time.isValid()) {
            // Relabels the parsed clock reading as UTC without shifting it, so the machine's own
            // time zone does not affect the result.
            time.setTimeSpec(Qt::UTC);
            return time;
        }
    }
    return std::nullopt;
}

// True when one of the values equals one of the issue's names for the field, ignoring case.
// parseJql uses the same test to check that a value exists, so checking and filtering agree on
// what counts as a match.
bool answersTo(const QJsonObject &issue, const QString &field, const QStringList &values)
{
    const QStringList names = namesFor(issue, field);
    return std::any_of(values.cbegin(), values.cend(),
                       [&](const QString &value) { return names.contains(value, Qt::CaseInsensitive); });
}

// Reads the tokens once from left to right. Call parseQuery first and parseOrder after it on the
// same object, because both advance one shared position. The returned filters hold their own
// copies of what they need and may outlive the parser.
class JqlParser
{
public:
    // Tokenizing happens here, so construction itself can throw a QString. checkValue is called
    // for each plain value and refuses one by throwing.
    JqlParser(const QString &text, QString currentUser,
              std::function<void(const QString &field, const QString &value)> checkValue)
        : m_tokens(tokenize(text))
        , m_currentUser(std::move(currentUser))
        , m_checkValue(std::move(checkValue))
    {
    }

    Filter parseQuery()
    {
        Filter filter = [](const QJsonObject &) { return true; };
        // With no condition before ORDER or the end, the filter accepts each issue. Tokens left
        // after the condition are not checked here: in "project = ORB )" the stray parenthesis
        // makes parseOrder fail.
        if (!peek().isKeyword("ORDER") && peek().kind != Token::Kind::End)
            filter = parseOr();
        return filter;
    }

    // Fields and directions of an ORDER BY clause, if any.
    QList<std::pair<QString, bool>> parseOrder()
    {
        QList<std::pair<QString, bool>> order;
        if (peek().kind == Token::Kind::End)
            return order;
        if (!take().isKeyword("ORDER") || !take().isKeyword("BY"))
            fail();
        // Direction defaults to ascending: "created DESC, key" gives ("created", false) and
        // ("key", true). The comma expression in the loop condition consumes the separator before
        // the next round.
        do {
            const Token field = take();
            if (field.kind != Token::Kind::Word)
                fail();
            bool ascending = true;
            if (peek().isKeyword("ASC") || peek().isKeyword("DESC"))
                ascending = take().isKeyword("ASC");
            order.append({field.text.toLower(), ascending});
        } while (peek().isSymbol(",") && (take(), true));
        if (peek().kind != Token::Kind::End)
            fail();
        return order;
    }

private:
    const Token &peek() const { return m_tokens.at(m_position); }
    // Returns the current token and moves on, but stays on the final End token, so reading past
    // the end keeps giving End instead of leaving the list.
    Token take() { return m_tokens.at(m_position < m_tokens.size() - 1 ? m_position++ : m_position); }

    [[noreturn]] void fail() const
    {
        throw QStringLiteral(
            "Error in the JQL Query: Expecting a field, an operator or a value but got '%1'.")
            .arg(peek().text);
    }

    // OR binds weakest because its operands are whole AND chains: a OR b AND c is read as a OR (b
    // AND c).
    Filter parseOr()
    {
        Filter left = parseAnd();
        while (peek().isKeyword("OR")) {
            take();
            Filter right = parseAnd();
            // Captured by value, since left is assigned the new filter in the same statement; a
            // reference would make the filter call itself.
            left = [left, right](const QJsonObject &issue) { return left(issue) || right(issue); };
        }
        return left;
    }

    Filter parseAnd()
    {
        Filter left = parseTerm();
        while (peek().isKeyword("AND")) {
            take();
            Filter right = parseTerm();
            left = [left, right](const QJsonObject &issue) { return left(issue) && right(issue); };
        }
        return left;
    }

    Filter parseTerm()
    {
        // Parentheses restart at the weakest operator, so a full OR expression may stand where a
        // single condition is expected.
        if (peek().isSymbol("(")) {
            take();
            Filter inner = parseOr();
            if (!take().isSymbol(")"))
                fail();
            return inner;
        }
        const Token field = take();
        if (field.kind != Token::Kind::Word)
            fail();
        const QString name = field.text.toLower();
        static const QStringList known {
            QStringLiteral("project"),  QStringLiteral("status"),  QStringLiteral("issuetype"),
            QStringLiteral("type"),     QStringLiteral("key"),     QStringLiteral("issuekey"),
            QStringLiteral("id"),       QStringLiteral("parent"),  QStringLiteral("assignee"),
            QStringLiteral("reporter"), QStringLiteral("creator"), QStringLiteral("created"),
            QStringLiteral("updated")};
        if (!known.contains(name))
            throw QStringLiteral("Field '%1' does not exist or you do not have permission to view it.")
                .arg(field.text);
        // Times have their own grammar, with ordering operators and a single date, and take
        // neither != nor IN.
        if (name == QLatin1String("created") || name == QLatin1String("updated"))
            return parseTimeTerm(name);

        bool negated = false;
        QStringList values;
        if (peek().isSymbol("=") || peek().isSymbol("!=")) {
            negated = take().isSymbol("!=");
            values.append(value(name));
        } else {
            if (peek().isKeyword("NOT")) {
                take();
                negated = true;
            }
            // Whatever is neither = nor != must be IN or NOT IN with a parenthesized list. The
            // loop reads a value first, so an empty list fails.
            if (!take().isKeyword("IN") || !take().isSymbol("("))
                fail();
            do {
                values.append(value(name));
            } while (peek().isSymbol(",") && (take(), true));
            if (!take().isSymbol(")"))
                fail();
        }
        // Comparing with negated flips the result for != and NOT IN: for status != Done, an issue
        // in Done gives true != true, which is false.
        return [name, values, negated](const QJsonObject &issue) {
            return answersTo(issue, name, values) != negated;
        };
    }

    // created >= "-5m", updated < "2026-12-13"
    Filter parseTimeTerm(const QString &name)
    {
        const Token comparison = take();
        if (!comparison.isSymbol(">=") && !comparison.isSymbol("<=") && !comparison.isSymbol(">")
            && !comparison.isSymbol("<") && !comparison.isSymbol("="))
            fail();
        const Token bound = take();
        // Resolved once while parsing, so a relative bound such as "-5m" is the same instant for
        // all issues the filter sees.
        const std::optional<QDateTime> time = jqlTime(bound.text);
        if (!time)
            throw QStringLiteral("Date value '%1' for field '%2' is invalid.").arg(bound.text, name);
        return [name, op = comparison.text, time = *time](const QJsonObject &issue) {
            const QDateTime at =
                jiraTime(issue.value(QLatin1String("fields")).toObject().value(name).toString());
            if (op == QLatin1String(">="))
                return at >= time;
            if (op == QLatin1String("<="))
                return at <= time;
            if (op == QLatin1String(">"))
                return at > time;
            if (op == QLatin1String("<"))
                return at < time;
            return at == time;
        };
    }

    // Reads one value, quoted or not, and passes it to m_checkValue, which may throw. currentUser
    // counts as a function just when it is unquoted and followed by a parenthesis; its result
    // skips the check.
    QString value(const QString &field)
    {
        const Token token = take();
        if (token.kind != Token::Kind::Word && token.kind != Token::Kind::Quoted)
            fail();
        // currentUser(): the signed-in user.
        if (token.kind == Token::Kind::Word
            && token.text.compare(QLatin1String("currentUser"), Qt::CaseInsensitive) == 0
            && peek().isSymbol("(")) {
            take();
            if (!take().isSymbol(")"))
                fail();
            return m_currentUser;
        }
        m_checkValue(field, token.text);
        return token.text;
    }

    QList<Token> m_tokens;
    QString m_currentUser;
    qsizetype m_position = 0;
    std::function<void(const QString &, const QString &)> m_checkValue;
};

// The token is merely an encoded position, such as "offset:50" in Base64. The server keeps no
// state between pages.
QByteArray pageToken(qsizetype offset)
{
    return QByteArray("offset:" + QByteArray::number(offset)).toBase64();
}

} // namespace

// Builds the filter and the optional comparison, or throws InvalidJql. A descending rank
// comparison refers back to this site, so the returned Jql must not outlive it.
FakeJiraSite::Jql FakeJiraSite::parseJql(const QString &text) const
{
    // Jira refuses values that name nothing on the site for these fields.
    const auto checkValue = [this](const QString &field, const QString &value) {
        // Each known value is wrapped as a minimal issue, so answersTo can compare it by key, id
        // or name just as it does for a real issue.
        QList<QJsonObject> known;
        if (field == QLatin1String("project")) {
            for (const QJsonValue &project : m_projects)
                known.append(QJsonObject {
                    {QStringLiteral("fields"), QJsonObject {{QStringLiteral("project"), project}}}});
        } else if (field == QLatin1String("issuetype") || field == QLatin1String("type")) {
            for (const QJsonValue &type : m_issueTypes)
                known.append(QJsonObject {
                    {QStringLiteral("fields"), QJsonObject {{QStringLiteral("issuetype"), type}}}});
        } else if (field == QLatin1String("status")) {
            // Statuses are nested: each project has a list of issue types, and each type carries
            // its own statuses. A status known to one project is accepted for the whole site.
            for (const QJsonArray &types : m_projectStatuses) {
                for (const QJsonValue &type : types) {
                    for (const QJsonValue &status :
                         type.toObject().value(QLatin1String("statuses")).toArray())
                        known.append(QJsonObject {
                            {QStringLiteral("fields"), QJsonObject {{QStringLiteral("status"), status}}}});
                }
            }
        } else {
            // Other fields are not checked, so a key that names no issue gives an empty result
            // instead of an error.
            return;
        }
        if (std::none_of(known.cbegin(), known.cend(),
                         [&](const QJsonObject &candidate) { return answersTo(candidate, field, {value}); }))
            throw QStringLiteral("The value '%1' does not exist for the field '%2'.").arg(value, field);
    };

    try {
        JqlParser parser(text, m_myself.value(QLatin1String("accountId")).toString(), checkValue);
        Jql jql;
        jql.matches = parser.parseQuery();
        const QList<std::pair<QString, bool>> order = parser.parseOrder();
        // All named fields must be sortable, though the comparison below uses the first one.
        for (const auto &[field, ascending] : order) {
            static const QStringList sortable {QStringLiteral("rank"), QStringLiteral("key"),
                                               QStringLiteral("created"), QStringLiteral("updated")};
            if (!sortable.contains(field))
                throw QStringLiteral("Not able to sort using field '%1'.").arg(field);
        }
        if (!order.isEmpty() && order.first().first != QLatin1String("rank")) {
            const auto [field, ascending] = order.first();
            jql.lessThan = [field, ascending](const QJsonObject &a, const QJsonObject &b) {
                const auto sortKey = [&](const QJsonObject &issue) {
                    if (field == QLatin1String("key")) {
                        // Project, then the number: ORB-9 before ORB-10.
                        const QString key = issue.value(QLatin1String("key")).toString();
                        const qsizetype dash = key.lastIndexOf(u'-');
                        // Padding the number to 12 digits makes text order follow numeric order:
                        // ORB000000000009 sorts before ORB000000000010, while plain "9" would sort
                        // after "10".
                        return key.left(dash) + key.mid(dash + 1).rightJustified(12, u'0');
                    }
                    return issue.value(QLatin1String("fields")).toObject().value(field).toString();
                };
                // Descending swaps the operands instead of negating the result. Equal keys must
                // compare false both ways, or the comparison would break what std::stable_sort
                // requires.
                return ascending ? sortKey(a) < sortKey(b) : sortKey(b) < sortKey(a);
            };
        } else if (!order.isEmpty() && !order.first().second) {
            // Rank is the issue's position on the site, so descending order puts higher indexes
            // first. Ascending rank needs no comparison, as the candidates already come in that
            // order.
            jql.lessThan = [this](const QJsonObject &a, const QJsonObject &b) {
                return indexOfIssue(a.value(QLatin1String("key")).toString())
                    > indexOfIssue(b.value(QLatin1String("key")).toString());
            };
        }
        return jql;
    } catch (const QString &message) {
        throw InvalidJql {message};
    }
}

// Without a comparison the matches keep the order of the candidates. The stable sort keeps that
// order among issues with equal keys too.
QList<QJsonObject> FakeJiraSite::search(const QList<QJsonObject> &candidates, const Jql &jql) const
{
    QList<QJsonObject> found;
    std::copy_if(candidates.cbegin(), candidates.cend(), std::back_inserter(found), jql.matches);
    if (jql.lessThan)
        std::stable_sort(found.begin(), found.end(), jql.lessThan);
    return found;
}

void FakeJiraSite::registerSearchRoutes()
{
    platformRoute("GET", QStringLiteral("search/jql"), [this](const Request &request) {
        const QString text = request.queryValue(QStringLiteral("jql"));
        if (text.trimmed().isEmpty())
            return Response::jiraError(400, {QStringLiteral("Unbounded JQL queries are not allowed here.")});
        QList<QJsonObject> candidates;
        for (const QJsonObject &issue : m_issues) {
            const QString key = issue.value(QLatin1String("key")).toString();
            // A count here hides an issue from that many searches: with 2 it is left out twice and
            // can appear in the third. The count drops before the JQL is parsed, so searches that
            // would not match the issue, later pages and invalid queries use it up as well.
            const auto missed = m_searchMisses.find(key);
            if (missed != m_searchMisses.end()) {
                if (--*missed == 0)
                    m_searchMisses.erase(missed);
                continue;
            }
            if (!m_archived.contains(key))
                candidates.append(issue);
        }
        QList<QJsonObject> found;
        try {
            found = search(candidates, parseJql(text));
        } catch (const InvalidJql &invalid) {
            return Response::jiraError(400, {invalid.message});
        }

        qsizetype start = 0;
        if (request.hasQueryItem(QStringLiteral("nextPageToken"))) {
            const QByteArray token =
                QByteArray::fromBase64(request.queryValue(QStringLiteral("nextPageToken")).toLatin1());
            bool ok = token.startsWith("offset:");
            // Skips the seven characters of "offset:" and reads the position behind them.
            start = token.mid(7).toLongLong(&ok);
            if (!ok)
                return Response::jiraError(
                    400, {QStringLiteral("The provided next page token is invalid or expired.")});
        }
        const int size = pageSize(request, 50, 100);
        const QStringList wanted =
            request.queryValue(QStringLiteral("fields")).split(u',', Qt::SkipEmptyParts);

        QJsonArray issues;
        // A start at or beyond the number of matches gives an empty page marked as last.
        for (qsizetype i = start; i < found.size() && issues.size() < size; ++i) {
            // Filtering and sorting worked on the stored issue; conversion to the platform form
            // comes afterwards and touches just the issues on this page.
            const QJsonObject shown = platformIssue(found.at(i));
            const QJsonObject allFields = shown.value(QLatin1String("fields")).toObject();
            QJsonObject fields;
            for (const QString &name : wanted) {
                if (allFields.contains(name))
                    fields.insert(name, allFields.value(name));
            }
            QJsonObject issue {{QStringLiteral("id"), shown.value(QLatin1String("id"))}};
            // Without a fields parameter an entry carries its id alone. Requested names that the
            // issue lacks are left out silently.
            if (!wanted.isEmpty()) {
                issue.insert(QStringLiteral("key"), shown.value(QLatin1String("key")));
                issue.insert(QStringLiteral("self"), shown.value(QLatin1String("self")));
                issue.insert(QStringLiteral("fields"), fields);
            }
            issues.append(issue);
        }
        // With 120 matches and pages of 50, next is 50, then 100, then 120, where isLast turns
        // true and no token is sent. The search runs anew for each page, so issues added or
        // removed in between shift the positions.
        const qsizetype next = start + issues.size();
        QJsonObject page {{QStringLiteral("issues"), issues},
                          {QStringLiteral("isLast"), next >= found.size()}};
        if (next < found.size())
            page.insert(QStringLiteral("nextPageToken"), QString::fromLatin1(pageToken(next)));
        return Response::json(page);
    });
}

} // namespace quillmere
