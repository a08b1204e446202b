#include "SilenceWatch.h"

#include <QHostInfo>
#include <QNetworkReply>

namespace quillmere {

namespace {

// A silent link is looked at a few times within the limit: the first look notes what the
// kernel still holds, the later ones see whether any of it left.
constexpr int looksWithinTheLimit = 4;

} // namespace

SilenceWatch::SilenceWatch(QNetworkReply *reply, std::chrono::milliseconds limit)
    : QObject(reply)
    , m_reply(reply)
    , m_limit(limit)
{
    m_nextLook.setSingleShot(true);
    connect(&m_nextLook, &QTimer::timeout, this, &SilenceWatch::look);
    connect(reply, &QNetworkReply::uploadProgress, this, &SilenceWatch::heard);
    connect(reply, &QNetworkReply::downloadProgress, this, &SilenceWatch::heard);
    connect(reply, &QNetworkReply::metaDataChanged, this, &SilenceWatch::heard);
    connect(reply, &QNetworkReply::finished, &m_nextLook, &QTimer::stop);
    heard();
}

void SilenceWatch::heard()
{
    m_quiet.start();
    m_nextLook.start(m_limit / looksWithinTheLimit);
}

void SilenceWatch::look()
{
    if (!m_probe)
        findPeer();
    else if (m_probe->deliveredSinceLastLook())
        m_quiet.start();
    const std::chrono::milliseconds left = m_limit - std::chrono::milliseconds(m_quiet.elapsed());
    if (left <= std::chrono::milliseconds::zero()) {
        m_reply->abort();
        return;
    }
    m_nextLook.start(std::min(left, m_limit / looksWithinTheLimit));
}

void SilenceWatch::findPeer()
{
    const QUrl url = m_reply->url();
    const auto port = quint16(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    if (const QHostAddress literal(url.host()); !literal.isNull()) {
        m_probe.emplace(QList {literal}, port);
        m_probe->deliveredSinceLastLook();
        return;
    }
    if (m_findingPeer)
        return;
    m_findingPeer = true;
    // Answered from the cache that Qt's own connection filled, at most a name lookup otherwise.
    QHostInfo::lookupHost(url.host(), this, [this, port](const QHostInfo &host) {
        if (host.error() != QHostInfo::NoError)
            return;
        m_probe.emplace(host.addresses(), port);
        m_probe->deliveredSinceLastLook();
    });
}

} // namespace quillmere
