#pragma once

#include "CloudSite.h"

#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

namespace quillmere {

// Asks the API gateway which Jira Cloud sites an access token reaches. Keeps nothing between
// calls, so a failed call can simply be made again.
class CloudSiteManager : public QObject
{
    Q_OBJECT

public:
    explicit CloudSiteManager(QUrl accessibleResourcesUrl, QObject *parent = nullptr);

    // The sites in the service's order, possibly none. Throws OAuthError(SitesFetchFailed) for
    // any status but 200, TransportError, or the DecodingError of a malformed list.
    QCoro::Task<QList<CloudSite>> fetchAccessibleSites(QString accessToken);

private:
    QUrl m_url;
    QNetworkAccessManager m_network;
};

} // namespace quillmere
