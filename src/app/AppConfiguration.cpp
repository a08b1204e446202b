/*
 * Reads the deployment values from the environment or the settings and lets a service URL through
 * only if it is https or points to this machine. A refused URL comes out empty, the same as one
 * never given.
 */
#include "AppConfiguration.h"

#include "Loggers.h"

#include <QHostAddress>
#include <QSettings>

namespace quillmere {

namespace {

QString lookUp(const QSettings &defaults, const QProcessEnvironment &environment, const char *variable,
               const char *key)
{
    // A variable set to an empty string still counts, so it can switch off a stored value.
    if (environment.contains(variable))
        return environment.value(variable);
    const QVariant stored = defaults.value(key);
    // A setting of another type is ignored, not converted.
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

QUrl serviceUrl(const QString &text, const char *what)
{
    if (text.isEmpty())
        return {};
    const QUrl url(text);
    if (!url.isValid() || !isSecureOrLoopback(url)) {
        qCWarning(lcApp, "Ignoring the %s: it must be an https URL (or http on this machine)", what);
        return {};
    }
    return url;
}

} // namespace

bool isSecureOrLoopback(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        return !url.host().isEmpty();
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    // A host name other than localhost gives a null QHostAddress, so it is refused without a
    // lookup.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

AppConfiguration AppConfiguration::load(const QSettings &defaults, const QProcessEnvironment &environment)
{
    AppConfiguration configuration;
    configuration.analyticsProjectToken =
        lookUp(defaults, environment, "QUILLMERE_ANALYTICS_TOKEN", "analytics.projectToken");
    configuration.analyticsHost = serviceUrl(
        lookUp(defaults, environment, "QUILLMERE_ANALYTICS_HOST", "analytics.host"), "analytics host");
    configuration.updateFeedURL = serviceUrl(
        lookUp(defaults, environment, "QUILLMERE_UPDATE_FEED_URL", "updates.feedURL"), "update feed URL");
    return configuration;
}

} // namespace quillmere
