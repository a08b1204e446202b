/*
 * Cuts issues down to what a board holds and patches them up after a single reread.
 * decodeBoardIssue reads an issue of a page directly; keepForBoard brings an issue read whole to
 * the same form by writing it to JSON and passing that through decodeBoardIssue, so both routes
 * share one list of fields. keepBoardOnlyFields then fills the gaps of a reread issue from the
 * copy the board already held.
 */
#include "BoardIssueDecoding.h"

#include "AdditionalFields.h"

namespace quillmere {

namespace {

JiraIssueFields decodeBoardFields(const JsonReader &json)
{
    if (json.isNull())
        json.fail(DecodingError::Kind::ValueNotFound, QStringLiteral("Expected a value but found null"));
    JiraIssueFields fields;
    // The one field read with decode rather than decodeIfPresent: an issue without a summary is
    // not accepted.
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
    // Gets the whole `fields` object, not just what the lines above left over.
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

// Works on its own copy, so the resets below do not touch the caller's issue.
JiraIssue keepForBoard(JiraIssue issue)
{
    // What a board leaves out goes before the issue is written out: a long description or
    // comment thread takes longer than a frame to write, only to be dropped.
    issue.renderedDescription.reset();
    JiraIssueFields &fields = issue.fields.edit();
    fields.description.reset();
    fields.unreadableDescription.reset();
    fields.comment.reset();
    fields.worklog.reset();
    fields.attachment.reset();
    fields.subtasks.reset();
    fields.issuelinks.reset();
    fields.project.reset();
    try {
        return decodeBoardIssue(JsonReader(issue.toJson()));
    } catch (const std::exception &) {
        // A failure to write or reread does not reach the caller. The issue returned then lacks
        // the fields reset above but keeps its others.
        return issue;
    }
}

// What `reread` carries wins; `held` only fills gaps. If `reread` lacks flagged and `held` has it,
// it is copied; if neither has closedSprints, nothing is added.
JiraIssue keepBoardOnlyFields(JiraIssue reread, const JiraIssue &held)
{
    static const QStringList boardOnly {QStringLiteral("epic"), QStringLiteral("sprint"),
                                        QStringLiteral("closedSprints"), QStringLiteral("flagged")};
    const JiraIssueFields &known = *held.fields;
    JiraIssueFields &fields = reread.fields.edit();
    if (!fields.epic)
        fields.epic = known.epic;
    if (!fields.sprint)
        fields.sprint = known.sprint;
    // Apart from the typed epic and sprint above, the raw entries are filled one by one, and a key
    // already in `reread` stays whatever its value.
    for (const QString &id : boardOnly) {
        const auto kept = known.additionalFields.constFind(id);
        if (kept != known.additionalFields.constEnd() && !fields.additionalFields.contains(id))
            fields.additionalFields.insert(id, *kept);
    }
    return reread;
}

} // namespace quillmere
