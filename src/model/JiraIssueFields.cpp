/*
 * Converts the fields of an issue between JSON and a struct. Known fields go to typed members, the
 * description has a lenient path with a fallback that keeps unreadable content, and further fields
 * are captured as generic values. Writing puts the three together again, with typed members taking
 * precedence over generic ones of the same name.
 */
#include "JiraIssueFields.h"

#include "AdditionalFields.h"
#include "JiraFieldKeySets.h"
#include "JiraIssue.h"
#include "JsonWriter.h"
#include "LenientCommentBody.h"

namespace quillmere {

namespace {

// A document; a non-empty plain string wrapped as one paragraph; nothing for anything else.
std::optional<ADFDocument> readDescription(const JsonReader &fields)
{
    LenientCommentBody description = LenientCommentBody::decode(fields, "description");
    // The explicit move is needed because a member of a local is not moved implicitly on return.
    if (description.document)
        return std::move(description.document);
    // An empty string counts as no description, so it does not become a document with one empty
    // paragraph.
    if (!description.plainText || description.plainText->isEmpty())
        return std::nullopt;
    return ADFDocument {
        1, QStringLiteral("doc"), {ADFNode::paragraph({ADFNode::text(*description.plainText)})}};
}

// The description as sent when it is there but reads neither as a document nor as text.
std::optional<AnyCodableValue> readUnreadableDescription(const JsonReader &fields)
{
    const QJsonValue description = fields.object().value(QLatin1StringView("description"));
    // Strings are left out because readDescription has dealt with them, the empty one included.
    // What remains is an array, number, boolean or an object that is no document.
    if (description.isNull() || description.isUndefined() || description.isString())
        return std::nullopt;
    return AnyCodableValue::fromJsonValue(description);
}

} // namespace

JiraIssueFields JiraIssueFields::fromJson(const JsonReader &json)
{
    JiraIssueFields fields;
    fields.description = readDescription(json);
    // Tried only after readDescription has failed, since the helper itself does not test for a
    // valid document. Without this condition a readable description would be kept twice.
    if (!fields.description)
        fields.unreadableDescription = readUnreadableDescription(json);
    // The summary is the one required field: without it the whole issue fails to decode, while the
    // fields below may be absent.
    fields.summary = json.decode<QString>("summary");
    fields.status = json.decodeIfPresent<JiraStatus>("status");
    fields.issuetype = json.decodeIfPresent<JiraIssueType>("issuetype");
    fields.priority = json.decodeIfPresent<JiraPriority>("priority");
    fields.assignee = json.decodeIfPresent<JiraUser>("assignee");
    fields.reporter = json.decodeIfPresent<JiraUser>("reporter");
    fields.creator = json.decodeIfPresent<JiraUser>("creator");
    fields.project = json.decodeIfPresent<JiraProject>("project");
    fields.created = json.decodeIfPresent<QString>("created");
    fields.updated = json.decodeIfPresent<QString>("updated");
    fields.duedate = json.decodeIfPresent<QString>("duedate");
    fields.resolutiondate = json.decodeIfPresent<QString>("resolutiondate");
    fields.resolution = json.decodeIfPresent<Resolution>("resolution");
    fields.labels = json.decodeIfPresent<QList<QString>>("labels");
    fields.fixVersions = json.decodeIfPresent<QList<JiraFixVersion>>("fixVersions");
    fields.components = json.decodeIfPresent<QList<Component>>("components");
    fields.attachment = json.decodeIfPresent<QList<JiraAttachment>>("attachment");
    fields.comment = json.decodeIfPresent<CommentContainer>("comment");
    // Each sub-task is decoded as a full issue, which leads back into this function for its own
    // fields.
    fields.subtasks = json.decodeIfPresent<QList<JiraIssue>>("subtasks");
    fields.parent = json.decodeIfPresent<ParentIssue>("parent");
    fields.issuelinks = json.decodeIfPresent<QList<IssueLink>>("issuelinks");
    fields.watches = json.decodeIfPresent<Watches>("watches");
    fields.votes = json.decodeIfPresent<Votes>("votes");
    fields.worklog = json.decodeIfPresent<WorklogContainer>("worklog");
    fields.timetracking = json.decodeIfPresent<TimeTracking>("timetracking");
    fields.sprint = json.decodeIfPresent<JiraSprint>("sprint");
    fields.epic = json.decodeIfPresent<EpicLink>("epic");
    fields.storyPoints = json.decodeIfPresent<double>("storyPoints");
    // Works on the raw object, so it sees the typed members as well; toJson filters by key to keep
    // them from being written from here.
    fields.additionalFields = captureAdditionalFields(json.object());
    return fields;
}

QJsonValue JiraIssueFields::toJson() const
{
    JsonObjectWriter writer;
    writer.set("summary", summary)
        .setIfPresent("description", description)
        .setIfPresent("status", status)
        .setIfPresent("issuetype", issuetype)
        .setIfPresent("priority", priority)
        .setIfPresent("assignee", assignee)
        .setIfPresent("reporter", reporter)
        .setIfPresent("creator", creator)
        .setIfPresent("project", project)
        .setIfPresent("created", created)
        .setIfPresent("updated", updated)
        .setIfPresent("duedate", duedate)
        .setIfPresent("resolutiondate", resolutiondate)
        .setIfPresent("resolution", resolution)
        .setIfPresent("labels", labels)
        .setIfPresent("fixVersions", fixVersions)
        .setIfPresent("components", components)
        .setIfPresent("attachment", attachment)
        .setIfPresent("comment", comment)
        .setIfPresent("subtasks", subtasks)
        .setIfPresent("parent", parent)
        .setIfPresent("issuelinks", issuelinks)
        .setIfPresent("watches", watches)
        .setIfPresent("votes", votes)
        .setIfPresent("worklog", worklog)
        .setIfPresent("timetracking", timetracking)
        .setIfPresent("sprint", sprint)
        .setIfPresent("epic", epic)
        .setIfPresent("storyPoints", storyPoints);
    // The rest is inserted into the finished object, because these members depend on conditions or
    // have keys known only at run time.
    QJsonObject object = writer.object();
    // The unreadable original goes back as it came, so writing an issue does not drop it. Once a
    // description has been set, that one wins and the original is no longer written.
    if (!description && unreadableDescription)
        object.insert(QLatin1StringView("description"), unreadableDescription->toJson());
    const QSet<QString> &typed = typedFieldKeys();
    for (auto it = additionalFields.constBegin(); it != additionalFields.constEnd(); ++it) {
        // insert() replaces an existing member, so without this test a captured "reporter" would
        // overwrite the typed one. The key is skipped even when the typed member is empty, so a
        // cleared reporter does not return from the captured values.
        if (!typed.contains(it.key()))
            object.insert(it.key(), it.value().toJson());
    }
    return object;
}

// Defaulted here, where JiraIssue is complete: comparing sub-tasks needs the whole type, and
// JiraIssue.h itself includes the header of this class.
bool JiraIssueFields::operator==(const JiraIssueFields &other) const = default;

} // namespace quillmere
