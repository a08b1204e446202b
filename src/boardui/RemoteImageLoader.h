#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QUrl>

class QNetworkReply;

namespace quillmere {

// Fetches the pictures named in the service's data (avatars, issue-type and priority icons)
// for every RemoteImage of the process: each address is downloaded once however many views
// show it, and an address that failed is not asked for again this session. Only http and https
// addresses are fetched, asynchronously, with a bounded size; anything else has no picture.
class RemoteImageLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maximumBytes = 2 * 1024 * 1024;
    static constexpr int maximumSide = 2048;

    static RemoteImageLoader &instance();

    // Whether the address may be fetched at all.
    static bool isFetchable(const QUrl &url);

    // The picture at the address when it has arrived; null otherwise.
    QImage image(const QUrl &url) const;
    bool hasFailed(const QUrl &url) const { return m_failed.contains(url); }
    // Starts the download unless the picture is here, on its way, or known to fail;
    // finished(url) follows once it has arrived or failed.
    void request(const QUrl &url);

signals:
    void finished(const QUrl &url);

private:
    RemoteImageLoader();
    void finish(QNetworkReply *reply, const QUrl &url);
    void fail(const QUrl &url);

    QNetworkAccessManager m_network;
    QCache<QUrl, QImage> m_images; // cost in kilobytes
    QSet<QUrl> m_failed;
    QHash<QUrl, QNetworkReply *> m_pending;
};

} // namespace quillmere
