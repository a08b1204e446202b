#pragma once

#include "ADFMark.h"
#include "AnyCodableValue.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace quillmere {

// One node of an ADF document. A node read from JSON is written back exactly as it came, with
// every attribute and member, known or not; the typed payload is what the program reads of it.
// Node types the model does not know, and nodes too malformed to read (a text node without
// "text"), are held as unknown with their type, raw attributes and children.
class ADFNode
{
public:
    enum class Kind {
        Paragraph,
        Heading,
        BulletList,
        OrderedList,
        ListItem,
        CodeBlock,
        Blockquote,
        Rule,
        MediaGroup,
        MediaSingle,
        Media,
        Text,
        HardBreak,
        Emoji,
        Mention,
        InlineCard,
        Table,
        TableRow,
        TableHeader,
        TableCell,
        Panel,
        Unknown,
    };

    // Payloads beyond the children; a kind without one of these has only its content.
    struct Heading
    {
        qint64 level = 1;
        bool operator==(const Heading &) const = default;
    };
    struct CodeBlock
    {
        std::optional<QString> language;
        bool operator==(const CodeBlock &) const = default;
    };
    struct MediaSingle
    {
        std::optional<QString> layout;
        bool operator==(const MediaSingle &) const = default;
    };
    struct Media
    {
        QString id;
        std::optional<QString> collection;
        QString type = QStringLiteral("file");
        std::optional<qint64> width;
        std::optional<qint64> height;
        bool operator==(const Media &) const = default;
    };
    struct Text
    {
        QString text;
        QList<ADFMark> marks;
        bool operator==(const Text &) const = default;
    };
    struct Emoji
    {
        QString shortName;
        std::optional<QString> id;
        // The emoji itself ("🎉"). ADF keeps it in "attrs"; a "text" member beside them is read
        // when "attrs" has none. Written into "attrs".
        std::optional<QString> text;
        bool operator==(const Emoji &) const = default;
    };
    struct Mention
    {
        QString id;
        QString text;
        std::optional<QString> accessLevel;
        bool operator==(const Mention &) const = default;
    };
    struct InlineCard
    {
        QString url;
        bool operator==(const InlineCard &) const = default;
    };
    struct Panel
    {
        QString panelType = QStringLiteral("info");
        bool operator==(const Panel &) const = default;
    };
    struct Unknown
    {
        QString type;
        std::optional<AnyCodableValue::Object> attrs;
        bool hasContent = false; // a missing "content" differs from an empty one
        bool operator==(const Unknown &) const = default;
    };

    // Kinds whose payload is their content alone (paragraph, lists, table parts, …).
    static ADFNode container(Kind kind, const QList<ADFNode> &content = {});
    static ADFNode paragraph(const QList<ADFNode> &content = {})
    {
        return container(Kind::Paragraph, content);
    }
    static ADFNode heading(qint64 level, const QList<ADFNode> &content = {});
    static ADFNode codeBlock(const std::optional<QString> &language, const QList<ADFNode> &content = {});
    static ADFNode mediaSingle(const std::optional<QString> &layout, const QList<ADFNode> &content = {});
    static ADFNode media(const Media &media);
    static ADFNode text(const QString &text, const QList<ADFMark> &marks = {});
    static ADFNode emoji(const Emoji &emoji);
    static ADFNode mention(const Mention &mention);
    static ADFNode inlineCard(const QString &url);
    static ADFNode panel(const QString &panelType, const QList<ADFNode> &content = {});
    static ADFNode rule() { return ADFNode(Kind::Rule); }
    static ADFNode hardBreak() { return ADFNode(Kind::HardBreak); }
    static ADFNode unknown(const QString &type,
                           const std::optional<AnyCodableValue::Object> &attrs = std::nullopt,
                           const std::optional<QList<ADFNode>> &content = std::nullopt);

    Kind kind() const { return m_kind; }
    // The children; empty for leaves.
    const QList<ADFNode> &content() const { return m_content; }
    // The payload of the kinds that have one beyond their content; null otherwise.
    template<typename Payload>
    const Payload *as() const
    {
        return std::get_if<Payload>(&m_payload);
    }
    QString plainText() const;

    // Equal when both write the same JSON.
    bool operator==(const ADFNode &other) const;

    static ADFNode fromJson(const JsonReader &json);
    QJsonValue toJson() const;

private:
    explicit ADFNode(Kind kind, const QList<ADFNode> &content = {})
        : m_kind(kind)
        , m_content(content)
    {
    }

    static ADFNode read(const JsonReader &json);
    static ADFNode heldAsSent(const JsonReader &json);

    Kind m_kind;
    QList<ADFNode> m_content;
    std::variant<std::monostate, Heading, CodeBlock, MediaSingle, Media, Text, Emoji, Mention, InlineCard,
                 Panel, Unknown>
        m_payload;
    // The JSON a node was read from; undefined for a node built here.
    QJsonValue m_source {QJsonValue::Undefined};
};

// A list of nodes reads each node on its own: a malformed one never fails the others.
template<>
struct JsonCoding<QList<ADFNode>>
{
    static QList<ADFNode> decode(const JsonReader &json);
};

} // namespace quillmere
