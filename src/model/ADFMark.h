#pragma once

#include "AnyCodableValue.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace quillmere {

// A mark on a run of ADF text. A mark read from JSON is written back exactly as it came; one
// the model does not know, or one too malformed to read (a link without "href"), is held as
// unknown with its type and raw attributes.
class ADFMark
{
public:
    enum class Kind { Strong, Em, Code, Strike, Underline, Link, TextColor, Subsup, Unknown };

    struct Link
    {
        QString href;
        std::optional<QString> title;
        bool operator==(const Link &) const = default;
    };
    struct TextColor
    {
        QString color;
        bool operator==(const TextColor &) const = default;
    };
    struct Subsup
    {
        QString type; // "sub" or "sup" as sent; not checked
        bool operator==(const Subsup &) const = default;
    };
    struct Unknown
    {
        QString type;
        std::optional<AnyCodableValue::Object> attrs;
        bool operator==(const Unknown &) const = default;
    };

    static ADFMark strong() { return ADFMark(Kind::Strong); }
    static ADFMark em() { return ADFMark(Kind::Em); }
    static ADFMark code() { return ADFMark(Kind::Code); }
    static ADFMark strike() { return ADFMark(Kind::Strike); }
    static ADFMark underline() { return ADFMark(Kind::Underline); }
    static ADFMark link(const QString &href, const std::optional<QString> &title = std::nullopt);
    static ADFMark textColor(const QString &color);
    static ADFMark subsup(const QString &type);
    static ADFMark unknown(const QString &type,
                           const std::optional<AnyCodableValue::Object> &attrs = std::nullopt);

    Kind kind() const { return m_kind; }
    // The payload of a link, textColor, subsup or unknown mark; null for any other kind.
    template<typename Payload>
    const Payload *as() const
    {
        return std::get_if<Payload>(&m_payload);
    }
    // Equal when both write the same JSON.
    bool operator==(const ADFMark &other) const;

    static ADFMark fromJson(const JsonReader &json);
    QJsonValue toJson() const;

private:
    explicit ADFMark(Kind kind)
        : m_kind(kind)
    {
    }

    static ADFMark read(const JsonReader &json);
    static ADFMark heldAsSent(const QJsonValue &json);

    Kind m_kind;
    std::variant<std::monostate, Link, TextColor, Subsup, Unknown> m_payload;
    // The JSON a mark was read from; undefined for a mark built here.
    QJsonValue m_source {QJsonValue::Undefined};
};

// A list of marks reads each mark on its own: a malformed one never fails the others.
template<>
struct JsonCoding<QList<ADFMark>>
{
    static QList<ADFMark> decode(const JsonReader &json);
};

} // namespace quillmere
