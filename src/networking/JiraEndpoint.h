#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace quillmere {

// Every REST call the application makes to Jira Cloud, one case per call with exactly the
// values it needs:
//
//     JiraEndpoint endpoint = JiraEndpoint::BoardIssues{.boardId = 7, .startAt = 0, .maxResults = 50};
//
// From a case come the HTTP method, the API family, the path, the query and the URL for a site.
class JiraEndpoint
{
public:
    struct BoardConfiguration
    {
        qint64 boardId;
    };
    struct BoardIssues
    {
        qint64 boardId;
        qint64 startAt;
        qint64 maxResults;
        std::optional<QString> jql;
    };
    struct Issue
    {
        QString idOrKey;
        // Asks for the fields rendered as HTML too ("expand=renderedFields"), where the
        // description's pictures carry their attachment ids.
        bool withRenderedFields = false;
    };
    struct EditIssue
    {
        QString idOrKey;
    };
    struct DeleteIssue
    {
        QString idOrKey;
    };
    struct Transitions
    {
        QString issueIdOrKey;
    };
    struct DoTransition
    {
        QString issueIdOrKey;
    };
    struct Comments
    {
        QString issueIdOrKey;
        qint64 startAt;
        qint64 maxResults;
    };
    struct AddComment
    {
        QString issueIdOrKey;
    };
    struct Attachments
    {
        QString issueIdOrKey;
    };
    struct CreateMeta
    {
        QString projectIdOrKey;
        QString issueTypeId;
        qint64 startAt;
        qint64 maxResults;
    };
    struct UserSearch
    {
        QString query;
    };
    struct AssignableUsers
    {
        QString projectKey;
        std::optional<qint64> startAt; // the paging items are sent only when given
        std::optional<qint64> maxResults;
    };
    struct Project
    {
        QString idOrKey;
    };
    struct ProjectStatuses
    {
        QString projectIdOrKey;
    };
    struct ProjectVersions
    {
        QString projectIdOrKey;
    };
    struct SearchJQL
    {
        QString jql;
        qint64 maxResults;
        std::optional<QString> nextPageToken;
    };
    struct Boards
    {
        std::optional<qint64> startAt; // for the pages after the first
    };
    struct RankIssues
    {
    };
    struct CreateIssue
    {
    };
    struct ArchiveIssues
    {
    };
    struct Fields
    {
    };
    struct Projects
    {
    };
    struct Priorities
    {
    };
    struct Myself
    {
    };
    // An attachment's bytes and its thumbnail, by id: Jira answers with a redirect to its media store.
    struct AttachmentContent
    {
        QString attachmentId;
    };
    struct AttachmentThumbnail
    {
        QString attachmentId;
    };
    // One entity property of an issue or of a comment.
    struct IssueProperty
    {
        QString issueIdOrKey;
        QString propertyKey;
    };
    struct CommentProperty
    {
        QString commentId;
        QString propertyKey;
    };

    using Case = std::variant<BoardConfiguration, BoardIssues, Issue, EditIssue, DeleteIssue, Transitions,
                              DoTransition, Comments, AddComment, Attachments, CreateMeta, UserSearch,
                              AssignableUsers, Project, ProjectStatuses, ProjectVersions, SearchJQL, Boards,
                              RankIssues, CreateIssue, ArchiveIssues, Fields, Projects, Priorities, Myself,
                              AttachmentContent, AttachmentThumbnail, IssueProperty, CommentProperty>;
    using QueryItems = QList<QPair<QString, QString>>;

    template<typename C>
    JiraEndpoint(C endpointCase) requires std::is_constructible_v<Case, C> : m_case(std::move(endpointCase))
    {
    }

    QByteArray httpMethod() const; // "GET", "PUT", "POST" or "DELETE"
    QString base() const; // "agile/1.0" or "api/3"
    QString path() const; // below the base, values as given: "issue/PROJ-7/transitions"
    std::optional<QueryItems> queryItems() const;
    // "GET /rest/agile/1.0/board/42/configuration": no host, cloud id or query.
    QString description() const;

    // The request URL on the API gateway for the site with this cloud id. Each value (the cloud
    // id too) is percent-encoded as one path segment, so no value can reach another resource;
    // an empty value, "." or ".." gives no URL at all.
    std::optional<QUrl> url(const QString &cloudId, const QUrl &apiGateway) const;

    // The fixed field list of the JQL search.
    static const QString searchFields;

private:
    Case m_case;
};

} // namespace quillmere
