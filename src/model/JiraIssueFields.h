#pragma once

#include "ADFDocument.h"
#include "AnyCodableValue.h"
#include "JiraAttachment.h"
#include "JiraCommentContainer.h"
#include "JiraEpicLink.h"
#include "JiraFixVersion.h"
#include "JiraIssueLink.h"
#include "JiraIssueReference.h"
#include "JiraIssueType.h"
#include "JiraNamedRecord.h"
#include "JiraPriority.h"
#include "JiraProject.h"
#include "JiraSprint.h"
#include "JiraStatus.h"
#include "JiraTimeTracking.h"
#include "JiraUser.h"
#include "JiraVotes.h"
#include "JiraWatches.h"
#include "JiraWorklogContainer.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

struct JiraIssue;

// The "fields" object of an issue: the fields the client works with, typed, and every other
// non-null field (custom fields above all) kept raw under its id, so that cards can show any
// field the user picks.
struct JiraIssueFields
{
    using Resolution = JiraResolution;
    using Component = JiraComponent;
    using CommentContainer = JiraCommentContainer;
    using ParentIssue = JiraParentIssue;
    using IssueLink = JiraIssueLink;
    using Watches = JiraWatches;
    using Votes = JiraVotes;
    using WorklogContainer = JiraWorklogContainer;
    using TimeTracking = JiraTimeTracking;
    using EpicLink = JiraEpicLink;

    QString summary;
    // A description sent as plain text is held as a document of one paragraph.
    std::optional<ADFDocument> description;
    // A description that reads neither as a document nor as text, kept as sent; `description`
    // is then absent, and the description is unreadable rather than empty.
    std::optional<AnyCodableValue> unreadableDescription;
    std::optional<JiraStatus> status;
    std::optional<JiraIssueType> issuetype;
    std::optional<JiraPriority> priority;
    std::optional<JiraUser> assignee;
    std::optional<JiraUser> reporter;
    std::optional<JiraUser> creator;
    std::optional<JiraProject> project;
    // Dates stay the service's text; see parseJiraDateTime.
    std::optional<QString> created;
    std::optional<QString> updated;
    std::optional<QString> duedate;
    std::optional<QString> resolutiondate;
    std::optional<Resolution> resolution;
    std::optional<QList<QString>> labels;
    std::optional<QList<JiraFixVersion>> fixVersions;
    std::optional<QList<Component>> components;
    std::optional<QList<JiraAttachment>> attachment;
    std::optional<CommentContainer> comment;
    std::optional<QList<JiraIssue>> subtasks;
    std::optional<ParentIssue> parent;
    std::optional<QList<IssueLink>> issuelinks;
    std::optional<Watches> watches;
    std::optional<Votes> votes;
    std::optional<WorklogContainer> worklog;
    std::optional<TimeTracking> timetracking;
    // Read from these literal keys only; a site keeping them in custom fields delivers them
    // through additionalFields.
    std::optional<JiraSprint> sprint;
    std::optional<EpicLink> epic;
    std::optional<double> storyPoints;
    // Every non-null field outside excludedFieldIds and standardFieldIds, by field id.
    AnyCodableValue::Object additionalFields;

    static JiraIssueFields fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    // Defined out of line, where JiraIssue is complete.
    bool operator==(const JiraIssueFields &other) const;
};

} // namespace quillmere
