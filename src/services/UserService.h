#pragma once

#include "JiraUser.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

namespace quillmere {

class JiraAPIClient;

// Who matches a search text, who is signed in, and who may be assigned a project's issues.
// Keeps nothing between calls.
class UserService : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 assignablePageSize = 50;

    explicit UserService(JiraAPIClient &apiClient, QObject *parent = nullptr);

    // The text is sent as given; the answer in the server's order.
    QCoro::Task<QList<JiraUser>> searchUsers(QString query);
    QCoro::Task<JiraUser> fetchCurrentUser();
    // Sorted by display name.
    QCoro::Task<QList<JiraUser>> fetchAssignableUsers(QString projectKey);

private:
    JiraAPIClient &m_apiClient;
};

} // namespace quillmere
