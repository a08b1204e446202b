/*
 * Reads a tree of nodes from JSON, writes it back and flattens it to plain text. fromJson() tries
 * read(), which picks a factory function by the node's type, and falls back to heldAsSent() when
 * decoding fails. Children are decoded through the list decoder at the end, which calls fromJson()
 * again for each element, so a failure stays with the node it occurs in. Every node read this way
 * keeps its source JSON, and toJson() returns that in preference to the typed form.
 */
#include "ADFNode.h"

#include "ADFAttributes.h"
#include "JsonWriter.h"

#include <QJsonObject>
#include <QList>

#include <algorithm>

namespace quillmere {

namespace {

using namespace Qt::StringLiterals;

// JSON "type" of each kind, in the order of ADFNode::Kind; an unknown node writes its own.
const char *const typeNames[] = {
    "paragraph", "heading",    "bulletList",  "orderedList", "listItem",    "codeBlock", "blockquote",
    "rule",      "mediaGroup", "mediaSingle", "media",       "text",        "hardBreak", "emoji",
    "mention",   "inlineCard", "table",       "tableRow",    "tableHeader", "tableCell", "panel",
    "",
};

// The kind of a JSON "type", by a search of the names in sorted order; Unknown for any other.
ADFNode::Kind kindNamed(QStringView type)
{
    struct Name
    {
        QLatin1StringView name;
        ADFNode::Kind kind;
    };
    // Built once, on the first call. The entries must be sorted with the same ordering the search
    // below uses.
    static const QList<Name> names = [] {
        // This name works for reading only: toJson() takes its names from typeNames, so a
        // paragraph built here is written as "paragraph".
        QList<Name> sorted {{"doc"_L1, ADFNode::Kind::Paragraph}}; // a nested document reads as a paragraph
        // Stops short of Unknown, which keeps its empty name out of the search; a node with an
        // empty type therefore matches no entry.
        for (int kind = 0; kind < int(ADFNode::Kind::Unknown); ++kind)
            sorted.append({QLatin1StringView(typeNames[kind]), ADFNode::Kind(kind)});
        std::sort(sorted.begin(), sorted.end(), [](const Name &a, const Name &b) { return a.name < b.name; });
        return sorted;
    }();
    const auto found =
        std::lower_bound(names.cbegin(), names.cend(), type,
                         [](const Name &entry, QStringView name) { return entry.name < name; });
    // lower_bound gives the first name not less than the type, which need not be equal: "foo"
    // lands on "hardBreak", fails the comparison and becomes Unknown.
    return found != names.cend() && found->name == type ? found->kind : ADFNode::Kind::Unknown;
}

QString joined(const QList<ADFNode> &nodes, QStringView separator)
{
    QString text;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        // The separator goes before each node but the first, so three nodes get two. A node with
        // empty text still gets its separator.
        if (i > 0)
            text += separator;
        text += nodes.at(i).plainText();
    }
    return text;
}

} // namespace

ADFNode ADFNode::container(Kind kind, const QList<ADFNode> &content)
{
    // Kinds with a payload must not come through here: toJson() calls std::get for them, which
    // throws if the payload was never set. The list matches the kinds that reach the default
    // branch of read().
    Q_ASSERT(kind == Kind::Paragraph || kind == Kind::BulletList || kind == Kind::OrderedList
             || kind == Kind::ListItem || kind == Kind::Blockquote || kind == Kind::MediaGroup
             || kind == Kind::Table || kind == Kind::TableRow || kind == Kind::TableHeader
             || kind == Kind::TableCell);
    return ADFNode(kind, content);
}

ADFNode ADFNode::heading(qint64 level, const QList<ADFNode> &content)
{
    ADFNode node(Kind::Heading, content);
    node.m_payload = Heading {level};
    return node;
}

ADFNode ADFNode::codeBlock(const std::optional<QString> &language, const QList<ADFNode> &content)
{
    ADFNode node(Kind::CodeBlock, content);
    node.m_payload = CodeBlock {language};
    return node;
}

ADFNode ADFNode::mediaSingle(const std::optional<QString> &layout, const QList<ADFNode> &content)
{
    ADFNode node(Kind::MediaSingle, content);
    node.m_payload = MediaSingle {layout};
    return node;
}

