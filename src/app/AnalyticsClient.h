#pragma once

#include "UsageEventSink.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QNetworkReply;
class QSettings;

namespace quillmere {

struct AnalyticsConfiguration
{
    QString projectToken;
    QUrl host;
    bool captureApplicationLifecycleEvents = false;
    bool captureScreenViews = false;
    bool optOut = false;
};

// Our own small product-analytics client: events (a name and a property map) are queued and
// sent in batches as one JSON POST to "<host>/batch/". Until it is set up, and while the user
// has opted out, it sends nothing. Events carry an anonymous install id and no personal data.
class AnalyticsClient : public QObject, public UsageEventSink
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The analytics client belongs to the application")
    Q_PROPERTY(bool optedOut READ isOptedOut NOTIFY optedOutChanged)
    // The preference "analytics.enabled" (true when absent); setting it opts in or out at once.
    Q_PROPERTY(bool sharingEnabled READ sharingEnabled WRITE setSharingEnabled NOTIFY sharingEnabledChanged)

public:
    // `defaults` keeps the anonymous install id and the last version seen.
    explicit AnalyticsClient(QSettings *defaults, QObject *parent = nullptr);
    ~AnalyticsClient() override;

    void setup(const AnalyticsConfiguration &configuration);
    bool isSetUp() const { return m_setUp; }
    bool isOptedOut() const { return m_optedOut; }
    Q_INVOKABLE void optIn();
    Q_INVOKABLE void optOut();
    bool sharingEnabled() const;
    void setSharingEnabled(bool enabled);
    static bool analyticsEnabled(const QSettings &defaults);

    void capture(const QString &event, const QVariantMap &properties = {}) override;
    Q_INVOKABLE void flush();

    // Events wait at most this long before they are sent; a full batch goes at once.
    void setFlushInterval(std::chrono::milliseconds interval);
    static constexpr int batchSize = 20;
    static constexpr int maxQueuedEvents = 1000;

signals:
    void optedOutChanged();
    void sharingEnabledChanged();
    // A batch reached the host (or was refused by it); for tests and diagnostics.
    void batchFinished();

private:
    struct Event
    {
        QString name;
        QVariantMap properties;
        QDateTime timestamp;
    };

    void captureLifecycleEvents();
    QString installId();
    void send(const QList<Event> &batch);
    void finishBatch(const QList<Event> &batch, int status);
    QByteArray body(const QList<Event> &batch);

    QSettings *m_defaults;
    QNetworkAccessManager m_network;
    QTimer m_flushTimer;
    QList<Event> m_queue;
    QPointer<QNetworkReply> m_inFlight;
    QString m_projectToken;
    QUrl m_host;
    bool m_setUp = false;
    bool m_optedOut = false;
};

struct AppConfiguration;

// Sets the client up from the deployment values, opted out when the user said no. With no
// project token nothing is set up and nothing is ever sent.
void configureAnalytics(AnalyticsClient &client, const QSettings &defaults,
                        const AppConfiguration &configuration);

} // namespace quillmere
