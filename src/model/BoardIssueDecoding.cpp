#include "BoardIssueDecoding.h"

#include "AdditionalFields.h"

namespace quillmere {

namespace {

JiraIssueFields decodeBoardFields(const JsonReader &json)
{
    if (json.isNull())
        json.fail(DecodingError::Kind::ValueNotFound, QStringLiteral("Expected a value but found null"));
    JiraIssueFields fields;
    fields.summary = json.decode<QString>("summary");
    fields.status = json.decodeIfPresent<JiraStatus>("status");
    fields.issuetype = json.decodeIfPresent<JiraIssueType>("issuetype");
    fields.priority = json.decodeIfPresent<JiraPriority>("priority");
    fields.assignee = json.decodeIfPresent<JiraUser>("assignee");
    fields.updated = json.decodeIfPresent<QString>("updated");
    fields.duedate = json.decodeIfPresent<QString>("duedate");
    fields.resolutiondate = json.decodeIfPresent<QString>("resolutiondate");
    fields.labels = json.decodeIfPresent<QList<QString>>("labels");
    fields.fixVersions = json.decodeIfPresent<QList<JiraFixVersion>>("fixVersions");
    fields.parent = json.decodeIfPresent<JiraIssueFields::ParentIssue>("parent");
    fields.epic = json.decodeIfPresent<JiraIssueFields::EpicLink>("epic");
    fields.storyPoints = json.decodeIfPresent<double>("storyPoints");
    fields.additionalFields = captureAdditionalFields(json.object());
    return fields;
}

} // namespace

JiraIssue decodeBoardIssue(const JsonReader &json)
{
    if (json.isNull())
        json.fail(DecodingError::Kind::ValueNotFound, QStringLiteral("Expected a value but found null"));
    return {
        .id = json.decode<QString>("id"),
        .key = json.decode<QString>("key"),
        .self = json.decodeIfPresent<QString>("self"),
        .fields = decodeBoardFields(json.member("fields")),
    };
}

} // namespace quillmere
