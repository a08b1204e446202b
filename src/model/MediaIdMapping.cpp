/*
 * Maps media ids in a document to attachment ids found in its rendered HTML. One pass walks the
 * node tree, another scans the image tags, and buildMediaIdMap joins the two lists by index.
 * Nothing but order links the entries, so both passes must keep document order.
 */
#include "MediaIdMapping.h"

#include <QRegularExpression>

namespace quillmere {

QList<QString> collectMediaIds(const std::optional<ADFDocument> &document)
{
    QList<QString> ids;
    if (!document)
        return ids;
    for (const ADFNode &node : document->content)
        collectMediaIds(node, ids);
    return ids;
}

void collectMediaIds(const ADFNode &node, QList<QString> &ids)
{
    // A media node adds its id and ends the descent there.
    if (node.kind() == ADFNode::Kind::Media) {
        ids.append(node.as<ADFNode::Media>()->id);
        return;
    }
    // Leaves have no content, so walking every node's children covers every container.
    for (const ADFNode &child : node.content())
        collectMediaIds(child, ids);
}

QList<QString> extractAttachmentIds(const std::optional<QString> &html)
{
    QList<QString> ids;
    if (!html || html->isEmpty())
        return ids;
    static const QRegularExpression tagPattern(QStringLiteral("<img\\b[^>]*>"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression idPattern(QStringLiteral("/attachment/(?:content|thumbnail)/([0-9]+)"));
    // The id is searched for inside one tag at a time, so an attachment link outside an image is
    // ignored and a tag adds at most one id. A source containing /attachment/content/10042 gives
    // 10042.
    for (auto tags = tagPattern.globalMatch(*html); tags.hasNext();) {
        const QRegularExpressionMatch id = idPattern.match(tags.next().capturedView());
        if (id.hasMatch())
            ids.append(id.captured(1));
    }
    return ids;
}

QHash<QString, QString> buildMediaIdMap(const std::optional<ADFDocument> &body,
                                        const std::optional<QString> &renderedHTML)
{
    const QList<QString> mediaIds = collectMediaIds(body);
    QHash<QString, QString> map;
    // The rendered HTML of a long description is megabytes: not read for a body without media.
    if (mediaIds.isEmpty())
        return map;
    const QList<QString> attachmentIds = extractAttachmentIds(renderedHTML);
    // With three media ids and two attachment ids, the third media id gets no entry.
    for (qsizetype i = 0; i < mediaIds.size() && i < attachmentIds.size(); ++i)
        map.insert(mediaIds.at(i), attachmentIds.at(i));
    return map;
}

} // namespace quillmere
