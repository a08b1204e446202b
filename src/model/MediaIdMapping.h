#pragma once

#include "ADFDocument.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// A comment's media nodes carry media ids, not attachment ids; its rendered HTML shows the
// same pictures as <img> tags whose URLs carry the attachment ids. Pairing the two lists by
// position tells each media node its attachment.

// The ids of every media node, depth first in document order.
QList<QString> collectMediaIds(const std::optional<ADFDocument> &document);
void collectMediaIds(const ADFNode &node, QList<QString> &ids);

// One attachment id for each <img> tag that carries an attachment URL, in tag order.
QList<QString> extractAttachmentIds(const std::optional<QString> &html);

// Media id to attachment id for the common prefix of both lists; a repeated media id keeps
// its later pair.
QHash<QString, QString> buildMediaIdMap(const std::optional<ADFDocument> &body,
                                        const std::optional<QString> &renderedHTML);

} // namespace quillmere
