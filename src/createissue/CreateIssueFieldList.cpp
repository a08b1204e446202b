/*
 * Decides which further fields the create form shows, with which control and in which order, and
 * finds the issues that can be chosen as parent. additionalFields() walks the create metadata,
 * lets control() classify each field that is not a standard one, and sorts the result with
 * isOrderedBefore(). For parents, the selected issue type determines the candidate type names,
 * these narrow a JQL query, and loadParentCandidates() runs it asynchronously, using a generation
 * number to drop answers that arrive too late.
 */
#include "APIError.h"
#include "CreateIssueLog.h"
#include "CreateIssueViewModel.h"
#include "IssueService.h"
#include "JqlText.h"

#include <QPointer>

#include <algorithm>

namespace quillmere {

CreateFieldControl CreateIssueViewModel::control(const QString &fieldId, const CreateMetaField &field)
{
    // An empty list of allowed values counts as none, since a select control would have nothing to
    // offer.
    const bool hasAllowedValues = field.allowedValues && !field.allowedValues->isEmpty();
    const std::optional<CreateMetaFieldSchema> &schema = field.schema;
    if (fieldId == QLatin1String("parent"))
        return CreateFieldControl::parent;
    if (schema && schema->system == QLatin1String("parent"))
        return CreateFieldControl::parent;
    // The epic link is a custom field but picks a parent issue too, so it is caught before its
    // schema type could give it another control. epicLinkFieldId() looks for the same marker; keep
    // the two in step.
    if (schema && schema->custom && schema->custom->contains(QLatin1String("gh-epic-link")))
        return CreateFieldControl::parent;
    // The fallback for a missing schema or a type not named below. The named types win over
    // allowed values: a "string" field with a list of them is still edited as text.
    const CreateFieldControl choice =
        hasAllowedValues ? CreateFieldControl::singleSelect : CreateFieldControl::unsupported;
    if (!schema)
        return choice;
    const QString &type = schema->type;
    if (type == QLatin1String("string"))
        return CreateFieldControl::text;
    if (type == QLatin1String("number"))
        return CreateFieldControl::number;
    if (type == QLatin1String("date") || type == QLatin1String("datetime"))
        return CreateFieldControl::date;
    if (type == QLatin1String("user"))
        return CreateFieldControl::user;
    if (type == QLatin1String("array")) {
        // Checked before the allowed values, so an array of strings takes free labels even when
        // the metadata lists values for it.
        if (schema->items == QLatin1String("string"))
            return CreateFieldControl::labelsLike;
        return hasAllowedValues ? CreateFieldControl::multiSelect : CreateFieldControl::unsupported;
    }
    return choice;
}

bool CreateIssueViewModel::isOrderedBefore(const CreateFieldInfo &a, const CreateFieldInfo &b)
{
    // Parent fields come first, then the reporter, then everything else by name: "Epic Link",
    // "Reporter", "Affects versions", "Team".
    const auto rank = [](const CreateFieldInfo &field) {
        if (field.control == CreateFieldControl::parent)
            return 0;
        return field.id == QLatin1String("reporter") ? 1 : 2;
    };
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    return QString::localeAwareCompare(a.name.toCaseFolded(), b.name.toCaseFolded()) < 0;
}

QList<CreateFieldInfo> CreateIssueViewModel::additionalFields() const
{
    QList<CreateFieldInfo> fields;
    if (!m_createMeta)
        return fields;
    for (auto it = m_createMeta->fields.constBegin(); it != m_createMeta->fields.constEnd(); ++it) {
        if (standardCreateFieldIds.contains(it.key()))
            continue;
        fields.append(
            {.id = it.key(), .name = it->name, .required = it->required, .control = control(it.key(), *it)});
    }
    // Stable, so fields whose names compare equal keep the order in which the metadata yields
    // them.
    std::stable_sort(fields.begin(), fields.end(), isOrderedBefore);
    return fields;
}

// Names of the types that can be parent of the selected one. An empty list means no restriction:
// parentCandidatesJql() then searches the whole project.
QStringList CreateIssueViewModel::parentIssueTypeNames() const
{
    QStringList names;
    if (!m_selectedIssueType)
        return names;
    const JiraIssueType &selected = *m_selectedIssueType;
    const auto namesWhere = [&](const auto &condition) {
        QStringList matching;
        for (const JiraIssueType &type : m_issueTypes) {
            if (condition(type))
                matching.append(type.name);
        }
        return matching;
    };
    if (selected.subtask)
        return namesWhere([](const JiraIssueType &type) {
            // A subtask belongs under an ordinary issue, which is level 0; a type without a level
            // is accepted as one.
            return !type.subtask && (!type.hierarchyLevel || *type.hierarchyLevel == 0);
        });
    if (selected.hierarchyLevel) {
        // One level up, so a type at level 0 looks for types at level 1. Types without a level
        // never match here.
        const qint64 level = *selected.hierarchyLevel + 1;
        names = namesWhere([level](const JiraIssueType &type) { return type.hierarchyLevel == level; });
        if (!names.isEmpty())
            return names;
    }
    // Reached when the selected type has no level or nothing sits exactly one level above it.
    // Anything named "Epic" in any letter case, or above level 0, is then accepted.
    return namesWhere([](const JiraIssueType &type) {
        return type.name.compare(QLatin1String("Epic"), Qt::CaseInsensitive) == 0
            || (type.hierarchyLevel && *type.hierarchyLevel > 0);
    });
}

QString CreateIssueViewModel::parentCandidatesJql() const
{
    // Every value is quoted and escaped, so a project key or type name cannot change the query.
    QString jql = QStringLiteral("project = ") + jqlQuoted(m_projectKey);
    const QStringList names = parentIssueTypeNames();
    // JQL does not accept an empty "in ()", so the clause is left out when there are no names.
    if (!names.isEmpty()) {
        QStringList quoted;
        for (const QString &name : names)
            quoted.append(jqlQuoted(name));
        jql += QStringLiteral(" AND issuetype in (") + quoted.join(QStringLiteral(", ")) + u')';
    }
    return jql + QStringLiteral(" ORDER BY updated DESC");
}

QCoro::Task<> CreateIssueViewModel::loadParentCandidates()
{
    // Candidates are loaded once and kept. A search that failed or found nothing leaves the list
    // empty, so the next call searches again.
    if (!m_parentCandidates.isEmpty() || m_isLoadingParents || !m_selectedIssueType)
        co_return;
    // The view model can be destroyed while the search is suspended; the pointer then becomes
    // null, and no member may be touched after that.
    QPointer<CreateIssueViewModel> self(this);
    IssueService &issueService = m_services.issueService;
    // Identifies this search. An outdated one returns below without clearing the loading flag, so
    // code that raises the generation elsewhere must clear the flag itself, or the check above
    // blocks further loads.
    const quint64 generation = ++m_parentGeneration;
    setFlag(m_isLoadingParents, true, &CreateIssueViewModel::isLoadingParentsChanged);

    const QString jql = parentCandidatesJql();
    std::optional<QList<JiraIssue>> issues;
    // Kept instead of logged in the handler, so that a destroyed form or an outdated search
    // reports nothing.
    std::optional<QString> failure;
    try {
        issues = co_await issueService.searchIssues(jql, parentCandidateLimit);
    } catch (...) {
        failure = APIError::describe(std::current_exception());
    }
    // The issue type changed meanwhile: these candidates were for the previous one.
    if (!self || generation != m_parentGeneration)
        co_return;
    if (failure) {
        qCCritical(lcCreateIssue, "Failed to load parent candidates: %s", qUtf8Printable(*failure));
    } else {
        m_parentCandidates = std::move(*issues);
        emit parentCandidatesChanged();
    }
    setFlag(m_isLoadingParents, false, &CreateIssueViewModel::isLoadingParentsChanged);
}

} // namespace quillmere
