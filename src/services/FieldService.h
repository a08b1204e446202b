#pragma once

#include "CreateMetaResponse.h"
#include "JiraField.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace quillmere {

class JiraAPIClient;

// The site's field definitions, and the create metadata of each project and issue type, each
// fetched once and then answered from memory until reset().
class FieldService : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 createMetaPageSize = 100;
    static constexpr int createMetaMaxPages = 100;

    explicit FieldService(JiraAPIClient &apiClient, QObject *parent = nullptr);

    // The cached list unless forceRefresh; a failure leaves the cache as it was.
    QCoro::Task<QList<JiraField>> fetchFields(bool forceRefresh = false);
    // Every page merged: a later page's field replaces an earlier one with the same id.
    QCoro::Task<CreateMetaResponse> fetchCreateMeta(QString projectKey, QString issueTypeId);

    // Empties both caches (on sign-out and on a change of site), so one site's fields never
    // show for another. Calls under way then store nothing.
    void reset();

private:
    JiraAPIClient &m_apiClient;
    std::optional<QList<JiraField>> m_cachedFields;
    QHash<QString, CreateMetaResponse> m_cachedCreateMeta; // by "<project key>:<issue type id>"
    quint64 m_siteGeneration = 0; // moves on with every reset()
};

} // namespace quillmere
