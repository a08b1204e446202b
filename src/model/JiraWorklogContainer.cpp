/*
 * Reads and writes a page of work logs. Reading runs from the container into each entry, and an
 * entry that fails to decode fails the whole page. An entry's id is the only member that must be
 * present; an optional member that is missing or null stays empty and is left out again when
 * written.
 */
#include "JiraWorklogContainer.h"

#include "JsonWriter.h"
#include "LenientCommentBody.h"

namespace quillmere {

JiraWorklogContainer::Worklog JiraWorklogContainer::Worklog::fromJson(const JsonReader &json)
{
    Worklog worklog {
        .id = json.decode<QString>("id"),
        .author = json.decodeIfPresent<JiraUser>("author"),
        .updateAuthor = json.decodeIfPresent<JiraUser>("updateAuthor"),
    };
    LenientCommentBody comment = LenientCommentBody::decode(json, "comment");
    // At most one of these two is set: a string fills commentPlain, a readable document fills
    // comment, and anything else leaves both empty.
    worklog.comment = std::move(comment.document);
    worklog.commentPlain = std::move(comment.plainText);
    worklog.created = json.decodeIfPresent<QString>("created");
    worklog.updated = json.decodeIfPresent<QString>("updated");
    worklog.started = json.decodeIfPresent<QString>("started");
    worklog.timeSpent = json.decodeIfPresent<QString>("timeSpent");
    worklog.timeSpentSeconds = json.decodeIfPresent<qint64>("timeSpentSeconds");
    return worklog;
}

QJsonValue JiraWorklogContainer::Worklog::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .setIfPresent("author", author)
        .setIfPresent("updateAuthor", updateAuthor)
        .setIfPresent("comment", comment)
        .setIfPresent("created", created)
        .setIfPresent("updated", updated)
        .setIfPresent("started", started)
        .setIfPresent("timeSpent", timeSpent)
        .setIfPresent("timeSpentSeconds", timeSpentSeconds);
}

JiraWorklogContainer JiraWorklogContainer::fromJson(const JsonReader &json)
{
    // A missing list stays distinct from an empty one: {} yields no worklogs and writes none,
    // while an empty array is kept and written back as an empty array.
    return {
        .worklogs = json.decodeIfPresent<QList<Worklog>>("worklogs"),
        .maxResults = json.decodeIfPresent<qint64>("maxResults"),
        .total = json.decodeIfPresent<qint64>("total"),
        .startAt = json.decodeIfPresent<qint64>("startAt"),
    };
}

QJsonValue JiraWorklogContainer::toJson() const
{
    return JsonObjectWriter()
        .setIfPresent("worklogs", worklogs)
        .setIfPresent("maxResults", maxResults)
        .setIfPresent("total", total)
        .setIfPresent("startAt", startAt);
}

} // namespace quillmere
