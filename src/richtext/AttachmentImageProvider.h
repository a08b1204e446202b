#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QPointer>
#include <QQuickAsyncImageProvider>

#include <memory>
#include <optional>

namespace quillmere {

class JiraAPIClient;

// "image://attachment/thumbnail/<id>" and "image://attachment/content/<id>": an issue
// attachment's picture fetched by id through the REST client's authorised download, so the
// token only ever goes to the API gateway. Pictures are kept for the session; failures are
// not, so a tile that comes back later tries again.
class AttachmentImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *providerId = "attachment";

    explicit AttachmentImageProvider(JiraAPIClient *client);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The pictures kept for the session, shared with downloads that may outlive the provider.
    class Cache
    {
    public:
        std::optional<QImage> find(const QString &id) const;
        void insert(const QString &id, const QImage &image);

    private:
        mutable QMutex m_mutex;
        QCache<QString, QImage> m_images {64 * 1024}; // kilobytes
    };

private:
    QPointer<JiraAPIClient> m_client;
    std::shared_ptr<Cache> m_cache;
};

} // namespace quillmere
