/*
 * Queues usage events in memory and posts them as JSON, one request at a time. capture() adds an
 * event and either flushes at batchSize or starts the timer; flush() hands the whole queue to
 * send(), and finishBatch() decides from the HTTP status whether the events return to the queue.
 * setup() has to succeed before capture() accepts anything. Opting out empties the queue and
 * cancels the request, while the sharing choice, the install id and the last version live in
 * QSettings.
 */
#include "AnalyticsClient.h"

#include "AppConfiguration.h"
#include "Loggers.h"
#include "PreferenceValue.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSettings>
#include <QUuid>

namespace quillmere {

namespace {
constexpr auto installIdKey = "analytics.installId";
constexpr auto lastVersionKey = "analytics.lastVersion";
constexpr auto enabledKey = "analytics.enabled";
} // namespace

bool AnalyticsClient::analyticsEnabled(const QSettings &defaults)
{
    return PreferenceValue::toBool(defaults.value(enabledKey)).value_or(true);
}

void configureAnalytics(AnalyticsClient &client, const QSettings &defaults,
                        const AppConfiguration &configuration)
{
    if (configuration.analyticsProjectToken.isEmpty())
        return;
    AnalyticsConfiguration analytics;
    analytics.projectToken = configuration.analyticsProjectToken;
    analytics.host = configuration.analyticsHost;
    analytics.captureApplicationLifecycleEvents = true;
    analytics.captureScreenViews = false;
    analytics.optOut = !AnalyticsClient::analyticsEnabled(defaults);
    client.setup(analytics);
}

AnalyticsClient::AnalyticsClient(QSettings *defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // A stalled transfer must end, because flush() sends nothing while m_inFlight is set.
    m_network.setTransferTimeout(30000);
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(std::chrono::seconds(30));
    connect(&m_flushTimer, &QTimer::timeout, this, &AnalyticsClient::flush);
}

AnalyticsClient::~AnalyticsClient()
{
    if (m_inFlight) {
        // abort() emits finished(), so the handler is cut off first; otherwise finishBatch() would
        // queue the batch again and start the timer during destruction.
        m_inFlight->disconnect(this);
        m_inFlight->abort();
    }
}

void AnalyticsClient::setup(const AnalyticsConfiguration &configuration)
{
    if (configuration.projectToken.isEmpty() || !configuration.host.isValid())
        return;
    m_projectToken = configuration.projectToken;
    m_host = configuration.host;
    m_setUp = true;
    // The opt-out state must be in place before the lifecycle events below, since capture() checks
    // it.
    if (m_optedOut != configuration.optOut) {
        m_optedOut = configuration.optOut;
        emit optedOutChanged();
    }
    if (configuration.captureApplicationLifecycleEvents)
        captureLifecycleEvents();
}

void AnalyticsClient::optIn()
{
    if (!m_optedOut)
        return;
    m_optedOut = false;
    emit optedOutChanged();
}

void AnalyticsClient::optOut()
{
    if (m_optedOut)
        return;
    // Set before abort(), whose finished() signal leads to finishBatch() with status 0: the flag
    // keeps it from putting the cancelled batch back.
    m_optedOut = true;
    m_queue.clear();
    m_flushTimer.stop();
    if (m_inFlight)
        m_inFlight->abort();
    emit optedOutChanged();
}

bool AnalyticsClient::sharingEnabled() const
{
    return analyticsEnabled(*m_defaults);
}

void AnalyticsClient::setSharingEnabled(bool enabled)
{
    // Compared before setValue(), because sharingEnabled() reads the same key.
    const bool changed = enabled != sharingEnabled();
    m_defaults->setValue(enabledKey, enabled);
    if (enabled)
        optIn();
    else
        optOut();
    if (changed)
        emit sharingEnabledChanged();
}

void AnalyticsClient::capture(const QString &event, const QVariantMap &properties)
{
    if (!m_setUp || m_optedOut)
        return;
    if (m_queue.size() >= maxQueuedEvents)
        m_queue.removeFirst();
    m_queue.append({event, properties, QDateTime::currentDateTimeUtc()});
    // The timer is not restarted for later events, so the wait counts from the first one queued.
    if (m_queue.size() >= batchSize)
        flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void AnalyticsClient::flush()
{
    // If a request is in flight the timer stays stopped; finishBatch() takes care of the events
    // still queued.
    m_flushTimer.stop();
    if (!m_setUp || m_optedOut || m_queue.isEmpty() || m_inFlight)
        return;
    send(std::exchange(m_queue, {}));
}

void AnalyticsClient::setFlushInterval(std::chrono::milliseconds interval)
{
    m_flushTimer.setInterval(interval);
}

void AnalyticsClient::captureLifecycleEvents()
{
    const QString version = QCoreApplication::applicationVersion();
    const QVariant lastVersion = m_defaults->value(lastVersionKey);
    if (!lastVersion.isValid())
        capture(QStringLiteral("Application Installed"), {{"version", version}});
    else if (lastVersion.toString() != version)
        capture(QStringLiteral("Application Updated"),
                {{"version", version}, {"previous_version", lastVersion.toString()}});
    // Recorded even when opted out, so an install or update from that time is not reported later.
    m_defaults->setValue(lastVersionKey, version);
    capture(QStringLiteral("Application Opened"), {{"version", version}});
}

QString AnalyticsClient::installId()
{
    // Created with the first batch, so a client that never sends leaves no id in the settings.
    QString id = m_defaults->value(installIdKey).toString();
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_defaults->setValue(installIdKey, id);
    }
    return id;
}

QByteArray AnalyticsClient::body(const QList<Event> &batch)
{
    const QString id = installId();
    QJsonArray events;
    for (const Event &event : batch) {
        QJsonObject properties = QJsonObject::fromVariantMap(event.properties);
        // Inserted after the event's own properties, so these values win over equal names.
        properties.insert("distinct_id", id);
        properties.insert("$lib", "quillmere");
        properties.insert("$app_version", QCoreApplication::applicationVersion());
        events.append(QJsonObject {{"event", event.name},
                                   {"properties", properties},
                                   {"timestamp", event.timestamp.toString(Qt::ISODateWithMs)}});
    }
    return QJsonDocument(QJsonObject {{"api_key", m_projectToken}, {"batch", events}})
        .toJson(QJsonDocument::Compact);
}

void AnalyticsClient::send(const QList<Event> &batch)
{
    QUrl url = m_host;
    QString path = url.path();
    // A host path of "/e" becomes "/e/batch/", and an empty one "/batch/".
    if (!path.endsWith('/'))
        path += '/';
    url.setPath(path + QStringLiteral("batch/"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = m_network.post(request, body(batch));
    m_inFlight = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, batch] {
        reply->deleteLater();
        // Cleared first, because finishBatch() may call flush(), which returns while a request is
        // in flight.
        m_inFlight = nullptr;
        finishBatch(batch, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    });
}

void AnalyticsClient::finishBatch(const QList<Event> &batch, int status)
{
    const bool delivered = status >= 200 && status < 300;
    // Status 0 means no HTTP status was received. 429 and 503 keep the batch for another try,
    // whereas 400 drops it.
    const bool transient = status == 0 || status == 429 || status >= 500;
    if (!delivered && transient && !m_optedOut) {
        // Keep the batch for the next round, oldest first, within the queue's bound.
        qCDebug(lcAnalytics, "Usage events not delivered (HTTP %d); keeping them", status);
        m_queue = batch + m_queue;
        // With 20 returned and 990 waiting, the 10 oldest of 1010 go.
        if (m_queue.size() > maxQueuedEvents)
            m_queue.remove(0, m_queue.size() - maxQueuedEvents);
        m_flushTimer.start();
        emit batchFinished();
        return;
    }
    if (delivered)
        qCDebug(lcAnalytics, "Sent %lld usage events", qlonglong(batch.size()));
    else
        qCDebug(lcAnalytics, "Usage events dropped (HTTP %d)", status);
    emit batchFinished();
    // Events captured during the request may have had their timer stopped by flush(), so they are
    // sent or timed again here.
    if (m_queue.size() >= batchSize)
        flush();
    else if (!m_queue.isEmpty() && !m_flushTimer.isActive())
        m_flushTimer.start();
}

} // namespace quillmere
