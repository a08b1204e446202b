#pragma once

#include "ADFNode.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillmere {

// Inline ADF (the content of a paragraph or heading) as the HTML subset of a read-only
// TextEdit, so a whole run wraps as one paragraph and can be selected and copied. The run's own
// font (size, heading weight) and colour come from the TextEdit; the HTML carries only what
// the marks change.
struct InlineTextStyle
{
    qreal basePointSize = 13; // the block's font, for sub- and superscript
    qreal bodyPointSize = 13; // code runs use the body size whatever the block
    QString monospaceFamily;
    QColor linkColor;
    QColor mentionColor;
    QColor codeBackground;
};

// A web address found in plain text.
struct DetectedLink
{
    qsizetype start = 0;
    qsizetype length = 0;
    QUrl url;
};

// A link card (inlineCard, blockCard, embedCard) as it is shown and opened.
struct CardLink
{
    QString text; // the name or title its data gives, else its address
    QString url; // its address, or the one its data gives
};

namespace ADFInlineContent {

QString buildHtml(const QList<ADFNode> &nodes, const InlineTextStyle &style);
QString html(const ADFNode &node, const InlineTextStyle &style);
QString styledText(const QString &text, const QList<ADFMark> &marks, const InlineTextStyle &style);

CardLink cardLink(const ADFNode &node);
// A mention's text, or "@" and the account id when it came without one.
QString mentionText(const ADFNode::Mention &mention);

// Web addresses in a text run: "scheme://…" and "www.…" (taken as http), without trailing
// punctuation. Only runs that contain "://" or "www." are scanned.
QList<DetectedLink> detectLinks(const QString &text);

// "#RRGGBB" or "#RRGGBBAA" (the "#" optional, whitespace around ignored); anything else none.
std::optional<QColor> colorFromHex(const QString &hex);

// A URL from an href as it stands; none when it is empty or does not parse.
std::optional<QUrl> parsedUrl(const QString &href);

} // namespace ADFInlineContent

} // namespace quillmere
