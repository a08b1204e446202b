// The create of IssueService, and the look for a create whose answer was lost.
#include "IssueService.h"
#include "JiraAPIClient.h"
#include "JqlText.h"
#include "WriteAnswer.h"

#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>

namespace quillmere {

Q_DECLARE_LOGGING_CATEGORY(lcIssueService)

namespace {

constexpr qint64 createLookupLimit = 50;

} // namespace

QString IssueService::UnansweredCreate::summary() const
{
    const auto value = body.fields.constFind(QStringLiteral("summary"));
    return value == body.fields.constEnd() ? QString() : value->stringValue().value_or(QString());
}

QCoro::Task<CreateIssueResponse> IssueService::createIssue(QString projectKey, CreateIssueRequest body)
{
    qCDebug(lcIssueService, "Creating an issue in %s", qUtf8Printable(projectKey));
    // Members set one by one: g++ 12 destroys a braced aggregate in a coroutine frame twice.
    UnansweredCreate create;
    create.marker = WriteMarker::make();
    create.body = std::move(body);
    create.sentAt = QDateTime::currentDateTimeUtc();
    // The same summary sent again after a lost answer is the earlier create, once that one
    // made the issue.
    const auto sameSummary = [&](const UnansweredCreate &earlier) {
        return earlier.summary() == create.summary();
    };
    std::optional<CreateIssueResponse> earlier = m_unansweredCreates.takeMade(projectKey, sameSummary);
    if (!earlier)
        earlier = co_await m_unansweredCreates.settle(projectKey, sameSummary);
    if (earlier) {
        qCInfo(lcIssueService, "%s is the issue created before", qUtf8Printable(earlier->key));
        co_return *earlier;
    }

    QJsonObject json = create.body.toJson().toObject();
    json.insert(QStringLiteral("properties"), create.marker.properties());
    const JiraEndpoint endpoint = JiraEndpoint::CreateIssue {};
    const QJsonValue sent = json;
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint, sent);
    auto [created, unanswered] =
        co_await answerOf(m_apiClient.performWithRetry<CreateIssueResponse>(request));
    if (unanswered)
        created = co_await m_unansweredCreates.findAfterLoss(projectKey, create, *unanswered);
    qCInfo(lcIssueService, "Created issue: %s", qUtf8Printable(created->key));
    co_return *created;
}

// Only the issue that carries the create's marker is the one it made. The search and the
// summary narrow the issues whose marker is read; they never decide.
QCoro::Task<std::optional<CreateIssueResponse>> IssueService::findCreatedIssue(QString projectKey,
                                                                               UnansweredCreate create)
{
    const QString summary = create.summary().trimmed();
    for (qsizetype look = 0;; ++look) {
        // Minutes by Jira's own clock, so neither the time zone nor this machine's clock
        // matters; one more for the rounding.
        const qint64 minutes =
            qint64(std::ceil(double(create.sentAt.secsTo(QDateTime::currentDateTimeUtc())) / 60.0)) + 1;
        const QString jql = QStringLiteral("project = %1 AND creator = currentUser() AND created >= \"-%2m\" "
                                           "ORDER BY created DESC")
                                .arg(jqlQuoted(projectKey))
                                .arg(minutes);
        const QList<JiraIssue> candidates = co_await searchIssues(jql, createLookupLimit);
        for (const JiraIssue &issue : candidates) {
            if (issue.fields->summary.trimmed() != summary)
                continue;
            const JiraEndpoint property = JiraEndpoint::IssueProperty {issue.key, WriteMarker::propertyKey};
            if (!co_await create.marker.isCarriedBy(m_apiClient, property))
                continue;
            CreateIssueResponse made;
            made.id = issue.id;
            made.key = issue.key;
            made.self_ = issue.self.value_or(QString());
            co_return made;
        }
        if (look == qsizetype(createLookupBackoff.size()))
            co_return std::nullopt;
        co_await m_apiClient.pause(createLookupBackoff.at(look));
    }
}

} // namespace quillmere
