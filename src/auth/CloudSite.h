#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmere {

// True for a well-formed https URL with a host: the only kind of site address the app shows,
// opens or loads from.
bool isHttpsUrl(const QString &url);

// One Jira Cloud site the signed-in account can reach, as the accessible-resources call lists it.
class CloudSite
{
    Q_GADGET
    QML_VALUE_TYPE(cloudSite)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString shownName READ shownName CONSTANT)
    Q_PROPERTY(QString hostText READ hostText CONSTANT)
    Q_PROPERTY(QUrl avatarSource READ avatarSource CONSTANT)

public:
    QString id; // the cloud id
    QString url;
    QString name;
    QStringList scopes;
    std::optional<QString> avatarUrl;

    static CloudSite fromJson(const JsonReader &json);
    QJsonValue toJson() const;

    // The site's name as the list shows it (see ShownName.h).
    QString shownName() const;
    // The site's address without its scheme, cleaned as a name, for the site list; empty unless
    // it is https.
    QString hostText() const;
    // Where the site's avatar is loaded from: empty unless avatarUrl is an https URL.
    QUrl avatarSource() const;
};

} // namespace quillmere
