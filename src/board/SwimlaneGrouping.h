#pragma once

#include "JiraIssue.h"
#include "Swimlane.h"
#include "SwimlaneStrategy.h"

#include <QCollator>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// Lane ids that no issue key, account id or parent key can take.
inline const QString flatSwimlaneId = QStringLiteral("__flat__");
inline const QString catchAllSwimlaneId = QStringLiteral("__unassigned__");

// One lane of a column's issues by reference: the issues stay where they are, in their list.
struct IssueLane
{
    QString id;
    QString name; // the header text; may be empty
    std::optional<QString> color;
    QList<const JiraIssue *> issues; // in display order
};

// What sorts the lanes by name.
QCollator laneNameCollator();

// The lanes of one column's shown issues. The grouping strategies give their lanes sorted by
// name, then the catch-all lane when some issue has no group; the others give one flat lane,
// also when it is empty. Issues keep their order inside each lane.
QList<Swimlane> groupIssues(const QList<JiraIssue> &issues, SwimlaneStrategy strategy);
// The same lanes pointing into `issues`, which must outlive them unchanged: no issue is copied.
QList<IssueLane> laneIssues(const QList<JiraIssue> &issues, SwimlaneStrategy strategy);

} // namespace quillmere