ADFNode ADFNode::media(const Media &media)
{
    ADFNode node(Kind::Media);
    node.m_payload = media;
    return node;
}

ADFNode ADFNode::text(const QString &text, const QList<ADFMark> &marks)
{
    ADFNode node(Kind::Text);
    node.m_payload = Text {text, marks};
    return node;
}

ADFNode ADFNode::emoji(const Emoji &emoji)
{
    ADFNode node(Kind::Emoji);
    node.m_payload = emoji;
    return node;
}

ADFNode ADFNode::mention(const Mention &mention)
{
    ADFNode node(Kind::Mention);
    node.m_payload = mention;
    return node;
}

ADFNode ADFNode::inlineCard(const QString &url)
{
    ADFNode node(Kind::InlineCard);
    node.m_payload = InlineCard {url};
    return node;
}

ADFNode ADFNode::panel(const QString &panelType, const QList<ADFNode> &content)
{
    ADFNode node(Kind::Panel, content);
    node.m_payload = Panel {panelType};
    return node;
}

ADFNode ADFNode::unknown(const QString &type, const std::optional<AnyCodableValue::Object> &attrs,
                         const std::optional<QList<ADFNode>> &content)
{
    ADFNode node(Kind::Unknown, content.value_or(QList<ADFNode>()));
    // Missing and empty content both leave m_content empty, so the flag is what lets toJson()
    // write an empty array for one and leave the member out for the other.
    node.m_payload = Unknown {type, attrs, content.has_value()};
    return node;
}

bool ADFNode::operator==(const ADFNode &other) const
{
    // Nodes read from JSON compare by their source, including members the typed form drops. A
    // heading sent without a level thus differs from a built heading of level 1, though both have
    // the same payload.
    return toJson() == other.toJson();
}

QString ADFNode::plainText() const
{
    switch (m_kind) {
    case Kind::Text:
        return std::get<Text>(m_payload).text;
    case Kind::Emoji:
        return std::get<Emoji>(m_payload).text.value_or(QString());
    case Kind::Mention:
        return std::get<Mention>(m_payload).text;
    case Kind::InlineCard:
        return std::get<InlineCard>(m_payload).url;
    case Kind::Rule:
        return u"---"_s;
    case Kind::HardBreak:
        return u"\n"_s;
    case Kind::Media:
    case Kind::MediaGroup:
    case Kind::MediaSingle:
        // Media add no text, but inside a list or table their place still gets its line feed from
        // joined().
        return {};
    case Kind::BulletList:
    case Kind::OrderedList:
    case Kind::Table:
    case Kind::TableRow:
        // Rows and cells are both split by a line feed: two rows holding a, b and c, d give four
        // lines, with nothing to tell a row's end from a cell's.
        return joined(m_content, u"\n");
    default:
        // Children run together, so the text runs of a paragraph join up as they read. Unknown
        // nodes come here too and still contribute the text of their children.
        return joined(m_content, {});
    }
}

ADFNode ADFNode::fromJson(const JsonReader &json)
{
    ADFNode node(Kind::Unknown);
    try {
        node = read(json);
    } catch (const DecodingError &) {
        // This call is outside the try block, so an exception from it would leave fromJson() and
        // reach the parent's read. It therefore checks types before it decodes.
        node = heldAsSent(json);
    }
    // Has to follow both assignments, which overwrite the node along with its source.
    node.m_source = json.value();
    return node;
}

