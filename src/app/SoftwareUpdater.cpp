/*
 * Fetches a small JSON feed and turns the answer into one message for the user. checkForUpdates
 * sends the request, finishCheck receives the reply, and evaluateFeed compares the versions
 * without touching the object. m_canCheckForUpdates both tells whether checking is available and
 * keeps a second check from starting while one is running.
 */
#include "SoftwareUpdater.h"

#include "Loggers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

namespace quillmere {

SoftwareUpdater::SoftwareUpdater(const QUrl &feedURL, const QVersionNumber &currentVersion, QObject *parent)
    : QObject(parent)
    , m_feedURL(feedURL)
    , m_currentVersion(currentVersion)
{
    // In milliseconds. A stalled transfer is aborted, which still emits finished, so the flag
    // cleared by checkForUpdates is set again.
    m_network.setTransferTimeout(30000);
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    // An empty URL is invalid too. The flag then stays false for good, since checkForUpdates
    // returns before finishCheck could ever set it.
    setCanCheckForUpdates(m_feedURL.isValid());
}

void SoftwareUpdater::setCanCheckForUpdates(bool can)
{
    if (m_canCheckForUpdates == can)
        return;
    m_canCheckForUpdates = can;
    emit canCheckForUpdatesChanged();
}

void SoftwareUpdater::checkForUpdates()
{
    if (!m_canCheckForUpdates)
        return;
    setCanCheckForUpdates(false);
    qCInfo(lcUpdates, "Checking for updates");
    QNetworkRequest request(m_feedURL);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finishCheck(reply); });
}

void SoftwareUpdater::finishCheck(QNetworkReply *reply)
{
    reply->deleteLater();
    // Set before checkFinished is emitted, so a slot on that signal can start another check.
    setCanCheckForUpdates(true);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Result result;
    if (status == 200) {
        result = evaluateFeed(reply->readAll(), m_currentVersion);
    } else {
        // Status is 0 when no HTTP answer came, for instance when the host was not found; the
        // network error text is used then.
        const QString reason =
            status ? tr("the update server answered with HTTP %1").arg(status) : reply->errorString();
        qCWarning(lcUpdates, "Update check failed: %s", qPrintable(reason));
        result.message = tr("Could not check for updates: %1.").arg(reason);
    }
    emit checkFinished(result.updateAvailable, result.message, result.releaseURL);
}

SoftwareUpdater::Result SoftwareUpdater::evaluateFeed(const QByteArray &feed,
                                                      const QVersionNumber &currentVersion)
{
    // Broken JSON, a non-object or a missing version all yield empty values here instead of an
    // error, and so end in the null version tested below.
    const QJsonObject object = QJsonDocument::fromJson(feed).object();
    const QVersionNumber latest = QVersionNumber::fromString(object.value("version").toString());
    if (latest.isNull())
        return {false, tr("Could not check for updates: the update feed is not readable."), {}};
    // Segments compare as numbers, so 1.10.0 is newer than 1.9.0.
    if (latest <= currentVersion)
        return {false, tr("Quillmere %1 is the latest version.").arg(currentVersion.toString()), {}};
    const QUrl releaseURL(object.value("url").toString());
    // A missing or non-https URL does not hide the update; it is reported with an empty
    // releaseURL.
    const bool openable = releaseURL.isValid() && releaseURL.scheme() == QLatin1String("https");
    return {true,
            tr("Quillmere %1 is available; you have %2.").arg(latest.toString(), currentVersion.toString()),
            openable ? releaseURL : QUrl()};
}

} // namespace quillmere
