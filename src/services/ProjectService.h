#pragma once

#include "JiraFixVersion.h"
#include "JiraPriority.h"
#include "JiraProject.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

namespace quillmere {

class JiraAPIClient;

// Projects of the site for the sidebar, one project with its issue types, a project's versions
// and the site's priorities for the pickers. Keeps nothing between calls.
class ProjectService : public QObject
{
    Q_OBJECT

public:
    explicit ProjectService(JiraAPIClient &apiClient, QObject *parent = nullptr);

    // Sorted by name; only the first answer is read.
    QCoro::Task<QList<JiraProject>> fetchProjects();
    QCoro::Task<JiraProject> fetchProject(QString key);
    // In the server's order, archived and released ones included.
    QCoro::Task<QList<JiraFixVersion>> fetchVersions(QString projectKey);
    QCoro::Task<QList<JiraPriority>> fetchPriorities();

private:
    JiraAPIClient &m_apiClient;
};

} // namespace quillmere
