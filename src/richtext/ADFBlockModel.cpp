/*
 * Turns a tree of ADF nodes into nested variant maps that a view can draw without knowing ADF.
 * blocks() walks the top level, block() chooses a map by node kind, and children() calls block()
 * again for containers, so the recursion follows the nesting of the document. Inline content
 * leaves this path through inlineHtml(), which hands a whole run to ADFInlineContent and gets one
 * HTML string back. The style given to the constructor is the only state and no method changes it,
 * so calls need no order.
 */
#include "ADFBlockModel.h"

#include <QJsonArray>
#include <QJsonObject>

namespace quillmere {

namespace {

using namespace Qt::StringLiterals;

// An absent number becomes an invalid QVariant rather than 0, so a reader can tell "no size given"
// from a size of zero.
QVariant optionalInt(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// "center" or "end" from a block's alignment mark; empty when it has none.
QString alignment(const ADFNode &node)
{
    // Read from the raw JSON. A node without marks yields an empty array, so the loop does not
    // run; with several alignment marks the first one decides.
    for (const QJsonValue &mark : node.toJson()[u"marks"].toArray()) {
        if (mark[u"type"].toString() == "alignment"_L1)
            return mark[u"attrs"][u"align"].toString();
    }
    return {};
}

// Link cards and external pictures share this one map shape and differ only in their icon, so a
// key added here reaches all of them.
QVariantMap linkCard(const QString &text, const QString &url, const QString &icon)
{
    return {{u"kind"_s, u"inlineCard"_s}, {u"text"_s, text}, {u"url"_s, url}, {u"icon"_s, icon}};
}

} // namespace

// The ratios are point sizes over a body of 13, so the steps keep their proportions at another
// body size: Title1 is 22 points for a body of 13 and 44 for a body of 26.
qreal textStyleScale(TextStyle style)
{
    switch (style) {
    case TextStyle::Title1:
        return 22.0 / 13.0;
    case TextStyle::Title2:
        return 17.0 / 13.0;
    case TextStyle::Title3:
        return 15.0 / 13.0;
    case TextStyle::Subheadline:
        return 11.0 / 13.0;
    case TextStyle::Caption:
    case TextStyle::Caption2:
        return 10.0 / 13.0;
    case TextStyle::Body:
    case TextStyle::Headline:
        return 1.0;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new style is not handled.
    return 1.0;
}

ADFBlockModel::ADFBlockModel(InlineTextStyle style)
    : m_style(std::move(style))
{
}

// Level 6 and any level out of range take the body size. block() makes every heading bold, so
// levels 4 and 6 both come out as bold text at body size.
TextStyle ADFBlockModel::headingStyle(qint64 level)
{
    switch (level) {
    case 1:
        return TextStyle::Title1;
    case 2:
        return TextStyle::Title2;
    case 3:
        return TextStyle::Title3;
    case 4:
        return TextStyle::Headline;
    case 5:
        return TextStyle::Subheadline;
    default:
        return TextStyle::Body;
    }
}

// The comparison is exact, and any other type, an empty one included, gets the info icon.
// panelColor() tests the same four names, so a new panel type belongs in both.
QString ADFBlockModel::panelIcon(const QString &panelType)
{
    if (panelType == "note"_L1)
        return u"note.text"_s;
    if (panelType == "warning"_L1)
        return u"exclamationmark.triangle"_s;
    if (panelType == "error"_L1)
        return u"xmark.circle"_s;
    if (panelType == "success"_L1)
        return u"checkmark.circle"_s;
    return u"info.circle"_s;
}

QString ADFBlockModel::panelColor(const QString &panelType)
{
    if (panelType == "note"_L1)
        return u"purple"_s;
    if (panelType == "warning"_L1)
        return u"orange"_s;
    if (panelType == "error"_L1)
        return u"red"_s;
    if (panelType == "success"_L1)
        return u"green"_s;
    return u"blue"_s;
}

QVariantList ADFBlockModel::blocks(const ADFDocument &document) const
{
    // Nodes with nothing to draw still add a map of kind "none", so an index in the result is also
    // the index in document.content.
    QVariantList result;
    for (const ADFNode &node : document.content)
        result.append(block(node));
    return result;
}

// Mutually recursive with block(): the depth of calls is the nesting depth of the document, and a
// node without content ends it with an empty list.
QVariantList ADFBlockModel::children(const ADFNode &node) const
{
    QVariantList result;
    for (const ADFNode &child : node.content())
        result.append(block(child));
    return result;
}

QString ADFBlockModel::inlineHtml(const QList<ADFNode> &nodes, qreal pointSize) const
{
    // Works on a copy so that only this run sees the changed base size. bodyPointSize stays as it
    // was, which keeps code inside a heading at body size while sub- and superscripts follow the
    // heading.
    InlineTextStyle style = m_style;
    style.basePointSize = pointSize;
    // pre-wrap keeps runs of spaces as typed.
    return u"<span style=\"white-space:pre-wrap\">"_s + ADFInlineContent::buildHtml(nodes, style)
        + u"</span>"_s;
}

QVariantMap ADFBlockModel::block(const ADFNode &node) const
{
    using Kind = ADFNode::Kind;
    const qreal body = m_style.bodyPointSize;
    switch (node.kind()) {
    // The inner document is tested before the empty paragraph, so an empty one becomes a column
    // without children instead of "none".
    case Kind::Paragraph:
        // The model reads a document inside the document as a paragraph; it holds blocks.
        if (node.toJson()[u"type"].toString() == "doc"_L1)
            return {{u"kind"_s, u"column"_s}, {u"spacing"_s, 8}, {u"children"_s, children(node)}};
        if (node.content().isEmpty())
            return {{u"kind"_s, u"none"_s}};
        return {{u"kind"_s, u"paragraph"_s},
                {u"html"_s, inlineHtml(node.content(), body)},
                {u"pointSize"_s, body},
                {u"bold"_s, false},
                {u"align"_s, alignment(node)}};
    case Kind::Heading: {
        // A level 2 heading with a body of 13 gives 13 * 17 / 13 = 17 points. The same size goes
        // to the HTML and to "pointSize", because scripts in the run are computed from the size
        // the block is drawn at.
        const qreal size = body * textStyleScale(headingStyle(node.as<ADFNode::Heading>()->level));
        return {{u"kind"_s, u"paragraph"_s},
                {u"html"_s, inlineHtml(node.content(), size)},
                {u"pointSize"_s, size},
                {u"bold"_s, true},
                {u"align"_s, alignment(node)}};
    }
    case Kind::BulletList:
    case Kind::OrderedList:
        return {{u"kind"_s, u"list"_s},
                {u"ordered"_s, node.kind() == Kind::OrderedList},
                {u"children"_s, children(node)}};
    case Kind::ListItem:
        return {{u"kind"_s, u"column"_s}, {u"spacing"_s, 4}, {u"children"_s, children(node)}};
    case Kind::MediaGroup:
    case Kind::MediaSingle:
        return {{u"kind"_s, u"column"_s}, {u"spacing"_s, 8}, {u"children"_s, children(node)}};
    case Kind::CodeBlock: {
        QString code;
        // The children's texts are joined without a separator and kept as plain text: this value
        // does not pass through inlineHtml(), so it holds no generated markup.
        for (const ADFNode &child : node.content())
            code += child.plainText();
        return {{u"kind"_s, u"codeBlock"_s},
                {u"language"_s, node.as<ADFNode::CodeBlock>()->language.value_or(QString())},
                {u"code"_s, code}};
    }
    case Kind::Blockquote:
        return {{u"kind"_s, u"blockquote"_s}, {u"children"_s, children(node)}};
    case Kind::Panel: {
        const QString type = node.as<ADFNode::Panel>()->panelType;
        return {{u"kind"_s, u"panel"_s},
                {u"icon"_s, panelIcon(type)},
                {u"color"_s, panelColor(type)},
                {u"children"_s, children(node)}};
    }
    case Kind::Rule:
        return {{u"kind"_s, u"rule"_s}};
    case Kind::Table:
        return {{u"kind"_s, u"table"_s}, {u"children"_s, children(node)}};
    case Kind::TableRow:
        return {{u"kind"_s, u"tableRow"_s}, {u"children"_s, children(node)}};
    case Kind::TableCell:
    case Kind::TableHeader:
        return {{u"kind"_s, u"tableCell"_s},
                {u"header"_s, node.kind() == Kind::TableHeader},
                {u"children"_s, children(node)}};
    case Kind::Media: {
        const ADFNode::Media *media = node.as<ADFNode::Media>();
        // A picture from elsewhere on the web is a link to it: the renderer fetches only attachments.
        if (media->type == "external"_L1) {
            const QString url = node.toJson()[u"attrs"][u"url"].toString();
            return linkCard(url, url, u"photo"_s);
        }
        return {{u"kind"_s, u"media"_s},
                {u"mediaId"_s, media->id},
                {u"mediaWidth"_s, optionalInt(media->width)},
                {u"mediaHeight"_s, optionalInt(media->height)}};
    }
    // Text standing directly among blocks becomes a paragraph of its own, by way of a run of one
    // node. Unlike the other paragraph maps this one has no "align" key.
    case Kind::Text:
        return {{u"kind"_s, u"paragraph"_s},
                {u"html"_s, inlineHtml({node}, body)},
                {u"pointSize"_s, body},
                {u"bold"_s, false}};
    case Kind::Emoji: {
        const ADFNode::Emoji *emoji = node.as<ADFNode::Emoji>();
        return {{u"kind"_s, u"label"_s},
                {u"text"_s, emoji->text.value_or(u":"_s + emoji->shortName + u":"_s)},
                {u"accent"_s, false}};
    }
    case Kind::Mention:
        return {{u"kind"_s, u"label"_s},
                {u"text"_s, ADFInlineContent::mentionText(*node.as<ADFNode::Mention>())},
                {u"accent"_s, true}};
    case Kind::InlineCard: {
        const CardLink card = ADFInlineContent::cardLink(node);
        return linkCard(card.text, card.url, u"link"_s);
    }
    case Kind::Unknown: {
        const ADFNode::Unknown *unknown = node.as<ADFNode::Unknown>();
        // A task list is the editor's checklist: its items, each with its check state.
        if (unknown->type == "taskList"_L1)
            return {{u"kind"_s, u"column"_s}, {u"spacing"_s, 4}, {u"children"_s, children(node)}};
        // Only the exact string DONE counts as done. A state that holds no string gives an empty
        // optional, which compares unequal, so the item is shown as open.
        if (unknown->type == "taskItem"_L1) {
            const AnyCodableValue state =
                unknown->attrs ? unknown->attrs->value(u"state"_s) : AnyCodableValue();
            return {{u"kind"_s, u"task"_s},
                    {u"done"_s, state.stringValue() == u"DONE"_s},
                    {u"html"_s, inlineHtml(node.content(), body)},
                    {u"pointSize"_s, body}};
        }
        if (unknown->type == "blockCard"_L1 || unknown->type == "embedCard"_L1) {
            const CardLink card = ADFInlineContent::cardLink(node);
            return linkCard(card.text, card.url, u"link"_s);
        }
        // The last resort keeps the content visible: a type "layoutSection" is labelled
        // "[layoutSection]" and its children are still built as blocks below it.
        return {{u"kind"_s, u"unknown"_s},
                {u"label"_s, u"["_s + unknown->type + u"]"_s},
                {u"children"_s, children(node)}};
    }
    // Between blocks there is no line to break. Inside a run the same node becomes a line break in
    // ADFInlineContent::html().
    case Kind::HardBreak:
        return {{u"kind"_s, u"none"_s}};
    }
    return {{u"kind"_s, u"none"_s}};
}

} // namespace quillmere
