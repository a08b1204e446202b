#pragma once

#include "JiraTransition.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace quillmere {

class IssueService;

// What the board's moves ask of the issue service. The application hands the issue service
// itself (through IssueServiceActions); tests hand a fake that answers when they say so.
class BoardIssueActions
{
public:
    virtual ~BoardIssueActions() = default;

    virtual QCoro::Task<QList<JiraTransition>> fetchTransitions(QString issueKey) = 0;
    virtual QCoro::Task<> performTransition(QString issueKey, QString transitionId) = 0;
    virtual QCoro::Task<> rankIssue(QString issueKey, QString relativeTo, bool before) = 0;
    // Counts a move the board shows until its outcome is known, while any copy lives: quitting
    // before then asks first, naming it by `name`.
    virtual std::shared_ptr<void> holdChange(QString name) = 0;
    // The held move's outcome is not known: Jira may have made it.
    virtual void markOutcomeUnknown(const std::shared_ptr<void> &change) = 0;
    // A held move read back was found not made: waiting for it to quit ends.
    virtual void markNotMade() = 0;
};

class IssueServiceActions final : public BoardIssueActions
{
public:
    explicit IssueServiceActions(IssueService &service)
        : m_service(service)
    {
    }

    QCoro::Task<QList<JiraTransition>> fetchTransitions(QString issueKey) override;
    QCoro::Task<> performTransition(QString issueKey, QString transitionId) override;
    QCoro::Task<> rankIssue(QString issueKey, QString relativeTo, bool before) override;
    std::shared_ptr<void> holdChange(QString name) override;
    void markOutcomeUnknown(const std::shared_ptr<void> &change) override;
    void markNotMade() override;

private:
    IssueService &m_service;
};

} // namespace quillmere
