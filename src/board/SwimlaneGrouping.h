#pragma once

#include "JiraIssue.h"
#include "Swimlane.h"
#include "SwimlaneStrategy.h"

#include <QList>
#include <QString>

namespace quillmere {

// Lane ids that no issue key, account id or parent key can take.
inline const QString flatSwimlaneId = QStringLiteral("__flat__");
inline const QString catchAllSwimlaneId = QStringLiteral("__unassigned__");

// The lanes of one column's shown issues. The grouping strategies give their lanes sorted by
// name, then the catch-all lane when some issue has no group; the others give one flat lane,
// also when it is empty. Issues keep their order inside each lane.
QList<Swimlane> groupIssues(const QList<JiraIssue> &issues, SwimlaneStrategy strategy);

QList<Swimlane> groupByEpic(const QList<JiraIssue> &issues);
QList<Swimlane> groupByAssignee(const QList<JiraIssue> &issues);
QList<Swimlane> groupByParent(const QList<JiraIssue> &issues);

} // namespace quillmere