ADFNode ADFNode::read(const JsonReader &json)
{
    // A node has two or three of these members: each is searched for once, those most likely
    // for its kind first, and none once all are found.
    JsonMemberSearch members(json);
    const QString type = json.decodeFound<QString>("type", members.find("type"_L1));
    const Kind kind = kindNamed(type);
    // Other kinds skip this search and get end(). Only the text and emoji cases below use the
    // result.
    const auto textAt = kind == Kind::Text || kind == Kind::Emoji ? members.find("text"_L1) : members.end();
    const auto contentAt = members.find("content"_L1);
    const auto attrsAt = members.find("attrs"_L1);

    const std::optional<QList<ADFNode>> children =
        json.decodeFoundIfPresent<QList<ADFNode>>("content", contentAt);
    const QList<ADFNode> content = children.value_or(QList<ADFNode>());
    // A null "attrs" counts as missing, so a heading sent with one still reads as a heading of
    // level 1. An "attrs" of another type, such as a string, fails the read, and the node is held
    // as unknown.
    const bool hasAttrs = attrsAt != members.end() && !attrsAt->isNull() && !attrsAt->isUndefined();
    if (hasAttrs && !attrsAt->isObject())
        json.member("attrs").failTypeMismatch("an object");
    const ADFAttributes attrs(hasAttrs ? attrsAt->toObject() : QJsonObject());

    switch (kind) {
    case Kind::Unknown:
        // Passes children and not content, since only the optional tells a missing list from an
        // empty one.
        return unknown(type, hasAttrs ? std::optional(attrs.all()) : std::nullopt, children);
    case Kind::Heading:
        // A level that is missing or not a number falls back to 1 and does not fail the node.
        return heading(attrs.integer("level"_L1).value_or(1), content);
    case Kind::CodeBlock:
        return codeBlock(attrs.string("language"_L1), content);
    case Kind::MediaSingle:
        return mediaSingle(attrs.string("layout"_L1), content);
    case Kind::Media: {
        Media payload;
        payload.id = attrs.string("id"_L1).value_or(QString());
        payload.collection = attrs.string("collection"_L1);
        payload.type = attrs.string("type"_L1).value_or(u"file"_s);
        payload.width = attrs.integer("width"_L1);
        payload.height = attrs.integer("height"_L1);
        return media(payload);
    }
    case Kind::Text: {
        // Marks that are no list are kept as sent and the text shows without them.
        const auto marksAt = members.find("marks"_L1);
        const bool hasMarkList = marksAt != members.end() && marksAt->isArray();
        const QList<ADFMark> marks =
            hasMarkList ? json.decodeFound<QList<ADFMark>>("marks", marksAt) : QList<ADFMark>();
        // The one payload member that is required. Missing attributes elsewhere get a default or
        // stay empty, but a text node without its text is held as unknown.
        return text(json.decodeFound<QString>("text", textAt), marks);
    }
    case Kind::Emoji: {
        Emoji payload {attrs.string("shortName"_L1).value_or(QString()), attrs.string("id"_L1),
                       attrs.string("text"_L1)};
        // An empty string in the attributes counts as present and wins over the member beside
        // them.
        if (!payload.text && textAt != members.end() && textAt->isString())
            payload.text = textAt->toString();
        return emoji(payload);
    }
    case Kind::Mention:
        return mention({attrs.string("id"_L1).value_or(QString()),
                        attrs.string("text"_L1).value_or(QString()), attrs.string("accessLevel"_L1)});
    case Kind::InlineCard:
        return inlineCard(attrs.string("url"_L1).value_or(QString()));
    case Kind::Panel:
        return panel(attrs.string("panelType"_L1).value_or(u"info"_s), content);
    case Kind::Rule:
    case Kind::HardBreak:
        // Content or attributes sent with these two are not kept in the typed node, only in its
        // source.
        return ADFNode(kind);
    default:
        return container(kind, content);
    }
}

// A node the model cannot read, with its type, raw attributes and children as far as they are
// there; nothing of it is shown typed.
ADFNode ADFNode::heldAsSent(const JsonReader &json)
{
    const QJsonValue attrs = json.value()[u"attrs"];
    std::optional<QList<ADFNode>> content;
    // Content of another type is skipped, because decoding it would fail a second time. The
    // children of a real list are still read typed, even though this node is not.
    if (json.value()[u"content"].isArray())
        content = json.decode<QList<ADFNode>>("content");
    return unknown(json.value()[u"type"].toString(),
                   attrs.isObject() ? std::optional(ADFAttributes(attrs.toObject()).all()) : std::nullopt,
                   content);
}

