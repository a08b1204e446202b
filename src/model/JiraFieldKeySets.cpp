/*
 * Holds the shared sets of field ids and schema types. Each function builds its set on the first
 * call and returns a reference to that same set from then on, so callers can keep the reference
 * and pay for the construction once.
 */
#include "JiraFieldKeySets.h"

namespace quillmere {

using namespace Qt::StringLiterals;

// These ids also appear in typedFieldKeys(), so leaving them out of the additional fields does not
// lose them: JiraIssueFields has a member for each.
const QSet<QString> &excludedFieldIds()
{
    static const QSet<QString> keys {u"description"_s, u"comment"_s,    u"attachment"_s, u"worklog"_s,
                                     u"subtasks"_s,    u"issuelinks"_s, u"project"_s};
    return keys;
}

// Shares no id with excludedFieldIds(), and these ids too are typed fields of an issue.
const QSet<QString> &standardFieldIds()
{
    static const QSet<QString> keys {u"summary"_s,  u"status"_s, u"issuetype"_s,   u"priority"_s,
                                     u"assignee"_s, u"labels"_s, u"fixVersions"_s, u"duedate"_s};
    return keys;
}

// Has no type in common with excludedSchemaTypes(); keep it so when adding one, or the two sets
// contradict each other. Note that "issuelink" is here while the plural "issuelinks" is excluded.
const QSet<QString> &supportedSchemaTypes()
{
    static const QSet<QString> types {
        u"string"_s,       u"number"_s,  u"option"_s,    u"option-with-child"_s,
        u"user"_s,         u"date"_s,    u"datetime"_s,  u"array"_s,
        u"timetracking"_s, u"version"_s, u"component"_s, u"resolution"_s,
        u"priority"_s,     u"group"_s,   u"team"_s,      u"sprint"_s,
        u"issuelink"_s,
    };
    return types;
}

const QSet<QString> &excludedSchemaTypes()
{
    static const QSet<QString> types {
        u"any"_s,     u"project"_s,  u"issuelinks"_s, u"attachment"_s, u"comment"_s,
        u"worklog"_s, u"progress"_s, u"votes"_s,      u"watches"_s,    u"issuerestriction"_s,
        u"doc"_s,     u"status"_s,   u"issuetype"_s,
    };
    return types;
}

// Must match the members JiraIssueFields::toJson writes by name. If a key is missing here, an
// additional field of that name can overwrite the typed value.
const QSet<QString> &typedFieldKeys()
{
    static const QSet<QString> keys {
        u"summary"_s,      u"description"_s, u"status"_s,         u"issuetype"_s,   u"priority"_s,
        u"assignee"_s,     u"reporter"_s,    u"creator"_s,        u"project"_s,     u"created"_s,
        u"updated"_s,      u"duedate"_s,     u"resolutiondate"_s, u"resolution"_s,  u"labels"_s,
        u"fixVersions"_s,  u"components"_s,  u"attachment"_s,     u"comment"_s,     u"subtasks"_s,
        u"parent"_s,       u"issuelinks"_s,  u"watches"_s,        u"votes"_s,       u"worklog"_s,
        u"timetracking"_s, u"sprint"_s,      u"epic"_s,           u"storyPoints"_s,
    };
    return keys;
}

} // namespace quillmere
