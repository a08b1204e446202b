/*
 * Decodes the per-issue outcomes of a rank request, tolerating missing members.
 */
#include "RankIssuesResponse.h"

namespace quillmere {

RankIssuesResponse::Entry RankIssuesResponse::Entry::fromJson(const JsonReader &json)
{
    Entry entry;
    entry.issueId = json.decodeIfPresent<qint64>("issueId");
    entry.issueKey = json.decodeIfPresent<QString>("issueKey");
    entry.status = json.decodeIfPresent<qint64>("status");
    // Missing errors become an empty list, so readers need no separate check for absence.
    entry.errors = json.decodeIfPresent<QList<QString>>("errors").value_or(QList<QString>());
    return entry;
}

RankIssuesResponse RankIssuesResponse::fromJson(const JsonReader &json)
{
    // Likewise, a missing list of entries reads as an empty one.
    return {json.decodeIfPresent<QList<Entry>>("entries").value_or(QList<Entry>())};
}

} // namespace quillmere
