#pragma once

#include "AttachmentService.h"
#include "CreateIssueViewModel.h"
#include "FieldService.h"
#include "IssueService.h"
#include "ServiceTestSupport.h"
#include "UsageEventSink.h"
#include "UserService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace quillmere::test {

// One create-metadata field as Jira lists it.
struct MetaField
{
    QString id;
    QString name;
    QString type; // empty: no schema
    bool required = false;
    QString items;
    QString custom;
    QString system;
    QJsonArray allowedValues;
    QJsonValue defaultValue = QJsonValue::Undefined;

    QJsonObject toJson() const;
};

// {"id": id, "name": name}
QJsonObject option(const QString &id, const QString &name);
// An issue type of the project record.
QJsonObject issueType(const QString &id, const QString &name, bool subtask = false,
                      std::optional<int> hierarchyLevel = std::nullopt);

class RecordingSink : public UsageEventSink
{
public:
    void capture(const QString &event, const QVariantMap &properties) override
    {
        events.append(event + u':' + properties.value(QStringLiteral("attachments")).toString());
    }
    QStringList events; // "issue_created:2"
};

// The sample site behind the fake Jira Cloud, the services over a signed-in client, and a
// create-issue view model for one project on them.
struct CreateIssueFixture : SiteFixture
{
    FieldService fieldService {client};
    IssueService issueService {client};
    AttachmentService attachmentService {client};
    UserService userService {client};
    RecordingSink sink;
    QStringList handedOver; // the keys the board was given
    std::unique_ptr<CreateIssueViewModel> model;

    explicit CreateIssueFixture(const QString &projectKey = QStringLiteral("ORB"));

    // A new view model over the same services, as when the sheet is opened again.
    void openSheet(const QString &projectKey = QStringLiteral("ORB"));
    // The project's record lists these issue types.
    void serveIssueTypes(const QJsonArray &types);
    // Every issue type of the project offers these fields, or those `fieldsFor` gives its id.
    void serveCreateMeta(const QList<MetaField> &fields);
    void serveCreateMeta(const std::function<QList<MetaField>(const QString &typeId)> &fieldsFor);
    // Loads the issue types and waits until the default type's metadata is there.
    bool openForm();
    // Chooses the type with this id and waits until its metadata is there.
    bool chooseType(const QString &typeId);

    // The "fields" of every create request received, in order.
    QList<QJsonObject> createdFields() const;
};

// The fields map as the JSON that is sent.
QJsonObject jsonOf(const QHash<QString, AnyCodableValue> &fields);

} // namespace quillmere::test
