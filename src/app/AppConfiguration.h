#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

class QSettings;

namespace quillmere {

// Deployment values that are settings rather than code: the analytics project and the update
// feed. The environment wins over the preferences.
struct AppConfiguration
{
    // Empty: analytics is not set up and nothing is sent.
    QString analyticsProjectToken;
    QUrl analyticsHost;
    // Empty: checking for updates is unavailable.
    QUrl updateFeedURL;

    static AppConfiguration
    load(const QSettings &defaults,
         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
};

// Plain HTTP only to this machine, so nothing leaves it in the clear.
bool isSecureOrLoopback(const QUrl &url);

} // namespace quillmere
