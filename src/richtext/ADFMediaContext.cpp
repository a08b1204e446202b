/*
 * Keeps the attachments and a comment's media-id map, and derives from the two a single lookup
 * from media id to attachment. Either setter stores its value, rebuilds the lookup and only then
 * emits its own signal, so the properties can be set in any order and a handler finds the lookup
 * up to date. The remaining functions size image tiles, form image provider addresses and build
 * the media-id map that a caller can hand back to the context.
 */
#include "ADFMediaContext.h"

#include "ADFInlineContent.h"
#include "JsonVariant.h"
#include "MediaIdMapping.h"
#include "RichTextLog.h"

#include <QJsonValue>

namespace quillmere {

using namespace Qt::StringLiterals;

ADFMediaContext::ADFMediaContext(QObject *parent)
    : QObject(parent)
{
}

void ADFMediaContext::setAttachments(const QVariantList &attachments)
{
    // An equal value ends here, without a rebuild or a signal, so bindings do not run again for
    // nothing.
    if (m_attachments == attachments)
        return;
    m_attachments = attachments;
    updateAttachmentsByMediaId();
    emit attachmentsChanged();
}

void ADFMediaContext::setApiClient(JiraAPIClient *apiClient)
{
    if (m_apiClient == apiClient)
        return;
    // Held in a QPointer: the context does not own the client, and the pointer turns null when the
    // client is destroyed.
    m_apiClient = apiClient;
    emit apiClientChanged();
}

void ADFMediaContext::setMediaIdToAttachmentId(const QVariantMap &map)
{
    if (m_mediaIdToAttachmentId == map)
        return;
    m_mediaIdToAttachmentId = map;
    updateAttachmentsByMediaId();
    emit mediaIdToAttachmentIdChanged();
}

void ADFMediaContext::setCompactMedia(bool compact)
{
    if (m_compactMedia == compact)
        return;
    m_compactMedia = compact;
    emit compactMediaChanged();
}

void ADFMediaContext::updateAttachmentsByMediaId()
{
    // An attachment's own id wins over a mapped media id; among attachments of one id the first.
    QVariantMap byId;
    for (const QVariant &attachment : m_attachments) {
        const QString id = attachment.toMap().value(u"id"_s).toString();
        if (!byId.contains(id))
            byId.insert(id, attachment);
    }
    QVariantMap found = byId;
    for (auto it = m_mediaIdToAttachmentId.constBegin(); it != m_mediaIdToAttachmentId.constEnd(); ++it) {
        // Looked up among the attachments' own ids and not in the growing result, so mappings do
        // not chain. With attachment "7", an entry "m1" to "7" is added, while "m2" to "m1" finds
        // nothing.
        const auto mapped = byId.constFind(it.value().toString());
        if (!found.contains(it.key()) && mapped != byId.constEnd())
            found.insert(it.key(), *mapped);
    }
    // Both setters end up here, and many changes leave the lookup as it was; the signal goes out
    // only when it differs.
    if (found == m_attachmentsByMediaId)
        return;
    m_attachmentsByMediaId = found;
    emit attachmentsByMediaIdChanged();
}

QSizeF ADFMediaContext::imageTileSize(const QVariant &width, const QVariant &height) const
{
    const qreal maximum = m_compactMedia ? 200 : 400;
    const bool hasWidth = width.isValid() && !width.isNull();
    const bool hasHeight = height.isValid() && !height.isNull();
    // Wide images shrink to the maximum and narrow ones keep their width. An image of 800 by 600
    // becomes 400 by 300, or 200 by 150 when compact.
    const qreal shown = hasWidth ? std::min(maximum, width.toReal()) : maximum;
    // The height follows the width's scale. Without both sizes, or with a width of 0 that would
    // divide by zero, it is 240.
    const qreal tall =
        hasWidth && hasHeight && width.toReal() > 0 ? height.toReal() * shown / width.toReal() : 240;
    return {shown, tall};
}

QString ADFMediaContext::thumbnailSource(const QVariant &attachment)
{
    const QVariantMap record = jsonFromVariant(attachment).toObject().toVariantMap();
    const QString id = record.value(u"id"_s).toString();
    for (const QString &kind : {u"thumbnail"_s, u"content"_s}) {
        const QVariant address = record.value(kind);
        if (!address.isValid() || address.isNull())
            continue;
        // The picture is fetched by attachment id; an address that does not parse still marks
        // a picture that cannot be shown.
        if (!ADFInlineContent::parsedUrl(address.toString()))
            return {};
        return u"image://attachment/%1/%2"_s.arg(kind, id);
    }
    return {};
}

QVariantMap ADFMediaContext::buildMediaIdMap(const QVariant &body, const QVariant &renderedHTML)
{
    std::optional<ADFDocument> document;
    const QJsonValue json = jsonFromVariant(body);
    if (!json.isNull() && !json.isUndefined()) {
        // A body that cannot be decoded is logged and leaves the document unset, so the map can
        // still be built from the rendered HTML.
        try {
            document = ADFDocument::fromJson(JsonReader(json));
        } catch (const DecodingError &error) {
            qCWarning(lcRichText, "Cannot read a comment body for its media: %s",
                      qUtf8Printable(error.description()));
        }
    }
    std::optional<QString> html;
    if (renderedHTML.isValid() && !renderedHTML.isNull())
        html = renderedHTML.toString();
    QVariantMap result;
    // The qualified name is needed: inside this member an unqualified call would find the member
    // itself.
    const QHash<QString, QString> map = quillmere::buildMediaIdMap(document, html);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

} // namespace quillmere
