#include "AttachmentImageProvider.h"

#include "JiraAPIClient.h"
#include "RichTextLog.h"

#include <QMetaObject>
#include <QRegularExpression>

#include <memory>
#include <utility>

namespace quillmere {

namespace {

using namespace Qt::StringLiterals;

// The answer the image reader waits for. The download runs on the client's (main) thread;
// the reader may drop the response first, so the two meet in a shared, locked state.
class AttachmentImageResponse : public QQuickImageResponse
{
public:
    struct State
    {
        QRecursiveMutex mutex; // the reader may drop the response from inside finished()
        AttachmentImageResponse *response = nullptr;
    };

    AttachmentImageResponse()
        : m_state(std::make_shared<State>())
    {
        m_state->response = this;
    }
    ~AttachmentImageResponse() override
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->response = nullptr;
    }

    const std::shared_ptr<State> &state() const { return m_state; }

    // Called with the state locked.
    void finish(const QImage &image, const QString &error)
    {
        m_image = image;
        m_error = error;
        emit finished();
    }

    // The reader lets go of a response it no longer needs (of all of them when it stops) only
    // once it has finished, so it finishes at once; the download goes on and still fills the cache.
    void cancel() override;

    QQuickTextureFactory *textureFactory() const override
    {
        return m_image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

private:
    std::shared_ptr<State> m_state;
    QImage m_image;
    QString m_error;
};

// The first answer finishes the response; any later one finds it gone.
void deliver(const std::shared_ptr<AttachmentImageResponse::State> &state, const QImage &image,
             const QString &error)
{
    QMutexLocker lock(&state->mutex);
    if (AttachmentImageResponse *response = std::exchange(state->response, nullptr))
        response->finish(image, error);
}

void AttachmentImageResponse::cancel()
{
    deliver(m_state, {}, u"Cancelled"_s);
}

// The download's hold on the response: dropped without an answer, as when the client is
// destroyed before the queued download runs, it answers with an error so the reader still
// lets go of the response.
class PendingAnswer
{
public:
    explicit PendingAnswer(std::shared_ptr<AttachmentImageResponse::State> state)
        : m_state(std::move(state))
    {
    }
    PendingAnswer(PendingAnswer &&) noexcept = default;
    ~PendingAnswer()
    {
        if (m_state)
            deliver(m_state, {}, u"The attachment picture was not fetched"_s);
    }

    void operator()(const QImage &image, const QString &error)
    {
        deliver(std::exchange(m_state, nullptr), image, error);
    }

private:
    std::shared_ptr<AttachmentImageResponse::State> m_state;
};

QImage scaled(const QImage &image, const QSize &requestedSize)
{
    if (!requestedSize.isValid() || requestedSize.isEmpty())
        return image;
    return image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::optional<QUrl> attachmentUrl(const JiraAPIClient &client, const QString &kind, const QString &id)
{
    if (!client.cloudId() || client.cloudId()->isEmpty())
        return std::nullopt;
    QUrl url = client.apiGateway();
    QString path = url.path();
    if (path.endsWith(u'/'))
        path.chop(1);
    path += u"/ex/jira/%1/rest/api/3/attachment/%2/%3"_s.arg(
        QString::fromLatin1(QUrl::toPercentEncoding(*client.cloudId())), kind, id);
    url.setPath(path, QUrl::TolerantMode);
    return url;
}

QCoro::Task<> download(QPointer<JiraAPIClient> client, std::shared_ptr<AttachmentImageProvider::Cache> cache,
                       QString id, QString kind, QString attachmentId, QSize requestedSize,
                       PendingAnswer answer)
{
    QImage image;
    QString error;
    try {
        const std::optional<QUrl> url = client ? attachmentUrl(*client, kind, attachmentId) : std::nullopt;
        if (!url)
            throw APIError::invalidCloudId();
        const QByteArray bytes = co_await client->fetchData(*url);
        image = QImage::fromData(bytes);
        if (image.isNull())
            error = u"The attachment is not a picture"_s;
        else
            cache->insert(id, image);
    } catch (const APIError &failure) {
        error = failure.userMessage();
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (!error.isEmpty())
        qCDebug(lcRichText, "Attachment picture %s not shown: %s", qUtf8Printable(id), qUtf8Printable(error));
    answer(scaled(image, requestedSize), error);
}

} // namespace

AttachmentImageProvider::AttachmentImageProvider(JiraAPIClient *client)
    : m_client(client)
    , m_cache(std::make_shared<Cache>())
{
}

std::optional<QImage> AttachmentImageProvider::Cache::find(const QString &id) const
{
    QMutexLocker lock(&m_mutex);
    if (const QImage *image = m_images.object(id))
        return *image;
    return std::nullopt;
}

void AttachmentImageProvider::Cache::insert(const QString &id, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    m_images.insert(id, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
}

QQuickImageResponse *AttachmentImageProvider::requestImageResponse(const QString &id,
                                                                   const QSize &requestedSize)
{
    auto *response = new AttachmentImageResponse;
    const std::shared_ptr<AttachmentImageResponse::State> state = response->state();
    // Only "<kind>/<digits>": the id becomes part of a request path.
    static const QRegularExpression form(u"^(thumbnail|content)/([0-9]+)$"_s);
    const QRegularExpressionMatch match = form.match(id);
    if (!match.hasMatch()) {
        // Delivered after the reader has connected to the response.
        QMetaObject::invokeMethod(
            response, [state] { deliver(state, {}, u"Not an attachment picture"_s); }, Qt::QueuedConnection);
        return response;
    }
    if (const std::optional<QImage> image = m_cache->find(id)) {
        const QImage picture = scaled(*image, requestedSize);
        QMetaObject::invokeMethod(
            response, [state, picture] { deliver(state, picture, {}); }, Qt::QueuedConnection);
        return response;
    }
    // The client lives on the main thread; the reader calls from its own.
    QPointer<JiraAPIClient> client = m_client;
    QObject *home = client ? static_cast<QObject *>(client.data()) : static_cast<QObject *>(response);
    QMetaObject::invokeMethod(
        home,
        [client, cache = m_cache, id, kind = match.captured(1), attachmentId = match.captured(2),
         requestedSize, answer = PendingAnswer(state)]() mutable {
            download(client, cache, id, kind, attachmentId, requestedSize, std::move(answer));
        },
        Qt::QueuedConnection);
    return response;
}

} // namespace quillmere
