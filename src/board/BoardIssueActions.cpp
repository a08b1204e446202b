/*
 * Passes the board's requests on to the IssueService unchanged. The texts arrive by value and are
 * moved along, and the service's tasks are returned as they are, not awaited here. The service is
 * held by reference, so it must outlive this object.
 */
#include "BoardIssueActions.h"

#include "IssueService.h"

namespace quillmere {

QCoro::Task<QList<JiraTransition>> IssueServiceActions::fetchTransitions(QString issueKey)
{
    return m_service.fetchTransitions(std::move(issueKey));
}

QCoro::Task<> IssueServiceActions::performTransition(QString issueKey, QString transitionId)
{
    return m_service.performTransition(std::move(issueKey), std::move(transitionId));
}

QCoro::Task<> IssueServiceActions::rankIssue(QString issueKey, QString relativeTo, bool before)
{
    return m_service.rankIssue(std::move(issueKey), std::move(relativeTo), before);
}

std::shared_ptr<void> IssueServiceActions::holdChange(QString name)
{
    return m_service.holdChange(std::move(name));
}

void IssueServiceActions::markOutcomeUnknown(const std::shared_ptr<void> &change)
{
    m_service.markOutcomeUnknown(change);
}

void IssueServiceActions::markNotMade()
{
    m_service.markNotMade();
}

} // namespace quillmere