QJsonValue ADFNode::toJson() const
{
    // The source is returned whole, without asking the children or the payload. This holds because
    // no public method changes a node after it is read; one that did would have to reset m_source
    // as well.
    if (!m_source.isUndefined())
        return m_source;
    QJsonObject object;
    QJsonObject attrs;
    // By default an empty list of children is left out, as for a paragraph or heading. The cases
    // that set this to true write an empty array instead.
    bool writeContent = !m_content.isEmpty();
    switch (m_kind) {
    case Kind::Heading:
        attrs.insert(u"level"_s, std::get<Heading>(m_payload).level);
        break;
    case Kind::CodeBlock:
        // An absent optional is not written at all, so a code block without a language ends up
        // with no attributes object.
        if (const auto &language = std::get<CodeBlock>(m_payload).language)
            attrs.insert(u"language"_s, *language);
        break;
    case Kind::MediaSingle:
        if (const auto &layout = std::get<MediaSingle>(m_payload).layout)
            attrs.insert(u"layout"_s, *layout);
        writeContent = true;
        break;
    case Kind::Media: {
        const Media &media = std::get<Media>(m_payload);
        attrs.insert(u"id"_s, media.id);
        attrs.insert(u"type"_s, media.type);
        if (media.collection)
            attrs.insert(u"collection"_s, *media.collection);
        if (media.width)
            attrs.insert(u"width"_s, *media.width);
        if (media.height)
            attrs.insert(u"height"_s, *media.height);
        break;
    }
    case Kind::Text: {
        const Text &text = std::get<Text>(m_payload);
        // Text and marks sit on the node itself, unlike the payloads that go into the attributes.
        object.insert(u"text"_s, text.text);
        if (!text.marks.isEmpty())
            object.insert(u"marks"_s, toJsonValue(text.marks));
        break;
    }
    case Kind::Emoji: {
        const Emoji &emoji = std::get<Emoji>(m_payload);
        attrs.insert(u"shortName"_s, emoji.shortName);
        if (emoji.id)
            attrs.insert(u"id"_s, *emoji.id);
        if (emoji.text)
            attrs.insert(u"text"_s, *emoji.text);
        break;
    }
    case Kind::Mention: {
        const Mention &mention = std::get<Mention>(m_payload);
        attrs.insert(u"id"_s, mention.id);
        attrs.insert(u"text"_s, mention.text);
        if (mention.accessLevel)
            attrs.insert(u"accessLevel"_s, *mention.accessLevel);
        break;
    }
    case Kind::InlineCard:
        attrs.insert(u"url"_s, std::get<InlineCard>(m_payload).url);
        break;
    case Kind::Panel:
        attrs.insert(u"panelType"_s, std::get<Panel>(m_payload).panelType);
        writeContent = true;
        break;
    case Kind::Unknown: {
        const Unknown &unknown = std::get<Unknown>(m_payload);
        object.insert(u"type"_s, unknown.type);
        if (unknown.attrs)
            object.insert(u"attrs"_s, AnyCodableValue(*unknown.attrs).toJson());
        if (unknown.hasContent)
            object.insert(u"content"_s, toJsonValue(m_content));
        // Returns before the shared ending, which would overwrite the type with the empty name
        // this kind has in the table.
        return object;
    }
    case Kind::BulletList:
    case Kind::OrderedList:
    case Kind::ListItem:
    case Kind::Blockquote:
    case Kind::MediaGroup:
    case Kind::Table:
    case Kind::TableRow:
    case Kind::TableHeader:
    case Kind::TableCell:
        writeContent = true;
        break;
    // The switch names every kind and has no default, so a compiler that warns about unhandled
    // enum values can point here when a kind is added.
    case Kind::Paragraph:
    case Kind::Rule:
    case Kind::HardBreak:
        break;
    }
    // The enum value is the index: Text is 11 and so is "text". A kind inserted in only one of the
    // two lists would shift the names after it, for writing here and for reading in kindNamed().
    object.insert(u"type"_s, QLatin1StringView(typeNames[int(m_kind)]));
    if (writeContent)
        object.insert(u"content"_s, toJsonValue(m_content));
    if (!attrs.isEmpty())
        object.insert(u"attrs"_s, attrs);
    return object;
}

QList<ADFNode> JsonCoding<QList<ADFNode>>::decode(const JsonReader &json)
{
    // Only a value that is not an array fails the list as a whole.
    if (!json.isArray())
        json.failTypeMismatch("an array");
    QList<ADFNode> nodes;
    nodes.reserve(json.value().toArray().size());
    // The recursion happens here: each element reads its own children through this same decoder,
    // so the call depth follows the nesting of the document.
    json.forEachElement([&](const JsonReader &element) { nodes.append(ADFNode::fromJson(element)); });
    return nodes;
}

} // namespace quillmere
