/*
 * Builds the create-issue view model on real services over a fake Jira server, and gives that
 * server its answers about issue types and their fields. A test first registers the answers with
 * the serve methods, then openForm makes the view model request them, and chooseType switches to
 * another type. Field descriptions turn into JSON when a request arrives, not when they are
 * registered. What the view model does is read back from the recorded usage events, the
 * handed-over keys and the bodies of the create requests.
 */
#include "CreateIssueFixture.h"

#include "JsonWriter.h"

#include <QTest>

namespace quillmere::test {

QJsonObject MetaField::toJson() const
{
    QJsonObject field {{QStringLiteral("fieldId"), id},
                       {QStringLiteral("key"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("required"), required}};
    // The schema hangs on the type: with an empty type, items, custom and system are left out too,
    // even if they are set.
    if (!type.isEmpty()) {
        QJsonObject schema {{QStringLiteral("type"), type}};
        if (!items.isEmpty())
            schema.insert(QStringLiteral("items"), items);
        if (!custom.isEmpty())
            schema.insert(QStringLiteral("custom"), custom);
        if (!system.isEmpty())
            schema.insert(QStringLiteral("system"), system);
        field.insert(QStringLiteral("schema"), schema);
    }
    if (!allowedValues.isEmpty())
        field.insert(QStringLiteral("allowedValues"), allowedValues);
    // Undefined means no default, while a JSON null counts as one and is sent with hasDefaultValue
    // true.
    if (!defaultValue.isUndefined()) {
        field.insert(QStringLiteral("hasDefaultValue"), true);
        field.insert(QStringLiteral("defaultValue"), defaultValue);
    }
    return field;
}

QJsonObject option(const QString &id, const QString &name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

QJsonObject issueType(const QString &id, const QString &name, bool subtask, std::optional<int> hierarchyLevel)
{
    QJsonObject type {
        {QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("subtask"), subtask}};
    // Tests whether a level was given, not its value, so level 0 is still written.
    if (hierarchyLevel)
        type.insert(QStringLiteral("hierarchyLevel"), *hierarchyLevel);
    return type;
}

CreateIssueFixture::CreateIssueFixture(const QString &projectKey)
{
    openSheet(projectKey);
}

void CreateIssueFixture::openSheet(const QString &projectKey)
{
    // Assigning destroys the previous view model, so pointers to it must not be kept across a
    // call. The sink and handedOver belong to the fixture and go on collecting over several
    // openings.
    model = std::make_unique<CreateIssueViewModel>(projectKey,
                                                   CreateIssueViewModel::Services {
                                                       .fieldService = fieldService,
                                                       .issueService = issueService,
                                                       .attachmentService = attachmentService,
                                                       .userService = userService,
                                                       .apiClient = client,
                                                   });
    model->setUsageEventSink(&sink);
    model->onIssueCreated = [this](const JiraIssue &issue) { handedOver.append(issue.key); };
}

void CreateIssueFixture::serveIssueTypes(const QJsonArray &types)
{
    answerPlatform("GET", QStringLiteral("project/([^/]+)"), [types](const FakeJiraServer::Request &request) {
        return FakeJiraServer::Response::json(
            QJsonObject {{QStringLiteral("id"), QStringLiteral("10000")},
                         {QStringLiteral("key"), request.captures.at(0)},
                         {QStringLiteral("name"), QStringLiteral("Project")},
                         {QStringLiteral("issueTypes"), types}});
    });
}

void CreateIssueFixture::serveCreateMeta(const QList<MetaField> &fields)
{
    // Wraps the fixed list in a function that ignores the type id.
    serveCreateMeta([fields](const QString &) { return fields; });
}

void CreateIssueFixture::serveCreateMeta(const std::function<QList<MetaField>(const QString &)> &fieldsFor)
{
    answerPlatform("GET", QStringLiteral("issue/createmeta/([^/]+)/issuetypes/([^/]+)"),
                   [fieldsFor](const FakeJiraServer::Request &request) {
                       QJsonArray fields;
                       // Capture 0 is the project and capture 1 the type: for
                       // issue/createmeta/ORB/issuetypes/10001 the function gets "10001". It runs
                       // anew for each request, so whatever it captured by reference must still
                       // exist then.
                       for (const MetaField &field : fieldsFor(request.captures.at(1)))
                           fields.append(field.toJson());
                       return FakeJiraServer::Response::json(
                           QJsonObject {{QStringLiteral("startAt"), 0},
                                        {QStringLiteral("maxResults"), 100},
                                        {QStringLiteral("total"), fields.size()},
                                        {QStringLiteral("fields"), fields}});
                   });
}

bool CreateIssueFixture::openForm()
{
    model->startLoadIssueTypes();
    return QTest::qWaitFor(
        [this] {
            // Both flags can be down before the metadata is there, so the second part also asks
            // for an outcome: metadata, an error, or no type selected. True therefore means that
            // loading ended, not that it succeeded; false means the time ran out.
            return !model->isLoadingIssueTypes() && !model->isLoadingMeta()
                && (model->createMeta() || model->error() || !model->selectedIssueType());
        },
        10000);
}

bool CreateIssueFixture::chooseType(const QString &typeId)
{
    // An id that matches no type leaves the selection as it was, and the wait below looks just at
    // the loading flag.
    for (const JiraIssueType &type : model->issueTypes()) {
        if (type.id == typeId)
            model->setSelectedIssueType(type);
    }
    return QTest::qWaitFor([this] { return !model->isLoadingMeta(); }, 10000);
}

QList<QJsonObject> CreateIssueFixture::createdFields() const
{
    QList<QJsonObject> bodies;
    // A body without "fields" adds an empty object, so positions in the list still match the
    // requests.
    for (const FakeJiraServer::Request &request : platformRequests("POST", QStringLiteral("issue")))
        bodies.append(request.json().toObject().value(QLatin1String("fields")).toObject());
    return bodies;
}

QJsonObject jsonOf(const QHash<QString, AnyCodableValue> &fields)
{
    return toJsonValue(fields).toObject();
}

} // namespace quillmere::test
