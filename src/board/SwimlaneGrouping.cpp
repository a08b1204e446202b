/*
 * Splits one column's issues into lanes, first as lists of pointers and then, for callers that
 * need their own data, as copies. laneIssues picks a grouping by strategy; each grouping feeds its
 * issues in order through a LaneTable, which collects them by id and then sorts the lanes by name.
 * groupIssues runs laneIssues and turns its pointers into issues, so both give the same lanes in
 * the same order.
 */
#include "SwimlaneGrouping.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <optional>

namespace quillmere {

namespace {

// Collects the issues of each group in the order the groups are first met, and the issues
// that have no group apart.
class LaneTable
{
public:
    // The first issue met for a key names the lane.
    void add(const JiraIssue &issue, const QString &id, auto &&describe)
    {
        // Lanes are matched by id, not by name. describe() runs just for the first issue of an id,
        // so a later issue with a different name or color for the same id does not change the
        // lane; the id that describe() leaves empty is filled in here.
        auto found = m_index.constFind(id);
        if (found == m_index.cend()) {
            IssueLane group = describe();
            group.id = id;
            found = m_index.insert(id, m_groups.size());
            m_groups.append(std::move(group));
        }
        // The index holds positions rather than pointers, so it stays right when the list of
        // groups grows. The lane keeps the address of the caller's issue, which is why add() must
        // be given an element of the caller's list and not a temporary.
        m_groups[*found].issues.append(&issue);
    }

    void addUngrouped(const JiraIssue &issue) { m_ungrouped.append(&issue); }

    // Callable on an rvalue only, because it uses the table up: sorting makes the positions in
    // m_index stale, and the lists are moved out.
    QList<IssueLane> lanes(const QString &catchAllName) &&
    {
        const QCollator collator = laneNameCollator();
        // Lanes whose names compare equal, such as "Login" and "login", stay separate and keep the
        // order in which they were first met.
        std::stable_sort(m_groups.begin(), m_groups.end(), [&](const IssueLane &a, const IssueLane &b) {
            return collator.compare(a.name, b.name) < 0;
        });
        // Appended after the sort so that it comes last whatever its name is.
        if (!m_ungrouped.isEmpty())
            m_groups.append(
                IssueLane {catchAllSwimlaneId, catchAllName, std::nullopt, std::move(m_ungrouped)});
        return std::move(m_groups);
    }

private:
    QList<IssueLane> m_groups;
    QHash<QString, qsizetype> m_index;
    QList<const JiraIssue *> m_ungrouped;
};

// A parent counts as the issue's epic when its type is named epic, in any case, or sits above
// the story level.
bool isEpic(const JiraParentIssue &parent)
{
    // A parent without fields or a type is not taken for an epic. The epic grouping relies on this
    // when it reads the parent's fields without checking them again.
    if (!parent.fields || !parent.fields->issuetype)
        return false;
    const JiraIssueType &type = *parent.fields->issuetype;
    return type.name.compare(QLatin1String("epic"), Qt::CaseInsensitive) == 0
        || (type.hierarchyLevel && *type.hierarchyLevel > 0);
}

QList<IssueLane> groupByEpic(const QList<JiraIssue> &issues)
{
    LaneTable table;
    for (const JiraIssue &issue : issues) {
        const auto &parent = issue.fields->parent;
        const auto &epic = issue.fields->epic;
        // An epic parent wins over the issue's own epic field. When the parent is something else,
        // such as a story, the epic field decides, and without a key there the issue goes to the
        // catch-all lane.
        if (parent && isEpic(*parent)) {
            table.add(issue, parent->key, [&] {
                const auto &summary = parent->fields->summary;
                return IssueLane {{}, summary.value_or(parent->key), std::nullopt, {}};
            });
        } else if (epic && epic->key) {
            table.add(issue, *epic->key, [&] {
                // Falls back from name to summary to key. A name that is set but empty is kept, as
                // value_or() looks only at whether there is a value.
                const QString name = epic->name.value_or(epic->summary.value_or(*epic->key));
                const std::optional<QString> color = epic->color ? epic->color->key : std::nullopt;
                return IssueLane {{}, name, color, {}};
            });
        } else {
            table.addUngrouped(issue);
        }
    }
    return std::move(table).lanes(QStringLiteral("No Epic"));
}

QList<IssueLane> groupByAssignee(const QList<JiraIssue> &issues)
{
    LaneTable table;
    for (const JiraIssue &issue : issues) {
        const auto &assignee = issue.fields->assignee;
        if (!assignee) {
            table.addUngrouped(issue);
            continue;
        }
        // Keyed by account, so two people with the same display name get a lane each.
        table.add(issue, assignee->accountId, [&] {
            return IssueLane {{}, assignee->displayName, std::nullopt, {}};
        });
    }
    return std::move(table).lanes(QStringLiteral("Unassigned"));
}

QList<IssueLane> groupByParent(const QList<JiraIssue> &issues)
{
    LaneTable table;
    for (const JiraIssue &issue : issues) {
        const auto &parent = issue.fields->parent;
        if (!parent) {
            table.addUngrouped(issue);
            continue;
        }
        table.add(issue, parent->key, [&] {
            // A parent that came without fields or summary still gets its lane, headed by its key.
            const std::optional<QString> summary = parent->fields ? parent->fields->summary : std::nullopt;
            return IssueLane {{}, summary.value_or(parent->key), std::nullopt, {}};
        });
    }
    return std::move(table).lanes(QStringLiteral("No Parent"));
}

} // namespace

QCollator laneNameCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QList<IssueLane> laneIssues(const QList<JiraIssue> &issues, SwimlaneStrategy strategy)
{
    switch (strategy) {
    case SwimlaneStrategy::Epic:
        return groupByEpic(issues);
    case SwimlaneStrategy::Assignee:
        return groupByAssignee(issues);
    case SwimlaneStrategy::ParentChild:
        return groupByParent(issues);
    case SwimlaneStrategy::None:
    case SwimlaneStrategy::Story:
    case SwimlaneStrategy::Custom:
        break;
    }
    // Reached by the strategies that do not group. The lane is made even for an empty list, so the
    // result then has one lane and not none.
    IssueLane flat {flatSwimlaneId, QString(), std::nullopt, {}};
    flat.issues.reserve(issues.size());
    for (const JiraIssue &issue : issues)
        flat.issues.append(&issue);
    return {flat};
}

QList<Swimlane> groupIssues(const QList<JiraIssue> &issues, SwimlaneStrategy strategy)
{
    QList<Swimlane> lanes;
    for (const IssueLane &lane : laneIssues(issues, strategy)) {
        // The flat lane holds the whole list in its own order, so the list is handed over as it is
        // instead of being rebuilt issue by issue.
        if (lane.id == flatSwimlaneId) {
            lanes.append(Swimlane {lane.id, lane.name, issues, lane.color});
            continue;
        }
        Swimlane copied {lane.id, lane.name, {}, lane.color};
        copied.issues.reserve(lane.issues.size());
        for (const JiraIssue *issue : lane.issues)
            copied.issues.append(*issue);
        lanes.append(std::move(copied));
    }
    return lanes;
}

} // namespace quillmere
